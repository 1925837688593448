#pragma once
// The question of the settings screen that chooses the number of touch
// calibration points: " 4 ", " 9 " or " 25 ".

#include "widgets/choosebox.h"

class ComboBox;

class ChooseCaliNumWidget : public ChooseBox {
    Q_OBJECT
public:
    explicit ChooseCaliNumWidget(QWidget* parent);

    ComboBox* pointCombo;

    // Where the question is drawn: above the combo, broken into lines
    // where it is wider than the box.
    QRect questionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
