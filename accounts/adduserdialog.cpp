#include "accounts/adduserdialog.h"

#include "accounts/usermanager.h"
#include "app/lanstr.h"
#include "widgets/edit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

AddUserDialog* adduserdlg = nullptr;

namespace {

QRadioButton* TypeRadio(int row, QWidget* parent)
{
    auto* radio = new QRadioButton(LanStr(row), parent);
    radio->setStyleSheet(QStringLiteral("QRadioButton{color:white;font-size:28px;}"
                                        "QRadioButton::indicator{width:50px;height:50px;}"));
    return radio;
}

} // namespace

AddUserDialog::AddUserDialog(QWidget* parent)
    : AccountDialog(LanStr(605), 550, 460, QLatin1String(kTitleStyle), parent)
{
    AddMessageLabel();
    technicianRadio = TypeRadio(614, this);
    operatorRadio = TypeRadio(615, this);
    technicianRadio->setChecked(true);
    auto* types = new QHBoxLayout;
    types->addStretch();
    types->addWidget(technicianRadio);
    types->addSpacing(40);
    types->addWidget(operatorRadio);
    types->addStretch();
    content->addLayout(types);

    // The name takes letters too, so it is typed on the letter keyboard.
    nameEdit = AddEdit(45, false, true);
    passwordEdit = AddEdit(45, true);
    repeatEdit = AddEdit(45, true);
    for (Edit* edit : { nameEdit, passwordEdit, repeatEdit })
        content->addWidget(edit);

    connect(confirmButton, &QPushButton::pressed, this, &AddUserDialog::okBtnPressed);
    EnableKeypadHygiene();
}

void AddUserDialog::Initialize()
{
    const std::pair<Edit*, int> fields[] = { { nameEdit, 616 }, { passwordEdit, 617 }, { repeatEdit, 618 } };
    for (const auto& field : fields) {
        field.first->clear();
        field.first->setPlaceholderText(LanStr(field.second));
    }
    ShowPrompt(LanStr(619));
}

void AddUserDialog::okBtnPressed()
{
    const QString name = nameEdit->text();
    const QString password = passwordEdit->text();
    const QString repeat = repeatEdit->text();
    if (name.isEmpty()) {
        ShowRefusal(LanStr(616));
        return;
    }
    if (password.isEmpty()) {
        ShowRefusal(LanStr(617));
        return;
    }
    if (repeat.isEmpty()) {
        ShowRefusal(LanStr(618));
        return;
    }
    if (password != repeat) {
        ShowRefusal(LanStr(620));
        return;
    }
    const int type = technicianRadio->isChecked() ? UserTechnician : UserOperator;
    QString message;
    if (UserManager::Instance()->addUser(type, name, password, message))
        AcceptSoon(message);
    else
        ShowRefusal(message);
}
