// Page 1 of the settings screen, "Camera Param": the values of the current
// camera on the left, the camera set-up and the ROI functions the operator
// may use on the right. Most of the page is shown only with the factory
// parameters.

#include "settings/wizardparawidget.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraloss.h"
#include "camera/cameraprobe.h"
#include "camera/cammerwidget.h"
#include "inspection/mainscreenlinks.h"
#include "inspection/mojuwizard.h"
#include "platform/camsdk/mindvisionsdk.h"
#include "settings/settingslayout.h"
#include "widgets/checkbox.h"
#include "widgets/choosebox.h"
#include "widgets/colorbutton.h"
#include "widgets/editbox.h"

#include <glog/logging.h>

#include <QEvent>
#include <QScopedValueRollback>
#include <QTimer>

#include <cmath>

void WizardParaWidget::BuildCameraPage(const SettingsMetrics& m)
{
    constexpr int kLeftX = 30;
    const int leftW = m.width / 2 - kLeftX - m.gap;
    const int rightX = m.width / 2 + 10;
    const int rightW = m.width - rightX - 10;

    // Row 0 holds the page's camera label; the buttons share rows below the
    // number boxes.
    const QList<ColorButton*> buttons {
        showModeButton = Add(PageCamera, new ColorButton(LanStr(300), this, 3), "showMode"),
        switchCameraButton = Add(PageCamera, new ColorButton(LanStr(163), this, 3), "switchCamera"),
        autoExposeButton = Add(PageCamera, new ColorButton(LanStr(500), this, 3), "autoExpose"),
        restoreCameraButton = Add(PageCamera, new ColorButton(LanStr(526), this, 3), "restoreCamera"),
    };

    const QStringList titles { LanStr(164), LanStr(165), LanStr(241), LanStr(242), LanStr(364), LanStr(244) };
    const int titleWidth = NumberTitleWidth(titles);
    auto number = [&](int min, int max, int title, const char* name, int row) {
        auto* box = Add(PageCamera, new EditBox(min, max, this, LanStr(title), QString(), 0, 1), name);
        PlaceNumberBox(box, kLeftX, m.y(row), titleWidth);
        return box;
    };
    exposureBox = number(1, 100, 164, "exposure", 1);
    Bind(exposureBox, ParamBinding::Number, [this](WizardPara& p) { return CameraField(p.exposeTime); });
    gainBox = number(0, 64, 165, "gain", 2);
    Bind(gainBox, ParamBinding::Number, [this](WizardPara& p) { return CameraField(p.adjustPlus); });
    clarityBox = number(0, 100, 241, "clarity", 3);
    Bind(clarityBox, ParamBinding::Number, [this](WizardPara& p) { return CameraField(p.sharp); });
    truthBox = number(1, 200, 242, "truth", 4);
    Bind(truthBox, ParamBinding::Number, [this](WizardPara& p) { return CameraField(p.contrast); });
    gammaBox = number(0, 250, 364, "gamma", 5);
    Bind(gammaBox, ParamBinding::Number, [this](WizardPara& p) { return CameraField(p.gamma); });
    speedBox = number(0, 32, 244, "speed", 6);
    Bind(speedBox, ParamBinding::Number, [](WizardPara& p) { return &p.capture_speed; });

    auto check = [&](CheckBox*& box, int text, const char* name, const QRect& place) {
        box = Add(PageCamera, new CheckBox(this, LanStr(text)), name);
        FitCheckBox(box, place);
    };

    const int halfW = (leftW - m.gap) / 2;
    check(autoShadingBox, 388, "autoShading", m.cell(kLeftX, 9, halfW));
    Bind(autoShadingBox, ParamBinding::Check, [](WizardPara& p) { return &p.auto_shading; });
    check(noLensBox, 337, "noLens", m.cell(kLeftX, 10, leftW));
    Bind(noLensBox, ParamBinding::Check, [](WizardPara& p) { return &p.prohibit_optimize; });

    // The right column, from the top.
    int row = 0;
    auto right = [&](CheckBox*& box, int text, const char* name) {
        check(box, text, name, m.cell(rightX, row++, rightW));
    };
    right(colorCameraBox, 270, "colorCamera");
    Bind(colorCameraBox, ParamBinding::Check, [](WizardPara& p) { return &p.enable_color_camera; });
    right(grayChannelBox, 271, "grayChannel");
    Bind(grayChannelBox, ParamBinding::Check, [](WizardPara& p) { return &p.enable_gray_channel; });

    check(externalTriggerBox, 519, "externalTrigger", m.cell(kLeftX + halfW + m.gap, 9, halfW));
    Bind(externalTriggerBox, ParamBinding::Check, [](WizardPara& p) { return &p.external_trigger; });

    right(displayAllBox, 200, "displayAll");
    Bind(displayAllBox, ParamBinding::Check, [](WizardPara& p) { return &p.enable_display_detail; });
    right(defectBox, 196, "defect");
    Bind(defectBox, ParamBinding::Check, [](WizardPara& p) { return &p.enable_defect_detect; });
    right(spotBox, 197, "spot");
    Bind(spotBox, ParamBinding::Check, [](WizardPara& p) { return &p.enable_spot_detect; });
    right(ignoreAreaBox, 198, "ignoreArea");
    Bind(ignoreAreaBox, ParamBinding::Check, [](WizardPara& p) { return &p.enable_ignore_area; });
    right(manualLocateBox, 199, "manualLocate");
    Bind(manualLocateBox, ParamBinding::Check, [](WizardPara& p) { return &p.enable_manual_edit; });
    right(blackAreaBox, 390, "blackArea");
    Bind(blackAreaBox, ParamBinding::Check, [](WizardPara& p) { return &p.enable_black_area; });
    right(whiteAreaBox, 391, "whiteArea");
    Bind(whiteAreaBox, ParamBinding::Check, [](WizardPara& p) { return &p.enable_white_area; });
    right(similarityBox, 397, "similarity");
    Bind(similarityBox, ParamBinding::Check, [](WizardPara& p) { return &p.enable_similarity; });

    check(vMirrorBox, 566, "vMirror", m.cell(kLeftX, 11, halfW));
    Bind(vMirrorBox, ParamBinding::Check, [this](WizardPara& p) { return CameraField(p.vMirror); });
    check(hMirrorBox, 565, "hMirror", m.cell(kLeftX + halfW + m.gap, 11, halfW));
    Bind(hMirrorBox, ParamBinding::Check, [this](WizardPara& p) { return CameraField(p.hMirror); });

    right(whiteNumberBox, 520, "whiteNumber");
    Bind(whiteNumberBox, ParamBinding::Check, [](WizardPara& p) { return &p.enable_white_number; });
    // Never shown; it keeps its field through a confirmation.
    check(directionBox, 561, "direction", m.cell(rightX, row, rightW));
    Bind(directionBox, ParamBinding::Check, [](WizardPara& p) { return &p.enable_direction; });
    right(distanceBox, 581, "distance");
    Bind(distanceBox, ParamBinding::Check, [](WizardPara& p) { return &p.enable_distance; });

    renumberButton = Add(PageCamera, new ColorButton(LanStr(396), this, 3), "renumber");

    // The five buttons in two rows below the number boxes.
    const int buttonW = (leftW - 2 * m.gap) / 3;
    for (int i = 0; i < 4; ++i)
        FitButton(buttons[i], m.cell(kLeftX + (i % 3) * (buttonW + m.gap), 7 + i / 3, buttonW));
    FitButton(renumberButton, m.cell(kLeftX + buttonW + m.gap, 8, buttonW));

    Inactive(showModeButton);
    ConnectCameraAdjustment();
}

void WizardParaWidget::ShowCameraPage()
{
    showModeButton->show();
    switchCameraButton->show();
    restoreCameraButton->show();
    autoExposeButton->show();
    exposureBox->show();
    gainBox->show();
    renumberButton->show();
    // Only where the renumbering screen is there to open and the camera
    // family tells its serial numbers.
    renumberButton->setEnabled(!gMainScreenLinks.cameraRenumbering.isNull() && CameraFamilyTellsSerials());
    if (!factoryParamBox->value())
        return;
    for (QWidget* control : QList<QWidget*> { clarityBox, truthBox, gammaBox, speedBox, colorCameraBox,
             grayChannelBox, autoShadingBox, noLensBox, defectBox, spotBox, ignoreAreaBox, manualLocateBox,
             displayAllBox, whiteAreaBox, blackAreaBox, whiteNumberBox, similarityBox, distanceBox,
             externalTriggerBox, hMirrorBox, vMirrorBox })
        control->show();
}

// ---- Live adjustment of the current camera ----
//
// Every value the camera page changes goes into the edit block and at once
// onto the camera through the camera slot's setter, which reads the edit
// block while this screen is visible. Confirm makes the values live; a
// declined Confirm puts the live ones back on the cameras.

namespace {

constexpr int kRestoreQuestion = 527;
constexpr int kAutoExposeMs = 2000;
// What the camera's own automatic exposure aims at and may use.
constexpr int kAutoExposeTarget = 120;
constexpr double kAutoExposeMaxMicroseconds = 100000;

// Leaving the screen without Confirm (a latched alarm takes it away) must
// not leave unconfirmed values on the cameras: the live ones go back. A
// sub-screen opened from here (keepPage) keeps them for the way back, and
// after Confirm the blocks agree, so nothing is set then.
class PreviewGuard : public QObject {
public:
    PreviewGuard(WizardParaWidget* screen, ZuZeWizard* win)
        : QObject(screen)
        , screen_(screen)
        , win_(win)
    {
        screen->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == screen_ && event->type() == QEvent::Hide && !screen_->keepPage)
            PutLiveValuesBack();
        return false;
    }

private:
    void PutLiveValuesBack()
    {
        if (win_ == nullptr || gpWPara == nullptr || gpWParaBak == nullptr)
            return;
        const WizardPara& shown = *gpWParaBak;
        const WizardPara& live = *gpWPara;
        // The setters read the live block once the screen is hidden.
        const bool exposureMode
            = shown.auto_expose != live.auto_expose || shown.auto_shading != live.auto_shading;
        for (int c = 0; c < 8; ++c) {
            CammerWidget* w = win_->cammerWidget[c];
            if (w == nullptr)
                continue;
            if (exposureMode || shown.exposeTime[c] != live.exposeTime[c])
                w->SetExposeTime();
            if (shown.adjustPlus[c] != live.adjustPlus[c])
                w->SetAdjustPlus();
            if (shown.sharp[c] != live.sharp[c])
                w->SetSharp();
            if (shown.contrast[c] != live.contrast[c])
                w->SetContrast();
            if (shown.gamma[c] != live.gamma[c])
                w->SetGamma();
            if (shown.hMirror[c] != live.hMirror[c])
                w->SetHMirror();
            if (shown.vMirror[c] != live.vMirror[c])
                w->SetVMirror();
        }
    }

    WizardParaWidget* screen_;
    ZuZeWizard* win_;
};

} // namespace

void WizardParaWidget::ConnectCameraAdjustment()
{
    new PreviewGuard(this, win_);

    connect(exposureBox, &EditBox::valueChanged, this, &WizardParaWidget::SetExposeTime);
    connect(gainBox, &EditBox::valueChanged, this, &WizardParaWidget::SetAdjust);
    connect(clarityBox, &EditBox::valueChanged, this, &WizardParaWidget::SetSharp);
    connect(truthBox, &EditBox::valueChanged, this, &WizardParaWidget::SetContrast);
    connect(gammaBox, &EditBox::valueChanged, this, &WizardParaWidget::SetGamma);
    connect(hMirrorBox, &QCheckBox::clicked, this, &WizardParaWidget::SetHMirror);
    connect(vMirrorBox, &QCheckBox::clicked, this, &WizardParaWidget::SetVMirror);
    connect(autoShadingBox, &QCheckBox::stateChanged, this, &WizardParaWidget::SetAutoWDR);
    connect(switchCameraButton, &QPushButton::clicked, this, &WizardParaWidget::SlotChangeCamera);
    connect(autoExposeButton, &QPushButton::clicked, this, &WizardParaWidget::SlotAutoExposeTime);
    connect(restoreCameraButton, &QPushButton::clicked, this, &WizardParaWidget::SlotRestoreDefaultSettings);
    connect(renumberButton, &QPushButton::clicked, this, &WizardParaWidget::SlotTuneCamera);

    autoExposeTimer = new QTimer(this);
    autoExposeTimer->setSingleShot(true);
    autoExposeTimer->setInterval(kAutoExposeMs);
    connect(autoExposeTimer, &QTimer::timeout, this, &WizardParaWidget::SlotAutoExposeTimeTimeout);
}

namespace {

// The camera slot of camera c; null when there is none.
CammerWidget* CameraSlot(ZuZeWizard* win, int c)
{
    return win != nullptr && c >= 0 && c < 8 ? win->cammerWidget[c] : nullptr;
}

} // namespace

void WizardParaWidget::SetExposeTime(int value)
{
    if (gpWParaBak == nullptr || filling_)
        return;
    *CameraField(gpWParaBak->exposeTime) = value;
    if (CammerWidget* w = CameraSlot(win_, currentCamera))
        w->SetExposeTime();
}

void WizardParaWidget::SetAdjust(int value)
{
    if (gpWParaBak == nullptr || filling_)
        return;
    *CameraField(gpWParaBak->adjustPlus) = value;
    if (CammerWidget* w = CameraSlot(win_, currentCamera))
        w->SetAdjustPlus();
}

void WizardParaWidget::SetSharp(int value)
{
    if (gpWParaBak == nullptr || filling_)
        return;
    *CameraField(gpWParaBak->sharp) = value;
    if (CammerWidget* w = CameraSlot(win_, currentCamera))
        w->SetSharp();
}

void WizardParaWidget::SetContrast(int value)
{
    if (gpWParaBak == nullptr || filling_)
        return;
    *CameraField(gpWParaBak->contrast) = value;
    if (CammerWidget* w = CameraSlot(win_, currentCamera))
        w->SetContrast();
}

void WizardParaWidget::SetGamma(int value)
{
    if (gpWParaBak == nullptr || filling_)
        return;
    *CameraField(gpWParaBak->gamma) = value;
    if (CammerWidget* w = CameraSlot(win_, currentCamera))
        w->SetGamma();
}

void WizardParaWidget::SetHMirror()
{
    if (gpWParaBak == nullptr)
        return;
    *CameraField(gpWParaBak->hMirror) = hMirrorBox->value();
    if (CammerWidget* w = CameraSlot(win_, currentCamera))
        w->SetHMirror();
}

void WizardParaWidget::SetVMirror()
{
    if (gpWParaBak == nullptr)
        return;
    *CameraField(gpWParaBak->vMirror) = vMirrorBox->value();
    if (CammerWidget* w = CameraSlot(win_, currentCamera))
        w->SetVMirror();
}

void WizardParaWidget::SetAutoWDR(int state)
{
    if (gpWParaBak == nullptr || filling_)
        return;
    gpWParaBak->auto_shading = state != 0 ? 1 : 0;
    // Every slot: a slot without an open camera does nothing.
    for (int c = 0; c < 8; ++c) {
        if (CammerWidget* w = CameraSlot(win_, c))
            w->SetExposeTime();
    }
}

void WizardParaWidget::SetAutoExp(int value)
{
    if (gpWParaBak == nullptr)
        return;
    gpWParaBak->auto_expose = value;
    for (int c = 0; c < 8; ++c) {
        if (CammerWidget* w = CameraSlot(win_, c))
            w->SetExposeTime();
    }
}

void WizardParaWidget::LoadCameraBoxes(bool withSpeed)
{
    if (gpWParaBak == nullptr)
        return;
    WizardPara& p = *gpWParaBak;
    // Each box clamps its value and puts it on the camera (valueChanged).
    exposureBox->setValue(*CameraField(p.exposeTime));
    gainBox->setValue(*CameraField(p.adjustPlus));
    clarityBox->setValue(*CameraField(p.sharp));
    truthBox->setValue(*CameraField(p.contrast));
    gammaBox->setValue(*CameraField(p.gamma));
    if (withSpeed)
        speedBox->setValue(p.capture_speed);
    hMirrorBox->setValue(*CameraField(p.hMirror));
    vMirrorBox->setValue(*CameraField(p.vMirror));
    update();
}

void WizardParaWidget::SlotChangeCamera()
{
    // Nothing to switch to with one camera (or none).
    if (numCamera <= 1)
        return;
    currentCamera = currentCamera + 1 >= numCamera || currentCamera < 0 ? 0 : currentCamera + 1;
    if (win_ != nullptr) {
        win_->curCamera = currentCamera;
        win_->ChangeCammer();
    }
    // The camera has these values already.
    const QScopedValueRollback<bool> filling(filling_, true);
    LoadCameraBoxes(false);
}

void WizardParaWidget::SlotAutoExposeTime()
{
    autoExposeTimer->start();
    CammerWidget* w = CameraSlot(win_, currentCamera);
    if (gCameraID != kCameraMind || w == nullptr || !w->IsOpen())
        return;
    CameraSetAeState(w->mvCamera, 1);
    CameraSetAeTarget(w->mvCamera, kAutoExposeTarget);
    CameraSetAeExposureRange(w->mvCamera, 0, kAutoExposeMaxMicroseconds);
    CameraSetAntiFlick(w->mvCamera, 1);
}

void WizardParaWidget::SlotAutoExposeTimeTimeout()
{
    autoExposeTimer->stop();
    CammerWidget* w = CameraSlot(win_, currentCamera);
    if (gCameraID != kCameraMind || w == nullptr || !w->IsOpen() || gpWParaBak == nullptr)
        return;
    CameraSetAeState(w->mvCamera, 0);
    double microseconds = 0;
    int gain = 0;
    int gainMin = 0;
    int gainMax = 0;
    if (CameraGetExposureTime(w->mvCamera, &microseconds) != kMvOk
        || CameraGetAnalogGain(w->mvCamera, &gain) != kMvOk) {
        // The camera keeps what the boxes say.
        LOG(WARNING) << "settings: the automatic exposure of camera " << currentCamera + 1
                     << " could not be read back";
        LoadCameraBoxes(false);
        return;
    }
    *CameraField(gpWParaBak->exposeTime) = int(std::trunc(microseconds / 1000));
    // The gain box's 0..64 is spread over the camera's analog-gain range
    // (SetAdjustPlus); the camera's value goes back the same way.
    int gain64 = *CameraField(gpWParaBak->adjustPlus);
    if (CameraGetAeAnalogGainRange(w->mvCamera, &gainMin, &gainMax) == kMvOk && gainMax > gainMin)
        gain64 = int(std::lround((gain - gainMin) * 64.0 / (gainMax - gainMin)));
    *CameraField(gpWParaBak->adjustPlus) = gain64;
    // The boxes clamp (exposure 1..100 ms, gain 0..64) and apply.
    exposureBox->setValue(*CameraField(gpWParaBak->exposeTime));
    gainBox->setValue(*CameraField(gpWParaBak->adjustPlus));
    update();
}

void WizardParaWidget::SlotRestoreDefaultSettings()
{
    if (!AskYes(LanStr(kRestoreQuestion)))
        return;
    if (CammerWidget* w = CameraSlot(win_, currentCamera))
        w->RestoreDefaultSettings();
    LoadCameraBoxes(true);
}

void WizardParaWidget::SlotTuneCamera()
{
    QWidget* renumbering = gMainScreenLinks.cameraRenumbering;
    if (renumbering == nullptr) {
        LOG(WARNING) << "settings: there is no camera renumbering screen";
        return;
    }
    // Renumbering ends in a restart or back on the main screen: the settings
    // open anew on the first page, and the cameras go back to the live values.
    hide();
    renumbering->show();
    renumbering->raise();
}
