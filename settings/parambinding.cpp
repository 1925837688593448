#include "settings/parambinding.h"

#include "widgets/checkbox.h"
#include "widgets/combobox.h"
#include "widgets/editbox.h"

namespace {

// What the box shows for v: CheckRange's clamp.
int InBox(const EditBox* box, int v)
{
    if (v < box->minValue)
        return (v == 0 && box->allowZero) ? 0 : box->minValue;
    return v > box->maxValue ? box->maxValue : v;
}

// The value CheckRange will leave in the box once the entry ends.
int Settled(const EditBox* box)
{
    return InBox(box, box->currentValue);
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

bool ParamBinding::Shows(WizardPara& block) const
{
    int32_t* f = field(block);
    if (f == nullptr)
        return false;
    switch (kind) {
    case Number: {
        const auto* box = static_cast<const EditBox*>(control);
        return Settled(box) == InBox(box, *f);
    }
    case Check:
        return static_cast<const CheckBox*>(control)->value() == (*f != 0 ? 1 : 0);
    case Choice:
        return static_cast<const ComboBox*>(control)->currentIndex() == *f;
    case Motion:
        return static_cast<const CheckBox*>(control)->value() == (*f != -1 ? 1 : 0);
    }
    return false;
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
