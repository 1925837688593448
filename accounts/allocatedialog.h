#pragma once
// The permission flags of Technician (first column) and Operator (second
// column) accounts, one check box per flag. The boxes show the stored flags
// on every use, so changes abandoned with Cancel are not kept.

#include "accounts/accountdialog.h"
#include "accounts/usermanager.h"

class CheckBox;

class AllocateDialog : public AccountDialog {
    Q_OBJECT
public:
    explicit AllocateDialog(QWidget* parent);

    // Prepares one use: the boxes show the stored flags.
    void Initialize();

    // [column][flag]: column 0 Technician, 1 Operator.
    CheckBox* flagBoxes[2][kPermissionFlags];

    // The text rows of the flags, flag 0 first.
    static const int kFlagRows[kPermissionFlags];

public slots:
    void confirmBtnPressed();
};

extern AllocateDialog* allocatedlg;
