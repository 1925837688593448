#include "accounts/allocatedialog.h"

#include "app/lanstr.h"
#include "widgets/checkbox.h"
#include "widgets/toolkitstyle.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AllocateDialog* allocatedlg = nullptr;

const int AllocateDialog::kFlagRows[kPermissionFlags] = { 127, 215, 129, 130, 47, 48, 205 };

AllocateDialog::AllocateDialog(QWidget* parent)
    : AccountDialog(LanStr(609), 650, 500, QLatin1String(kTitleStyle), parent)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(30);
    grid->setVerticalSpacing(4);
    for (int column = 0; column < 2; ++column) {
        auto* heading = new QLabel(LanStr(column == 0 ? 614 : 615), this);
        heading->setStyleSheet(QStringLiteral("color:white;font-size:28px;"));
        grid->addWidget(heading, 0, column);
        for (int flag = 0; flag < kPermissionFlags; ++flag) {
            CheckBox* box = new CheckBox(this, LanStr(kFlagRows[flag]));
            // The dialog has the same size on both screen classes, and so
            // have its boxes.
            box->setFont(UiFont(25));
            box->setStyleSheet(QStringLiteral("QCheckBox::indicator {width: 32px; height: 32px;} "
                                              "QCheckBox::indicator:checked {border-image: url(images/check.png);}"));
            flagBoxes[column][flag] = box;
            grid->addWidget(flagBoxes[column][flag], flag + 1, column);
        }
    }
    content->addLayout(grid);
    // Empty unless the flags could not be stored.
    AddMessageLabel();
    messageLabel->setFixedHeight(40);

    connect(confirmButton, &QPushButton::pressed, this, &AllocateDialog::confirmBtnPressed);
}

void AllocateDialog::Initialize()
{
    int flags[2][kPermissionFlags] = {};
    UserManager* store = UserManager::Instance();
    store->getallPermission(flags[0], 1);
    store->getallPermission(flags[1], 2);
    for (int column = 0; column < 2; ++column) {
        for (int flag = 0; flag < kPermissionFlags; ++flag)
            flagBoxes[column][flag]->setValue(flags[column][flag] == 1 ? 1 : 0);
    }
    ShowPrompt(QString());
}

void AllocateDialog::confirmBtnPressed()
{
    int flags[2][kPermissionFlags] = {};
    for (int column = 0; column < 2; ++column) {
        for (int flag = 0; flag < kPermissionFlags; ++flag)
            flags[column][flag] = flagBoxes[column][flag]->isChecked() ? 1 : 0;
    }
    if (UserManager::Instance()->RecordPermission(flags[0], flags[1]))
        AcceptSoon(QString());
    else
        ShowRefusal(LanStr(UserManager::kWriteFailedRow));
}
