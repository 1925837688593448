#pragma once
// Deleting an account: the list offers only accounts of a lower rank than
// the current one.

#include "accounts/accountdialog.h"

class AccountList;

class DeleteUserDialog : public AccountDialog {
    Q_OBJECT
public:
    explicit DeleteUserDialog(QWidget* parent);

    // Prepares one use: the accounts the current one may delete.
    void Initialize();

    AccountList* accountList;

public slots:
    void okBtnPressed();
};

extern DeleteUserDialog* deleteuserdlg;
