// The parameter panel of the selected ROI (function, sliders with the live
// retest, NG output, the part of the shape the step buttons act on, move
// buttons) and the cavity check boxes of a camera view. Every change goes
// into the editing store of the detection being edited.

#include "camera/cammerwidget.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "detection/cammerrecongnize.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "platform/kolv_shapes.h"
#include "roi/roislot.h"
#include "widgets/checkbox.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/layoutscale.h"
#include "widgets/slider.h"
#include "widgets/toolkitstyle.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPalette>

#include <algorithm>

namespace {

// The enable flags of the ten function codes, in code order.
bool FunctionEnabled(const WizardPara& p, int code)
{
    switch (code) {
    case AlgDefect:
        return p.enable_defect_detect != 0;
    case AlgSpot:
        return p.enable_spot_detect != 0;
    case AlgIgnoreArea:
        return p.enable_ignore_area != 0;
    case AlgPosition:
        return p.enable_manual_edit != 0;
    case AlgBlackArea:
        return p.enable_black_area != 0;
    case AlgWhiteArea:
        return p.enable_white_area != 0;
    case AlgSimilarity:
        return p.enable_similarity != 0;
    case AlgWhiteNumber:
        return p.enable_white_number != 0;
    case AlgDirection:
        return p.enable_direction != 0;
    case AlgDistance:
        return p.enable_distance != 0;
    default:
        return false;
    }
}

constexpr int kFunctionCount = 10;
constexpr int kKeep = -1; // a default that leaves the stored value

struct Defaults {
    int minSize;
    int sensibility;
    int maxArea;
};

// Default parameters of a function code chosen with the function button.
Defaults CycleDefaults(const WizardPara& p, int code)
{
    switch (code) {
    case AlgDefect:
    case AlgIgnoreArea:
        return { p.minimum_size, 45, p.minimum_area };
    case AlgSpot:
        return { 50 << 8, 80, 500 };
    case AlgPosition:
        return { 10, 10, 10 };
    case AlgBlackArea:
        return { kKeep, 50, 100 };
    case AlgWhiteArea:
        return { kKeep, 200, 100 };
    case AlgSimilarity:
        return { kKeep, 80, kKeep };
    case AlgWhiteNumber:
        return { 1, 128, 100 };
    case AlgDirection:
        return { 1, 5000, 10000 };
    case AlgDistance:
        return { 1, 35, 50 };
    default:
        return { kKeep, kKeep, kKeep };
    }
}

void Apply(CammerSingleton& s, int d, int i, const Defaults& v)
{
    if (v.minSize != kKeep)
        s.min_size[d][i] = v.minSize;
    if (v.sensibility != kKeep)
        s.sensibility[d][i] = v.sensibility;
    if (v.maxArea != kKeep)
        s.max_area[d][i] = v.maxArea;
}

// The two grey limits a Spot ROI packs into min_size.
int MinGray(int minSize)
{
    return minSize & 0xFF;
}

int MaxGray(int minSize)
{
    return (minSize >> 8) & 0xFF;
}

// The slider rows of one function code: range and caption row of each
// slider, or no reset.
struct SliderSetup {
    bool reset;
    int min;
    int max;
    int row;
};

struct FunctionPanel {
    SliderSetup minSize;
    SliderSetup sensitivity;
    SliderSetup area;
    int functionRow;
};

FunctionPanel PanelOf(int code)
{
    constexpr SliderSetup no { false, 0, 0, 0 };
    switch (code) {
    case AlgDefect:
        return { { true, 1, 10, 22 }, { true, 0, 255, 23 }, { true, 0, 1000, 24 }, 25 };
    case AlgSpot:
        return { { true, 0, 255, 10 }, { true, 0, 99999, 13 }, { true, 0, 99999, 14 }, 15 };
    case AlgIgnoreArea:
        return { { true, 0, 255, 16 }, { true, 0, 255, 16 }, { true, 0, 255, 16 }, 17 };
    case AlgPosition:
        return { { true, 1, 100, 20 }, { true, 1, 32, 16 }, { true, 1, 100, 16 }, 21 };
    case AlgBlackArea:
        return { no, { true, 0, 255, 11 }, { true, 0, 50000, 24 }, 392 };
    case AlgWhiteArea:
        return { no, { true, 0, 255, 10 }, { true, 0, 50000, 24 }, 393 };
    case AlgSimilarity:
        return { no, { true, 0, 100, 362 }, no, 398 };
    case AlgWhiteNumber:
        return { { true, 1, 100, 22 }, { true, 0, 255, 10 }, { true, 0, 100, 522 }, 521 };
    case AlgDirection:
        return { { true, 0, 1, 22 }, { true, 0, 50000, 13 }, { true, 0, 50000, 14 }, 561 };
    case AlgDistance:
        return { { true, 0, 1, 584 }, { true, 0, 255, 582 }, { true, 0, 5000, 583 }, 581 };
    default:
        return { no, no, no, 0 };
    }
}

void ResetSlider(Slider* slider, const SliderSetup& setup, int value)
{
    if (slider && setup.reset)
        slider->Reset(setup.min, setup.max, 1, value, LanStr(setup.row));
}

} // namespace

static int EditDetection(const ZuZeWizard* win)
{
    return std::clamp(win->editDetect, 0, kDetections - 1);
}

// The selected ROI of the detection being edited, or -1.
static int SelectedRoi(const CammerWidget& v)
{
    return RoiSlot::Valid(v.engine.editStore, EditDetection(v.win), v.engine.selectedRoi)
        ? v.engine.selectedRoi
        : -1;
}

// Re-runs the selected ROI's function on the template shown.
static void RunTestOfSelection(CammerWidget& v)
{
    const int i = SelectedRoi(v);
    if (i >= 0 && v.recong)
        v.recong->RunTest(EditDetection(v.win), i);
    v.update();
}

void CammerWidget::BuildEditingControls()
{
    const bool large = IsLargeScreen();

    sliderMinWH = new Slider(0, 10, 1, 25, this, QString());
    connect(sliderMinWH, &QAbstractSlider::valueChanged, this, &CammerWidget::SlotMinWH);
    sliderSensitivity = new Slider(0, 255, 1, 25, this, QString());
    connect(sliderSensitivity, &QAbstractSlider::valueChanged, this, &CammerWidget::SlotSensitivity);
    sliderArea = new Slider(0, 1000, 1, 50, this, QString());
    connect(sliderArea, &QAbstractSlider::valueChanged, this, &CammerWidget::SlotArea);

    labelFunc = new QLabel(LanStr(2), this);
    labelFunc->setFont(UiFont(large ? 30 : 16));
    QPalette palette = labelFunc->palette();
    palette.setColor(QPalette::All, QPalette::WindowText, Qt::green);
    labelFunc->setPalette(palette);

    buttonFunc = new ColorButton(QString(), this, 3);
    connect(buttonFunc, &QPushButton::clicked, this, &CammerWidget::SlotChangeFunc);
    buttonGray = new ColorButton(LanStr(3), this, 3);
    connect(buttonGray, &QPushButton::clicked, this, &CammerWidget::SlotChangeParaSow);

    comboOut = new ComboBox(this);
    comboOut->setFont(UiFont(large ? 20 : 12));
    // Its layout size, so that its text shrinks with the room it has.
    comboOut->resize(large ? 55 : 44, large ? 45 : 40);
    for (int k = 0; k < 4; ++k)
        comboOut->addItem(QStringLiteral("N%1").arg(k + 1), k);
    comboOut->setItemHeight(50);
    connect(comboOut, &QComboBox::currentIndexChanged, this, &CammerWidget::SlotOutN);

    buttonNextRoi = new ColorButton(LanStr(4), this, 3);
    connect(buttonNextRoi, &QPushButton::clicked, this, &CammerWidget::SlotNextROI);
    buttonObject = new ColorButton(QString(), this, 3);
    connect(buttonObject, &QPushButton::clicked, this, &CammerWidget::SlotChangeObject);

    void (CammerWidget::*const stepSlots[4])() = {
        &CammerWidget::SlotAdd10,
        &CammerWidget::SlotAdd1,
        &CammerWidget::SlotSub1,
        &CammerWidget::SlotSub10,
    };
    for (int k = 0; k < 4; ++k) {
        buttonStep[k] = new ColorButton(QString(), this, 3);
        buttonStep[k]->SetRepeat();
        connect(buttonStep[k], &QPushButton::clicked, this, stepSlots[k]);
    }

    void (CammerWidget::*const moveSlots[4])() = {
        &CammerWidget::SlotMoveT,
        &CammerWidget::SlotMoveB,
        &CammerWidget::SlotMoveL,
        &CammerWidget::SlotMoveR,
    };
    for (int k = 0; k < 4; ++k) {
        buttonMove[k] = new ColorButton(LanStr(5 + k), this, 4);
        buttonMove[k]->SetRepeat();
        connect(buttonMove[k], &QPushButton::clicked, this, moveSlots[k]);
    }
    buttonMoveMode = new ColorButton(QString(), this, 4);
    connect(buttonMoveMode, &QPushButton::clicked, this, &CammerWidget::SlotMoveAll);

    // The cavity check boxes.
    void (CammerWidget::*const boxSlots[kCavities])() = {
        &CammerWidget::SlotClickCheckBox0,
        &CammerWidget::SlotClickCheckBox1,
        &CammerWidget::SlotClickCheckBox2,
        &CammerWidget::SlotClickCheckBox3,
        &CammerWidget::SlotClickCheckBox4,
        &CammerWidget::SlotClickCheckBox5,
        &CammerWidget::SlotClickCheckBox6,
        &CammerWidget::SlotClickCheckBox7,
        &CammerWidget::SlotClickCheckBox8,
        &CammerWidget::SlotClickCheckBox9,
        &CammerWidget::SlotClickCheckBox10,
        &CammerWidget::SlotClickCheckBox11,
        &CammerWidget::SlotClickCheckBox12,
        &CammerWidget::SlotClickCheckBox13,
        &CammerWidget::SlotClickCheckBox14,
        &CammerWidget::SlotClickCheckBox15,
    };
    for (int k = 0; k < kCavities; ++k) {
        const int row = k < 8 ? 460 + k : 596 + (k - 8);
        cavityBox[k] = new CheckBox(this, LanStr(row));
        connect(cavityBox[k], &QAbstractButton::clicked, this, boxSlots[k]);
    }

    // The controls are laid out for a 1920x1080 screen on the large class;
    // a lower or narrower large screen shows them shrunk, and every place
    // below goes through ScaledPx.
    ScaleControls(this);
    const auto px = [this](int v) { return ScaledPx(this, v); };

    // The move buttons and the move-mode button along the bottom edge.
    const int w = px(large ? 200 : 50);
    const int h = px(large ? 75 : 30);
    const int gap = px(large ? 10 : 5);
    const int x0 = px(large ? 300 : 380);
    const int top = gShowH - h - px(5);
    for (int k = 0; k < 4; ++k)
        buttonMove[k]->setGeometry(x0 + k * (w + gap), top, w, h);
    buttonMoveMode->setGeometry(x0 + 4 * (w + gap), top, w + px(20), h);

    // The cavity check boxes: two rows of eight.
    const int boxLeft = large ? px(450) : x0 + 4 * (w + gap);
    const int boxTop = large ? px(35) : gShowH - 35;
    const int boxW = px(large ? 130 : 50);
    const int boxH = px(large ? 75 : 30);
    const int boxStep = px(large ? 155 : 45);
    for (int k = 0; k < kCavities; ++k)
        cavityBox[k]->setGeometry(boxLeft + (k % 8) * boxStep, boxTop + (k / 8) * boxH, boxW, boxH);

    for (QWidget* control : std::initializer_list<QWidget*> { sliderMinWH, sliderSensitivity, sliderArea,
             labelFunc, buttonFunc, buttonGray, comboOut, buttonNextRoi, buttonObject, buttonMoveMode })
        control->hide();
    for (int k = 0; k < 4; ++k) {
        buttonStep[k]->hide();
        buttonMove[k]->hide();
    }
    for (CheckBox* box : cavityBox)
        box->hide();
}

void CammerWidget::ShowHideROIPara()
{
    engine.result.testShown = 0;
    if (!sliderMinWH)
        return; // no editing controls: a view that was not built
    const WizardPara& para = *gpWPara;
    CammerSingleton* store = engine.editStore;
    const int d = EditDetection(win);
    const int i = SelectedRoi(*this);

    QWidget* const panel[] = { sliderMinWH, sliderSensitivity, sliderArea, labelFunc, buttonFunc, buttonGray,
        comboOut, buttonNextRoi, buttonObject, buttonStep[0], buttonStep[1], buttonStep[2], buttonStep[3],
        buttonMove[0], buttonMove[1], buttonMove[2], buttonMove[3], buttonMoveMode };
    if (i < 0) {
        for (QWidget* control : panel)
            control->hide();
        moveMode = 0;
        objectIndex = 0;
        buttonMoveMode->setText(LanStr(12));
        update();
        return;
    }

    // Where the panel goes: below the ROI, else above it, else at the
    // bottom of the view; sizes of the 1920x1080 layout shrink with the
    // controls.
    const bool large = IsLargeScreen();
    const auto px = [this](int v) { return ScaledPx(this, v); };
    const bool all = para.enable_display_detail != 0;
    const int h = px(large ? 45 : 40);
    const int W = large ? gShowW / 2 + 25 : 600;
    const int H = all ? 4 * h + px(24) : 2 * h + px(12);
    const int margin = px(large ? 70 : 50);
    const ImageRect bounds = RoiSlot::ImageBounds(*store, d, i);
    const int below = static_cast<int>((bounds.bottom + 1) * gShowAH);
    const int above = static_cast<int>(bounds.top * gShowAH);
    int y = below + 5;
    if (below + H >= gShowH - margin) {
        y = above - H;
        if (above <= H)
            y = gShowH - margin - H;
    }
    int x = px(400);
    if (!large) {
        x = static_cast<int>(bounds.left * gShowAW);
        if (x + W >= gShowW - 160)
            x = gShowW - 160 - W;
    }

    int row = 0;
    const int pitch = h + px(5);
    sliderSensitivity->setGeometry(x, y, W, h);
    if (all) {
        sliderArea->setGeometry(x, y + pitch, W, h);
        sliderMinWH->setGeometry(x, y + 2 * pitch, W, h);
        row = 3;
    } else {
        row = 1;
    }
    // The sliders take the ROI's values; a stored value outside a slider's
    // range comes back clamped through the slider's slot.
    graySwitch = false;
    const int code = store->algorithm[d][i];
    const FunctionPanel setup = PanelOf(code);
    const int minValue = code == AlgSpot ? MinGray(store->min_size[d][i]) : store->min_size[d][i];
    ResetSlider(sliderMinWH, setup.minSize, minValue);
    ResetSlider(sliderSensitivity, setup.sensitivity, store->sensibility[d][i]);
    ResetSlider(sliderArea, setup.area, store->max_area[d][i]);
    buttonFunc->setText(setup.functionRow ? LanStr(setup.functionRow) : QString());

    // What is shown.
    for (int k = 0; k < 4; ++k)
        buttonMove[k]->show();
    buttonMoveMode->show();
    const bool editing = moveMode == 0;
    int enabled = 0;
    for (int c = 0; c < kFunctionCount; ++c)
        enabled += FunctionEnabled(para, c) ? 1 : 0;
    buttonGray->setVisible(editing && code == AlgSpot);
    sliderMinWH->setVisible(
        editing && all && code != AlgBlackArea && code != AlgWhiteArea && code != AlgSimilarity);
    sliderArea->setVisible(editing && all && code != AlgSimilarity);
    labelFunc->setVisible(editing && enabled > 1);
    buttonFunc->setVisible(editing && enabled > 1);
    sliderSensitivity->setVisible(editing);
    buttonObject->setVisible(editing);
    buttonNextRoi->setVisible(editing);
    for (int k = 0; k < 4; ++k)
        buttonStep[k]->setVisible(editing);
    QList<Slider*> shown;
    for (Slider* slider : { sliderSensitivity, sliderArea, sliderMinWH }) {
        if (slider->isVisibleTo(this))
            shown << slider;
    }
    Slider::AlignParts(shown);
    const bool outputs = editing && d == 0 && para.enable_stop_not_alarm != 0;
    if (outputs)
        comboOut->setCurrentIndex(std::clamp(store->output_point[i], 0, 3));
    comboOut->setVisible(outputs);

    const int type = store->roi_type[d][i];
    static const char* const kRadiusSteps[4] = { "+10", "+1", "-1", "-10" };
    static const char* const kPointSteps[4] = { "Y -1", "X -1", "Y +1", "X +1" };
    const bool radius = type == RoiCircle && (objectIndex == 0 || objectIndex == 1);
    for (int k = 0; k < 4; ++k)
        buttonStep[k]->setText(QString::fromLatin1(radius ? kRadiusSteps[k] : kPointSteps[k]));

    switch (type) {
    case RoiRect:
        buttonObject->setText(LanStr(objectIndex == 1 ? 29 : 30));
        break;
    case RoiCircle:
        buttonObject->setText(LanStr(objectIndex == 0 ? 28 : objectIndex == 1 ? 26 : 27));
        break;
    case RoiPolygon:
        buttonObject->setText(LanStr(31).arg(objectIndex + 1));
        break;
    default:
        buttonObject->setText(QString());
        break;
    }

    // The button row below the sliders, 3 pixels between its controls. A
    // control is as wide as the layout makes it, or as its text needs.
    const int by = y + row * pitch;
    int bx = x;
    const auto place = [&](QWidget* control, int width, int needed) {
        const int w = std::max(px(width), needed);
        control->setGeometry(bx, by, w, h);
        bx += w + px(3);
    };
    const auto caption = [](const ColorButton* b) {
        return QFontMetrics(b->CaptionFont()).horizontalAdvance(b->text()) + 6;
    };
    place(labelFunc, large ? 80 : 40, labelFunc->sizeHint().width());
    place(buttonFunc, large ? 120 : 70, caption(buttonFunc));
    place(buttonGray, large ? 120 : 70, caption(buttonGray));
    place(comboOut, large ? 55 : 44, comboOut->sizeHint().width());
    place(buttonNextRoi, large ? 120 : 70, caption(buttonNextRoi));
    place(buttonObject, large ? 93 : 56, caption(buttonObject));
    for (ColorButton* step : buttonStep)
        place(step, large ? 93 : 56, caption(step));
    update();
}

void CammerWidget::SetNewRoiParameters(int d, int n, bool polygon)
{
    CammerSingleton* store = engine.editStore;
    if (!store || d < 0 || d >= kDetections || n < 0 || n >= kMaxRois)
        return;
    if (n > 0) {
        store->algorithm[d][n] = store->algorithm[d][n - 1];
        store->min_size[d][n] = store->min_size[d][n - 1];
        store->sensibility[d][n] = store->sensibility[d][n - 1];
        store->max_area[d][n] = store->max_area[d][n - 1];
        return;
    }
    // The first ROI of a detection takes the first function enabled in this
    // order, else Defect.
    const WizardPara& p = *gpWPara;
    struct First {
        bool enabled;
        int code;
        Defaults values;
    };
    const First order[] = {
        { p.enable_spot_detect != 0, AlgSpot, { 50 << 8, 80, 500 } },
        { p.enable_black_area != 0, AlgBlackArea, { kKeep, 50, 100 } },
        { p.enable_white_area != 0, AlgWhiteArea, { kKeep, 200, 100 } },
        { p.enable_similarity != 0, AlgSimilarity, { kKeep, 80, kKeep } },
        { p.enable_white_number != 0, AlgWhiteNumber, { 5, 128, 1 } },
        { p.enable_direction != 0 && !polygon, AlgDirection, { 1, 5000, 10000 } },
        { p.enable_distance != 0, AlgDistance, { polygon ? 0 : 1, 35, 50 } },
    };
    for (const First& f : order) {
        if (f.enabled) {
            store->algorithm[d][n] = f.code;
            Apply(*store, d, n, f.values);
            return;
        }
    }
    store->algorithm[d][n] = AlgDefect;
    Apply(*store, d, n, { p.minimum_size, 45, p.minimum_area });
}

void CammerWidget::SlotMinWH(int v)
{
    const int i = SelectedRoi(*this);
    if (i < 0)
        return;
    CammerSingleton& s = *engine.editStore;
    const int d = EditDetection(win);
    if (s.algorithm[d][i] == AlgSpot) {
        const int grey = std::clamp(v, 0, 255);
        int& packed = s.min_size[d][i];
        if (graySwitch)
            packed = (packed & ~0xFF00) | (grey << 8);
        else
            packed = (packed & ~0xFF) | grey;
    } else {
        s.min_size[d][i] = v;
    }
    RunTestOfSelection(*this);
}

void CammerWidget::SlotSensitivity(int v)
{
    const int i = SelectedRoi(*this);
    if (i < 0)
        return;
    engine.editStore->sensibility[EditDetection(win)][i] = v;
    RunTestOfSelection(*this);
}

void CammerWidget::SlotArea(int v)
{
    const int i = SelectedRoi(*this);
    if (i < 0)
        return;
    engine.editStore->max_area[EditDetection(win)][i] = v;
    RunTestOfSelection(*this);
}

void CammerWidget::SlotChangeFunc()
{
    const int i = SelectedRoi(*this);
    if (i < 0)
        return;
    CammerSingleton& s = *engine.editStore;
    const int d = EditDetection(win);
    const int current = std::clamp(s.algorithm[d][i], 0, kFunctionCount - 1);
    // The codes after the current one, wrapping round to the current one
    // itself; with no function enabled the code stays as it is.
    for (int k = 1; k <= kFunctionCount; ++k) {
        const int code = (current + k) % kFunctionCount;
        if (FunctionEnabled(*gpWPara, code)) {
            s.algorithm[d][i] = code;
            Apply(s, d, i, CycleDefaults(*gpWPara, code));
            break;
        }
    }
    ShowHideROIPara();
    graySwitch = false;
}

void CammerWidget::SlotChangeParaSow()
{
    graySwitch = !graySwitch;
    const int i = SelectedRoi(*this);
    if (i >= 0 && sliderMinWH) {
        const CammerSingleton& s = *engine.editStore;
        const int d = EditDetection(win);
        if (s.algorithm[d][i] == AlgSpot) {
            const int packed = s.min_size[d][i];
            if (graySwitch)
                sliderMinWH->Reset(0, 255, 1, MaxGray(packed), LanStr(11));
            else
                sliderMinWH->Reset(0, 255, 1, MinGray(packed), LanStr(10));
        }
    }
    update();
}

void CammerWidget::SlotOutN(int index)
{
    const int i = SelectedRoi(*this);
    if (i < 0 || EditDetection(win) != 0 || index < 0 || index > 3)
        return;
    engine.editStore->output_point[i] = index;
}

void CammerWidget::ShowHideCheckBox(bool show)
{
    for (CheckBox* box : cavityBox) {
        if (box)
            box->setVisible(show);
    }
}

void CammerWidget::SetCheckBoxState(int d)
{
    if (!engine.editStore || d < 0 || d >= kDetections)
        return;
    for (int k = 0; k < kCavities; ++k) {
        if (cavityBox[k])
            cavityBox[k]->setValue(engine.editStore->detectParam[d][k] != 0 ? 1 : 0);
    }
}

void CammerWidget::ClickCheckBox(int k)
{
    if (!engine.editStore || k < 0 || k >= kCavities || !cavityBox[k])
        return;
    engine.editStore->detectParam[1][k] = cavityBox[k]->checkState() == Qt::Checked ? 2 : 0;
}

void CammerWidget::SlotClickCheckBox0()
{
    ClickCheckBox(0);
}
void CammerWidget::SlotClickCheckBox1()
{
    ClickCheckBox(1);
}
void CammerWidget::SlotClickCheckBox2()
{
    ClickCheckBox(2);
}
void CammerWidget::SlotClickCheckBox3()
{
    ClickCheckBox(3);
}
void CammerWidget::SlotClickCheckBox4()
{
    ClickCheckBox(4);
}
void CammerWidget::SlotClickCheckBox5()
{
    ClickCheckBox(5);
}
void CammerWidget::SlotClickCheckBox6()
{
    ClickCheckBox(6);
}
void CammerWidget::SlotClickCheckBox7()
{
    ClickCheckBox(7);
}
void CammerWidget::SlotClickCheckBox8()
{
    ClickCheckBox(8);
}
void CammerWidget::SlotClickCheckBox9()
{
    ClickCheckBox(9);
}
void CammerWidget::SlotClickCheckBox10()
{
    ClickCheckBox(10);
}
void CammerWidget::SlotClickCheckBox11()
{
    ClickCheckBox(11);
}
void CammerWidget::SlotClickCheckBox12()
{
    ClickCheckBox(12);
}
void CammerWidget::SlotClickCheckBox13()
{
    ClickCheckBox(13);
}
void CammerWidget::SlotClickCheckBox14()
{
    ClickCheckBox(14);
}
void CammerWidget::SlotClickCheckBox15()
{
    ClickCheckBox(15);
}
