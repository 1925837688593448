#include "settings/ionames.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"

const char* const gCustomInputName[8][2] = {
    { "输入 1", "Input 1" },
    { "输入 3", "Input 3" },
    { "输入 4", "Input 4" },
    { "输入 5", "Input 5" },
    { "输入 6", "Input 6" },
    { "输入 7", "Input 7" },
    { "输入 8", "Input 8" },
    { "输入 9", "Input 9" },
};

const char* const gCustomOutputName[8][2] = {
    { "输出 1", "Output 1" },
    { "输出 2", "Output 2" },
    { "输出 4", "Output 4" },
    { "输出 5", "Output 5" },
    { "输出 6", "Output 6" },
    { "输出 7", "Output 7" },
    { "输出 8", "Output 8" },
    { "输出 9", "Output 9" },
};

namespace {

// The label tables have no Traditional Chinese column: the Chinese one
// serves both Chinese interfaces.
int LabelColumn()
{
    return gLan == LanEnglish ? 1 : 0;
}

int NameColumn()
{
    return gLan >= 0 && gLan < 3 ? gLan : 0;
}

// Output terminal of output slot s.
constexpr int kSlotTerminal[8] = { 1, 2, 4, 5, 6, 7, 8, 9 };

} // namespace

QString CustomInputLabel(int slot)
{
    return slot >= 0 && slot < 8 ? QString::fromUtf8(gCustomInputName[slot][LabelColumn()]) : QString();
}

QString CustomOutputLabel(int slot)
{
    return slot >= 0 && slot < 8 ? QString::fromUtf8(gCustomOutputName[slot][LabelColumn()]) : QString();
}

bool ValidInName(int index)
{
    return index >= 0 && index < kInNameCount;
}

bool ValidOutName(int index)
{
    return index >= 0 && index < kOutNameCount;
}

QString InNameText(int index)
{
    return ValidInName(index) ? QString::fromUtf8(gInName[index][NameColumn()]) : QString();
}

QString OutNameText(int index)
{
    return ValidOutName(index) ? QString::fromUtf8(gOutName[index][NameColumn()]) : QString();
}

int DetectionOutputSlot(int k, int count)
{
    return k == count - 1 ? 0 : k + 1;
}

int OutputSlotTerminal(int s)
{
    return s >= 0 && s < 8 ? kSlotTerminal[s] : 0;
}

QString DetectionOutputLabel(int k, int count)
{
    if (k < 0 || k >= count || count > 8)
        return QString();
    const int terminal = OutputSlotTerminal(DetectionOutputSlot(k, count));
    const int entry = 9 + terminal - 1;
    return terminal > 0 && entry < kTerminalLabels ? gaName[entry] : QString();
}
