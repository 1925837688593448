#include "accounts/changeuserdialog.h"

#include "accounts/accountlist.h"
#include "accounts/usermanager.h"
#include "app/lanstr.h"
#include "widgets/edit.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ChangeUserDialog* changeuserdlg = nullptr;

ChangeUserDialog::ChangeUserDialog(QWidget* parent)
    : AccountDialog(LanStr(607), 500, 400, QLatin1String(kListTitleStyle), parent)
{
    AddMessageLabel();
    accountList = new AccountList(this);
    content->addWidget(accountList);
    passwordEdit = AddEdit(60, true);
    content->addWidget(passwordEdit);

    connect(confirmButton, &QPushButton::pressed, this, &ChangeUserDialog::okBtnPressed);
    EnableKeypadHygiene();
}

void ChangeUserDialog::Initialize()
{
    accountList->Fill(UserLogOut);
    passwordEdit->clear();
    passwordEdit->setPlaceholderText(LanStr(617));
    ShowPrompt(LanStr(627));
}

void ChangeUserDialog::okBtnPressed()
{
    if (passwordEdit->text().isEmpty()) {
        ShowRefusal(LanStr(617));
        return;
    }
    // Re-selecting the current account succeeds with no message.
    QString message;
    if (UserManager::Instance()->changeUser(accountList->currentText(), passwordEdit->text(), message))
        AcceptSoon(message);
    else
        ShowRefusal(message);
}
