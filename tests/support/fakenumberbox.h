#pragma once
// A number box as the keypad sees one: a widget holding an EditParam field,
// with value() and setValue(int) slots that clamp to its bounds and show the
// value in the field.

#include <QWidget>

class EditParam;

class FakeNumberBox : public QWidget {
    Q_OBJECT
public:
    FakeNumberBox(int min, int max, QWidget* parent = nullptr);

    EditParam* paramEdit;
    int minValue;
    int maxValue;
    int currentValue;
    int setCalls = 0;

public slots:
    int value();
    void setValue(int v);
};
