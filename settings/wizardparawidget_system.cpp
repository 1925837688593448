// Page 0 of the settings screen, "System Param": the detection delays, the
// re-detection count, the filter size and maximum area of the automatic ROIs
// on the left; the functions of the system on the right.

#include "settings/wizardparawidget.h"

#include "app/lanstr.h"
#include "platform/kolv.h"
#include "settings/settingslayout.h"
#include "widgets/checkbox.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/editbox.h"
#include "widgets/layoutscale.h"

namespace {

// Labels of the delays of detections 1 to 8 in the multi-detection mode.
const int kMultiDelayRows[8] = { 508, 509, 485, 486, 487, 488, 489, 490 };
constexpr int kLeftX = 30;

// The label of the re-detection box in the multi-detection mode: the last
// detection by its ordinal ("2nd" to "8th"), as the I/O settings set it.
QString MultiReDetectText(int count)
{
    return LanStr(511).arg(LanStr(476 + qBound(2, count, 8)));
}

// y of the delay box of detection k (0-based): one label row below the top.
int DelayY(const SettingsMetrics& m, bool multi, int k)
{
    if (!m.large)
        return m.y(1) + k * m.step();
    const int step = multi ? 53 : 60;
    return 95 + k * step;
}

} // namespace

void WizardParaWidget::BuildSystemPage(const SettingsMetrics& m)
{
    const bool multi = multiDetection_;
    QStringList titles { LanStr(161), LanStr(162), LanStr(167), LanStr(22), LanStr(24) };
    for (int row : kMultiDelayRows)
        titles << LanStr(row);
    titles << MultiReDetectText(8);
    const int titleWidth = NumberTitleWidth(titles);

    for (int k = 0; k < 8; ++k) {
        QString title;
        if (multi)
            title = LanStr(kMultiDelayRows[k]);
        else
            title = k == 0 ? LanStr(161) : LanStr(162);
        static const char* const kNames[8]
            = { "delay1", "delay2", "delay3", "delay4", "delay5", "delay6", "delay7", "delay8" };
        delayBox[k] = Add(PageSystem, new EditBox(0, 10000, this, title, QString(), 2, 10), kNames[k]);
        PlaceNumberBox(delayBox[k], kLeftX, DelayY(m, multi, k), titleWidth);
        if (k < 2)
            Bind(delayBox[k], ParamBinding::Number, [k](WizardPara& p) { return &p.trigInDelay[k]; });
        else
            Bind(delayBox[k], ParamBinding::Number,
                [this, k](WizardPara& p) { return multiDetection_ ? &p.trigInDelay[k] : nullptr; });
    }

    const QString reDetect
        = multi && gpWPara != nullptr ? MultiReDetectText(gpWPara->multi_det_count) : LanStr(167);
    reDetectBox = Add(PageSystem, new EditBox(0, 10, this, reDetect, QString(), 0, 1), "reDetect");
    PlaceNumberBox(reDetectBox, kLeftX, 0, titleWidth);
    Bind(reDetectBox, ParamBinding::Number, [](WizardPara& p) { return &p.mold_redetect_times; });

    filterSizeBox = Add(PageSystem, new EditBox(1, 10, this, LanStr(22), QString(), 0, 1), "filterSize");
    PlaceNumberBox(filterSizeBox, kLeftX, 0, titleWidth);
    Bind(filterSizeBox, ParamBinding::Number, [](WizardPara& p) { return &p.minimum_size; });

    // Loading replaces an area below 1, so the box does not offer 0.
    maxAreaBox = Add(PageSystem, new EditBox(0, 1000, this, LanStr(24), QString(), 0, 1), "maxArea");
    PlaceNumberBox(maxAreaBox, kLeftX, 0, titleWidth);
    Bind(maxAreaBox, ParamBinding::Number, [](WizardPara& p) { return &p.minimum_area; });

    ResetEBoxTrigDelayPos(multi && gpWPara != nullptr ? gpWPara->multi_det_count : 2);

    // The right half, below its heading.
    const int x = m.width / 2 + 30;
    const int w = m.width - x - 10;
    const int buttonW = (w - m.gap) / 2;

    enableFirstBox = Add(PageSystem, new CheckBox(this, LanStr(multi ? 510 : 175)), "enableFirst");
    FitCheckBox(enableFirstBox, m.cell(x, 5, w));
    Bind(enableFirstBox, ParamBinding::Check, [](WizardPara& p) { return &p.enable_prod_detect; });

    semiAutoBox = Add(PageSystem, new CheckBox(this, LanStr(174)), "semiAuto");
    FitCheckBox(semiAutoBox, m.cell(x, 4, w));
    Bind(semiAutoBox, ParamBinding::Check, [](WizardPara& p) { return &p.semi_auto; });

    twoSameBox = Add(PageSystem, new CheckBox(this, LanStr(177)), "twoSame");
    FitCheckBox(twoSameBox, m.cell(x, 6, w));
    Bind(twoSameBox, ParamBinding::Check, [](WizardPara& p) { return &p.mold_param_sync; });

    motionBox = Add(PageSystem, new CheckBox(this, LanStr(176)), "motion");
    FitCheckBox(motionBox, m.cell(x, 7, w));
    Bind(motionBox, ParamBinding::Motion, [](WizardPara& p) { return &p.enable_correct; });

    enablePasswordBox = Add(PageSystem, new CheckBox(this, LanStr(170)), "enablePassword");
    FitCheckBox(enablePasswordBox, m.cell(x, 3, w));
    Bind(enablePasswordBox, ParamBinding::Check, [](WizardPara& p) { return &p.isPswUsed; });

    resetCountButton = Add(PageSystem, new ColorButton(LanStr(172), this, 3), "resetCount");
    FitButton(resetCountButton, m.cell(x, 1, buttonW));

    languageCombo = Add(PageSystem, new ComboBox(this), "language");
    for (int column = 0; column < 3; ++column)
        languageCombo->addItem(LanStr(317, column), column);
    languageCombo->setItemHeight(50);
    languageCombo->setGeometry(m.cell(x, 2, buttonW));

    shutDownButton = Add(PageSystem, new ColorButton(LanStr(209), this, 3), "shutDown");
    FitButton(shutDownButton, m.cell(x + buttonW + m.gap, 1, buttonW));
    ConnectSystemActions();
}

void WizardParaWidget::ResetEBoxTrigDelayPos(int count)
{
    const SettingsMetrics m = SettingsMetrics::Current();
    int reDetectY;
    int filterY;
    int areaY;
    if (!m.large) {
        reDetectY = count * 35 + 98;
        filterY = reDetectY + 70;
        areaY = reDetectY + 105;
    } else {
        const int step = multiDetection_ ? 53 : 60;
        reDetectY = count * step + 155;
        filterY = reDetectY + step + 60;
        areaY = filterY + 60;
    }
    const int x = ScaledPx(this, kLeftX);
    reDetectBox->move(x, ScaledPx(this, reDetectY));
    filterSizeBox->move(x, ScaledPx(this, filterY));
    maxAreaBox->move(x, ScaledPx(this, areaY));
}

void WizardParaWidget::ResetReCheck1Text(const QString& text)
{
    reDetectBox->setText(text);
}

void WizardParaWidget::ShowSystemPage()
{
    delayBox[0]->show();
    delayBox[1]->show();
    if (multiDetection_) {
        const int count = gpWParaBak != nullptr ? gpWParaBak->multi_det_count : 2;
        for (int k = 3; k <= 8; ++k) {
            if (k <= count)
                delayBox[k - 1]->show();
        }
        ResetEBoxTrigDelayPos(count);
    }
    reDetectBox->show();
    if (!displayAllBox->value()) {
        filterSizeBox->show();
        maxAreaBox->show();
    }
    resetCountButton->show();
    languageCombo->show();
    shutDownButton->show();
    enablePasswordBox->show();
    semiAutoBox->show();
    enableFirstBox->show();
    twoSameBox->show();
    motionBox->show();
}
