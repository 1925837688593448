#pragma once
// The number field of a number box with step buttons, with the unit shown
// inside its right end. The numeric keypad recognises it and types into the
// box that owns it (EditBox::setTypedValue). EditTempParam is its twin for the
// low/high box; the keypad types into it as into any field.

#include "widgets/edit.h"

class EditBox;
class EditTempBox;
class QLabel;

class EditParam : public Edit {
    Q_OBJECT
public:
    // owner is the number box holding the field, and its parent.
    EditParam(int flags, const QString& unit, EditBox* owner);

    EditBox* owner;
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

class EditTempParam : public Edit {
    Q_OBJECT
public:
    EditTempParam(int flags, const QString& unit, EditTempBox* owner);

    EditTempBox* owner;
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
