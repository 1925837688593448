#pragma once
// Changing the password of the current account: the old password and the
// new one typed twice.

#include "accounts/accountdialog.h"

class ChangePsdDialog : public AccountDialog {
    Q_OBJECT
public:
    explicit ChangePsdDialog(QWidget* parent);

    // Prepares one use: empty fields with their hints and the account named.
    void Initialize();

    Edit* oldEdit;
    Edit* newEdit;
    Edit* repeatEdit;

public slots:
    void confirmBtnPressed();
};

extern ChangePsdDialog* changepsddlg;
