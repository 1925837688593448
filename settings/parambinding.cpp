#include "settings/parambinding.h"

#include "widgets/checkbox.h"
#include "widgets/combobox.h"
#include "widgets/editbox.h"

namespace {

// The value CheckRange will leave in the box once the entry ends.
int Settled(const EditBox* box)
{
    const int v = box->currentValue;
    if (v < box->minValue)
        return (v == 0 && box->allowZero) ? 0 : box->minValue;
    return v > box->maxValue ? box->maxValue : v;
}

} // namespace

void ParamBinding::Show(WizardPara& block) const
{
    int32_t* f = field(block);
    if (f == nullptr)
        return;
    switch (kind) {
    case Number:
        static_cast<EditBox*>(control)->setValue(*f);
        break;
    case Check:
        static_cast<CheckBox*>(control)->setValue(*f);
        break;
    case Choice:
        static_cast<ComboBox*>(control)->setCurrentIndex(*f);
        break;
    case Motion:
        static_cast<CheckBox*>(control)->setValue(*f != -1 ? 1 : 0);
        break;
    }
}

void ParamBinding::Read(WizardPara& block) const
{
    int32_t* f = field(block);
    if (f == nullptr)
        return;
    switch (kind) {
    case Number:
        *f = Settled(static_cast<EditBox*>(control));
        break;
    case Check:
        *f = static_cast<CheckBox*>(control)->value();
        break;
    case Choice: {
        const int index = static_cast<ComboBox*>(control)->currentIndex();
        if (index >= 0)
            *f = index;
        break;
    }
    case Motion:
        *f = static_cast<CheckBox*>(control)->value() ? 0 : -1;
        break;
    }
}

int ParamBinding::Lowest() const
{
    switch (kind) {
    case Number: {
        const auto* box = static_cast<const EditBox*>(control);
        return box->allowZero && box->minValue > 0 ? 0 : box->minValue;
    }
    case Motion:
        return -1;
    case Check:
    case Choice:
        break;
    }
    return 0;
}

int ParamBinding::Highest() const
{
    switch (kind) {
    case Number:
        return static_cast<const EditBox*>(control)->maxValue;
    case Choice:
        return static_cast<const ComboBox*>(control)->count() - 1;
    case Motion:
        return 0;
    case Check:
        break;
    }
    return 1;
}
