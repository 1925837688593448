#pragma once
// Adding an account: the type (Technician or Operator), the name and the
// password typed twice. The radio buttons keep their last choice between
// uses; the fields start empty on every use.

#include "accounts/accountdialog.h"

class QRadioButton;

class AddUserDialog : public AccountDialog {
    Q_OBJECT
public:
    explicit AddUserDialog(QWidget* parent);

    // Prepares one use: empty fields with their hints and the type prompt.
    void Initialize();

    QRadioButton* technicianRadio;
    QRadioButton* operatorRadio;
    Edit* nameEdit;
    Edit* passwordEdit;
    Edit* repeatEdit;

public slots:
    void okBtnPressed();
};

extern AddUserDialog* adduserdlg;
