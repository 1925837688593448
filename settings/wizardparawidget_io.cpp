// Page 3 of the settings screen, "Input output": the pulse and time settings
// of the machine signals, the synchronisations, the outputs' initial states
// and the machine mode on the left; the output rules on the right.

#include "settings/wizardparawidget.h"

#include "app/lanstr.h"
#include "inspection/mojuwizard.h"
#include "settings/customionamewidget.h"
#include "settings/iowidget.h"
#include "settings/settingslayout.h"
#include "widgets/checkbox.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/editbox.h"

namespace {

// The initial-state fields of outputs 1 to 9.
int32_t* OutputState(WizardPara& p, int output)
{
    return output < 8 ? &p.outputInitState[output] : &p.output8InitState;
}

} // namespace

void WizardParaWidget::BuildIOPage(const SettingsMetrics& m)
{
    constexpr int kLeftX = 10;
    const int leftW = m.large ? 1090 : 500;
    const int rightX = kLeftX + leftW + m.gap;
    const int rightW = m.width - rightX - 10;

    const QStringList titles { LanStr(336), LanStr(168), LanStr(169), LanStr(166), LanStr(524), LanStr(571) };
    const int titleWidth = NumberTitleWidth(titles);
    auto number = [&](int min, int max, int title, int kind, int divisor, const char* name, int row) {
        auto* box = Add(PageIO, new EditBox(min, max, this, LanStr(title), QString(), kind, divisor), name);
        PlaceNumberBox(box, kLeftX, m.y(row), titleWidth);
        return box;
    };
    inputTimeoutBox = number(0, 10000, 336, 2, 1, "inputTimeout", 0);
    Bind(inputTimeoutBox, ParamBinding::Number, [](WizardPara& p) { return &p.input_timeout_len; });
    ejectorPulseBox = number(0, 1000, 168, 2, 10, "ejectorPulse", 1);
    Bind(ejectorPulseBox, ParamBinding::Number, [](WizardPara& p) { return &p.thimble_pulse; });
    clampPulseBox = number(0, 1000, 169, 2, 10, "clampPulse", 2);
    Bind(clampPulseBox, ParamBinding::Number, [](WizardPara& p) { return &p.mold_pulse; });
    preCutBox = number(0, 100, 166, 2, 10, "preCut", 3);
    Bind(preCutBox, ParamBinding::Number, [](WizardPara& p) { return &p.pre_cut; });
    debounceBox = number(0, 100, 524, 2, 10, "debounce", 4);
    Bind(debounceBox, ParamBinding::Number, [](WizardPara& p) { return &p.debounce_time; });
    notDetectedBox = number(0, 100, 571, 0, 1, "notDetected", 5);
    Bind(notDetectedBox, ParamBinding::Number, [](WizardPara& p) { return &p.skip_detect_times; });

    // Combos with a painted label left of them: the synchronisations in row
    // 6, the initial states two to a row from row 8.
    auto combo = [&](const QList<int>& items, const char* name, const QRect& place) {
        auto* c = Add(PageIO, new ComboBox(this), name);
        for (int item : items)
            c->addItem(LanStr(item));
        c->setItemHeight(50);
        c->setGeometry(place);
        return c;
    };
    const int syncLabelW = m.large ? 270 : 125;
    const int syncW = (leftW - 2 * syncLabelW - m.gap) / 2;
    input4SyncCombo = combo({ 455, 404, 405, 406 }, "input4Sync", m.cell(kLeftX + syncLabelW, 6, syncW));
    Bind(input4SyncCombo, ParamBinding::Choice, [](WizardPara& p) { return &p.input4_sync; });
    output4SyncCombo = combo(
        { 455, 407, 408, 409 }, "output4Sync", m.cell(kLeftX + 2 * syncLabelW + syncW + m.gap, 6, syncW));
    Bind(output4SyncCombo, ParamBinding::Choice, [](WizardPara& p) { return &p.output4_sync; });

    const int stateLabelW = m.large ? 330 : 160;
    const int stateW = (leftW - 2 * stateLabelW - m.gap) / 2;
    static const char* const kStateNames[9] = { "output1", "output2", "output3", "output4", "output5",
        "output6", "output7", "output8", "output9" };
    for (int k = 0; k < 9; ++k) {
        const int x = kLeftX + (k % 2) * (stateLabelW + stateW + m.gap) + stateLabelW;
        // Output 9 has no row of its own: at most eight detections show theirs.
        const int row = 8 + qMin(k, 7) / 2;
        polarityCombo[k] = combo({ 204, 211 }, kStateNames[k], m.cell(x, row, stateW));
        Bind(polarityCombo[k], ParamBinding::Choice,
            [this, k](WizardPara& p) { return checkOutputNum(k) ? OutputState(p, k) : nullptr; });
    }

    auto check = [&](CheckBox*& box, int text, const char* name, int row, int32_t* (*field)(WizardPara&)) {
        box = Add(PageIO, new CheckBox(this, LanStr(text)), name);
        // On the small screen the boxes take the gaps between the rows too:
        // two lines of the toolkit's check-box text need them.
        QRect place = m.cell(rightX, row, rightW);
        if (!m.large)
            place.adjust(0, -m.gap / 2, 0, m.gap - m.gap / 2);
        FitCheckBox(box, place);
        Bind(box, ParamBinding::Check, field);
    };
    check(stopClampBox, 179, "stopClamp", 0, [](WizardPara& p) { return &p.enable_stop_mold; });

    const int modeW = leftW / 3;
    machineModeCombo = combo({ 384, 385, 386, 399, 472 }, "machineMode", m.cell(kLeftX, 7, modeW));
    // The combo shows and sets the mode chosen for the next confirmation;
    // the active mode follows it at confirmation or at the next start.
    Bind(machineModeCombo, ParamBinding::Choice, [](WizardPara& p) { return &p.sys_fun_pending; });
    connect(machineModeCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &WizardParaWidget::SlotChangeSysFun);

    check(cutEjectorClampingBox, 178, "cutEjectorClamping", 1, [](WizardPara& p) { return &p.mold_cutoff; });

    const int choiceX = kLeftX + modeW + m.gap;
    mouldChoiceCombo = combo({ 376, 377, 383 }, "mouldChoice", m.cell(choiceX, 7, modeW));
    Bind(mouldChoiceCombo, ParamBinding::Choice, [](WizardPara& p) { return &p.station_option; });

    const int buttonW = (leftW - modeW - 2 * m.gap) / 2;
    customIOButton = Add(PageIO, new ColorButton(LanStr(473), this, 3), "customIO");
    FitButton(customIOButton, m.cell(choiceX, 7, buttonW));
    connect(customIOButton, &QPushButton::clicked, this, &WizardParaWidget::SlotShowIOWidget);
    ioWidget = new IOWidget(this);

    check(noEjectorControlBox, 192, "noEjectorControl", 2,
        [](WizardPara& p) { return &p.prod_no_ejector_ctrl; });

    ioNameButton = Add(PageIO, new ColorButton(LanStr(498), this, 3), "ioName");
    FitButton(ioNameButton, m.cell(choiceX + buttonW + m.gap, 7, buttonW));
    connect(ioNameButton, &QPushButton::clicked, this, &WizardParaWidget::SlotShowCustomIONameWidget);

    check(
        ejectorPulseNGBox, 190, "ejectorPulseNG", 3, [](WizardPara& p) { return &p.enable_stop_not_alarm; });
    check(clampPulseNGBox, 642, "clampPulseNG", 4, [](WizardPara& p) { return &p.mold_ng_clamp_pulse; });
    check(okNgPulseBox, 202, "okNgPulse", 5, [](WizardPara& p) { return &p.ok_ng_pulse; });
    check(cutClampFixedBox, 193, "cutClampFixed", 6, [](WizardPara& p) { return &p.is_cut_ontime; });
    check(cutEjectorFixedBox, 513, "cutEjectorFixed", 7,
        [](WizardPara& p) { return &p.is_cut_ontime_thimble; });
    check(safetyTriggerBox, 265, "safetyTrigger", 8, [](WizardPara& p) { return &p.enable_trigger_safety; });
    check(safetyLiftBox, 195, "safetyLift", 9, [](WizardPara& p) { return &p.enable_disarm_before_open; });
    check(cutEjectorAlarmBox, 515, "cutEjectorAlarm", 10,
        [](WizardPara& p) { return &p.prod_alarm_cut_ejector; });
    check(cutClampAlarmBox, 562, "cutClampAlarm", 11, [](WizardPara& p) { return &p.mold_alarm_cut_clamp; });
}

void WizardParaWidget::ShowIOPage()
{
    for (QWidget* control : QList<QWidget*> { inputTimeoutBox, input4SyncCombo, output4SyncCombo, preCutBox,
             ejectorPulseBox, clampPulseBox, debounceBox, notDetectedBox })
        control->show();
    if (factoryParamBox->value()) {
        const int count = multiDetection_ ? (gpWParaBak != nullptr ? gpWParaBak->multi_det_count : 2) : 4;
        for (int k = 0; k < 9 && k < count; ++k)
            polarityCombo[k]->show();
    }
    for (QWidget* control : QList<QWidget*> { stopClampBox, cutEjectorClampingBox, noEjectorControlBox,
             ejectorPulseNGBox, clampPulseNGBox, okNgPulseBox, cutClampFixedBox, cutEjectorFixedBox,
             safetyTriggerBox, safetyLiftBox, cutEjectorAlarmBox, cutClampAlarmBox, machineModeCombo })
        control->show();
    const int mode = machineModeCombo->currentIndex();
    if (mode == 1 || mode == 2)
        mouldChoiceCombo->show();
    if (mode == 4) {
        customIOButton->show();
        ioNameButton->show();
    }
}

void WizardParaWidget::SlotShowIOWidget()
{
    ioWidget->show();
    ioWidget->raise();
}

void WizardParaWidget::SlotShowCustomIONameWidget()
{
    CustomIONameWidget* names = win_ != nullptr ? win_->customIONameWidget : nullptr;
    if (names == nullptr)
        return;
    // Showing this screen again refills its controls from the edit block.
    if (gpWParaBak != nullptr)
        ReadControls(*gpWParaBak);
    keepPage = true;
    hide();
    names->show();
}
