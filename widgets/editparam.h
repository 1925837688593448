#pragma once
// The number field of a number box with step buttons, with the unit shown
// inside its right end. The numeric keypad recognises it and types into the
// box that owns it (EditBox::setTypedValue). EditTempParam is its twin for the
// low/high box; the keypad types into it as into any field.

#include "widgets/edit.h"

class EditBox;
class EditTempBox;
class QLabel;

// What both fields share: the unit label that follows the end of the
// centred number, and the signal when the field loses the focus.
class UnitEdit : public Edit {
    Q_OBJECT
public:
    // parent owns the field; unit is empty for no unit label.
    UnitEdit(int flags, const QString& unit, QWidget* parent);

    QLabel* unitLabel;
    int unitPixelSize;
    int unitLabelX;

public slots:
    void ChangeLabelP(QString text);

signals:
    void focusOut();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

class EditParam : public UnitEdit {
    Q_OBJECT
public:
    // owner is the number box holding the field, and its parent.
    EditParam(int flags, const QString& unit, EditBox* owner);

    EditBox* owner;
};

class EditTempParam : public UnitEdit {
    Q_OBJECT
public:
    EditTempParam(int flags, const QString& unit, EditTempBox* owner);

    EditTempBox* owner;
};
