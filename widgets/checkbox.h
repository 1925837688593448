#pragma once
// The styled check box: yellow text and a square indicator that shows
// images/check.png when checked.

#include <QCheckBox>

class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    CheckBox(QWidget* parent, const QString& text);

    // 1 when checked, else 0.
    int value() const;
    // Checks the box for any v other than 0; emits no clicked().
    void setValue(int v);
};
