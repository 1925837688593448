#include "accounts/changepsddialog.h"

#include "accounts/usermanager.h"
#include "app/lanstr.h"
#include "widgets/edit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ChangePsdDialog* changepsddlg = nullptr;

ChangePsdDialog::ChangePsdDialog(QWidget* parent)
    : AccountDialog(LanStr(606), 550, 400, QLatin1String(kTitleStyle), parent)
{
    AddMessageLabel();
    oldEdit = AddEdit(45, true);
    newEdit = AddEdit(45, true);
    repeatEdit = AddEdit(45, true);
    auto* grid = new QGridLayout;
    grid->setSpacing(10);
    const std::pair<int, Edit*> rows[] = { { 622, oldEdit }, { 621, newEdit }, { 621, repeatEdit } };
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(LanStr(rows[i].first), this);
        label->setStyleSheet(QStringLiteral("color:white;font-size:25px;"));
        grid->addWidget(label, i, 0);
        grid->addWidget(rows[i].second, i, 1);
    }
    grid->setColumnStretch(1, 1);
    content->addLayout(grid);

    connect(confirmButton, &QPushButton::pressed, this, &ChangePsdDialog::confirmBtnPressed);
    EnableKeypadHygiene();
}

void ChangePsdDialog::Initialize()
{
    const std::pair<Edit*, int> fields[] = { { oldEdit, 623 }, { newEdit, 624 }, { repeatEdit, 625 } };
    for (const auto& field : fields) {
        field.first->clear();
        field.first->setPlaceholderText(LanStr(field.second));
    }
    ShowPrompt(LanStr(626).arg(UserManager::Instance()->getUserName()));
}

void ChangePsdDialog::confirmBtnPressed()
{
    if (oldEdit->text().isEmpty()) {
        ShowRefusal(LanStr(623));
        return;
    }
    if (newEdit->text().isEmpty()) {
        ShowRefusal(LanStr(624));
        return;
    }
    if (repeatEdit->text() != newEdit->text()) {
        ShowRefusal(LanStr(620));
        return;
    }
    QString message;
    if (UserManager::Instance()->changeUserPassword(oldEdit->text(), newEdit->text(), message))
        AcceptSoon(message);
    else if (message.isEmpty())
        ShowRefusal(LanStr(640)); // logged out: no account to change
    else
        ShowRefusal(message);
}
