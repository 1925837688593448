#pragma once
// The password dialogs. PasswordBox (one shared instance, gpPasswordBox)
// grants the access level of the panel; PasswordDialog keeps its result to
// itself, for the actions that have a password option of their own.
//
// Two passwords are accepted: the user password of the system parameters,
// and the master password "7391". With password protection on, the master
// password must be followed by a six-digit suffix that changes every hour
// (MasterPasswordSuffix); PasswordDialog always asks for the suffix.

#include <QDateTime>
#include <QDialog>

#include "widgets/accesslevel.h"

class ColorButton;
class Edit;

// The six decimal digits that follow the master password at a given time.
// They are made from the date and the hour, so a service technician's code
// is valid until the hour changes: with n = yyyyMMddhh as a number,
// suffix = (n mod 999983) x 7391 mod 1000000, written with six digits.
QString MasterPasswordSuffix(const QDateTime& at);

class PasswordBox : public QDialog {
    Q_OBJECT
public:
    explicit PasswordBox(QWidget* parent);

    // Runs the box modally (through the modal script): 1 when a password was
    // accepted, 0 on Cancel. A wrong password keeps the box open.
    int exec() override;

    ColorButton* confirmButton;
    ColorButton* cancelButton;
    Edit* passwordEdit;
    // 2 after a wrong entry until the field is next found empty.
    int wrongMark;

public slots:
    void SlotTextChanged(const QString& text);
    // Checks the typed text.
    void accept() override;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // The level the typed text earns, 0 when it is wrong.
    AccessLevel CheckEntry(bool alwaysSuffix) const;
    // Closes after a right entry, or marks a wrong one and stays open.
    void Settle(AccessLevel granted);
};

class PasswordDialog : public PasswordBox {
    Q_OBJECT
public:
    explicit PasswordDialog(QWidget* parent);

    // The result of the last check; reset to 0 on every show.
    AccessLevel level;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
};

extern PasswordBox* gpPasswordBox;
