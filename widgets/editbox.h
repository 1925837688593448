#pragma once
// The number box of the settings screens: a title, the steps -5 and -1, the
// number field, the steps +1 and +5, and an optional unit inside the field.
//
// The box holds an integer in stored units between minValue and maxValue; 0
// below the minimum is accepted as "off" after setUse0(true). displayType 0
// shows the value itself, 2 shows value / divisor as a decimal number (tenths
// of a second and the like). Every range check reports the value with
// valueChanged(int), also when it did not change; screens use it for live
// effects such as a camera's exposure.
//
// The numeric keypad types into the box through setTypedValue(): while an
// entry is under way it keeps the typed number within the maximum but not yet
// within the minimum, so that 50 can be typed into a box of 10 to 100; the
// minimum applies when the entry ends (the field loses the focus).

#include <QColor>
#include <QString>
#include <QWidget>

class ColorButton;
class EditParam;
class QHBoxLayout;
class QLabel;

class EditBox : public QWidget {
    Q_OBJECT
public:
    EditBox(
        int min, int max, QWidget* parent, const QString& title, QString unit, int displayType, int divisor);

    void setUse0(bool use);
    // A keypad entry so far: kept within the maximum, shown, and reported
    // only when it is a value the box accepts. The field's focus-out ends the
    // entry with CheckRange().
    void setTypedValue(int v);

    EditParam* paramEdit;
    ColorButton* plusOneButton;
    ColorButton* minusOneButton;
    ColorButton* plusFiveButton;
    ColorButton* minusFiveButton;
    QLabel* titleLabel;
    QHBoxLayout* rowLayout;
    int minValue;
    int maxValue;
    int currentValue;
    bool allowZero;
    int divisor;
    int displayType;
    QString titleText;

public slots:
    void AddFive();
    void AddOne();
    // Clamps currentValue into the bounds (0 stays with setUse0), shows it and
    // emits valueChanged.
    void CheckRange();
    void SubFive();
    void SubOne();
    int getType();
    // Stores v without any check, display or signal.
    void setInputValue(int v);
    void setLabelColor(QColor color);
    // Hides the step buttons: a row of title and number only.
    void setSampleShow();
    void setText(QString text);
    // Shows currentValue in the field as displayType says.
    void setValue();
    // Stores v, then CheckRange().
    void setValue(int v);
    int value();

signals:
    void valueChanged(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Step(int delta);
    bool Accepts(int v) const;
};
