#pragma once
// One control of a settings page and the field of a parameter block that it
// shows and, when the settings are confirmed, writes. The same binding serves
// both directions, so a control always reads back into the field it was
// filled from.

#include <QWidget>

#include <cstdint>
#include <functional>

#include "app/wizardpara.h"

struct ParamBinding {
    enum Kind {
        Number, // EditBox: the value, clamped to the box's range
        Check, // CheckBox: 1 checked, 0 not; any non-zero value checks it
        Choice, // ComboBox: the item index
        Motion, // CheckBox of motion correction: checked unless the field is -1; writes 0 or -1
    };

    QWidget* control;
    Kind kind;
    // The field in a block, or null while the control does not apply (the
    // controls of the multi-detection mode outside that mode).
    std::function<int32_t*(WizardPara&)> field;

    // Shows the field's value of block in the control. Number boxes and
    // check boxes emit their change signals as when the operator sets them.
    void Show(WizardPara& block) const;
    // Writes the control's value into the field of block. A number box still
    // being typed into gives the value it will settle on; a combo box that
    // shows no item (the stored index has none) leaves the field as it is.
    void Read(WizardPara& block) const;
    // True when the control shows what Show would show for the field of
    // block: a stored value the control cannot hold (an exposure of 0 in a
    // box of 1 to 100, a flag of 2) is shown as the nearest it can.
    bool Shows(WizardPara& block) const;
    // The smallest and largest value the control can give.
    int Lowest() const;
    int Highest() const;
};
