#include "accounts/deleteuserdialog.h"

#include "accounts/accountlist.h"
#include "accounts/usermanager.h"
#include "app/lanstr.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DeleteUserDialog* deleteuserdlg = nullptr;

DeleteUserDialog::DeleteUserDialog(QWidget* parent)
    : AccountDialog(LanStr(611), 500, 400, QLatin1String(kListTitleStyle), parent)
{
    AddMessageLabel();
    accountList = new AccountList(this);
    content->addWidget(accountList);
    content->addStretch();

    connect(confirmButton, &QPushButton::pressed, this, &DeleteUserDialog::okBtnPressed);
}

void DeleteUserDialog::Initialize()
{
    accountList->Fill(UserManager::Instance()->getUserType());
    ShowPrompt(LanStr(627));
}

void DeleteUserDialog::okBtnPressed()
{
    // An empty list gives an empty name, which the store answers "No account!".
    QString message;
    if (UserManager::Instance()->deleteUser(accountList->currentText(), message))
        AcceptSoon(message);
    else
        ShowRefusal(message);
}
