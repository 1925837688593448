#pragma once
// Logging in and switching accounts: an account of the list and its
// password.

#include "accounts/accountdialog.h"

class AccountList;

class ChangeUserDialog : public AccountDialog {
    Q_OBJECT
public:
    explicit ChangeUserDialog(QWidget* parent);

    // Prepares one use: every account to log in as, an empty password.
    void Initialize();

    AccountList* accountList;
    Edit* passwordEdit;

public slots:
    void okBtnPressed();
};

extern ChangeUserDialog* changeuserdlg;
