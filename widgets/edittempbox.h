#pragma once
// A number box for a low and a high value between two bounds: a title and two
// number fields. The keypad types into the fields as into any field; leaving
// a field, or CheckRange(), brings both values into the bounds.

#include <QString>
#include <QWidget>

class EditTempParam;
class QHBoxLayout;
class QLabel;
class QLineEdit;

class EditTempBox : public QWidget {
    Q_OBJECT
public:
    EditTempBox(int min, int max, QWidget* parent, const QString& title, QString unit);

    // The low value (the first field) and the high value (the second).
    void setMinValue(int v);
    void setMaxValue(int v);
    int getMinValue() const;
    int getMaxValue() const;
    // True when edit is the high-value field.
    bool checkFocus(QLineEdit* edit) const;

    QLabel* titleLabel;
    EditTempParam* minEdit;
    EditTempParam* maxEdit;
    QHBoxLayout* rowLayout;
    int lowerBound;
    int upperBound;

public slots:
    // Clamps both values into the bounds, shows them and emits valueChanged
    // with the low value.
    void CheckRange();

signals:
    void valueChanged(int value);
};
