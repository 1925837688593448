// The operator commands of the main window, reached from the side menu.
// Every command runs on the GUI thread; the boxes it asks run nested event
// loops in which the detection cycle goes on, so the commands that can be
// overtaken by an alarm or a screen look again after their question.

#include "inspection/mojuwizard.h"

#include "app/lanstr.h"
#include "app/processstart.h"
#include "app/wizardpara.h"
#include "camera/cameraprobe.h"
#include "camera/cammerwidget.h"
#include "detection/engineview.h"
#include "inspection/controlport.h"
#include "inspection/indexbutton.h"
#include "inspection/iostatus.h"
#include "inspection/ledlamps.h"
#include "inspection/mainscreenlinks.h"
#include "inspection/startuphooks.h"
#include "netlink/network.h"
#include "settings/widgetchangecamera.h"
#include "widgets/choosebox.h"
#include "widgets/colorbutton.h"
#include "widgets/passwordbox.h"
#include "widgets/warnbox.h"

#include <QImage>

#include <cstring>

namespace {

// viewState while an alarm is latched, and while the ROI editor is open.
constexpr int kViewAlarm = 2;
constexpr int kViewEditing = 3;
// runState while resampling and while stopped.
constexpr int kRunTraining = 2;
constexpr int kRunStopped = 3;

MainScreenLinks& Links()
{
    return gMainScreenLinks;
}

bool AlarmLatched()
{
    return Links().ViewState() == kViewAlarm;
}

// The stop command's own password, asked when stopping is protected while
// the panel's password protection is off; it grants nothing to the panel.
bool StopPasswordGiven()
{
    static PasswordDialog* dialog = nullptr;
    if (dialog == nullptr)
        dialog = new PasswordDialog(nullptr);
    return dialog->exec() == 1 && dialog->level != AccessUnlogged;
}

} // namespace

bool ZuZeWizard::screensCover(bool withSetB) const
{
    const MainScreenLinks& l = Links();
    if (MainScreenLinks::Shown(l.settingsScreen) || MainScreenLinks::Shown(l.roiEditor))
        return true;
    if (!withSetB)
        return false;
    return MainScreenLinks::Shown(l.cameraRenumbering) || MainScreenLinks::Shown(l.customIONames)
        || MainScreenLinks::Shown(l.cavityNames);
}

int ZuZeWizard::CommandCamera() const
{
    // While the grid is shown curCamera is numCamera, one past the last
    // camera: the commands then work on camera 0.
    return (curCamera >= 0 && curCamera < numCamera && curCamera < 8) ? curCamera : 0;
}

void ZuZeWizard::startDetectManually()
{
    StartDetect();
    if (gpWPara->is_cut_ontime && gpWPara->mold_pulse > 0 && gpControlIO != nullptr) {
        gpControlIO->IOSetOut(kOutClamp, 1);
        gpControlIO->IOFlashOut();
    }
}

void ZuZeWizard::reportRunState()
{
    update();
    if (gpWPara->cnt_net_enable && gpNet != nullptr && gpNet->isReady() && gpNet->isClientConnected()) {
        gpNet->CNT_SendManualStop();
        gpNet->CNT_SendStatistics(QStringLiteral("null"));
    }
}

void ZuZeWizard::SlotStartStop()
{
    if (screensCover(false))
        return;
    // A latched alarm holds the machine; detection restarts only when the
    // alarm is cleared, never from here.
    if (AlarmLatched())
        return;

    if (runState == kRunStopped) {
        startDetectManually();
        InsertRecord(LanStr(142));
        LEDOnOff(kLampStopped, 1);
        reportRunState();
        return;
    }

    if (gpWPara->stop_pass_protect && !gpWPara->isPswUsed) {
        if (!StopPasswordGiven())
            return;
    } else if (CheckPassword() == AccessUnlogged) {
        return;
    }
    // An alarm that latched while the boxes waited is one the operator has
    // not seen: it holds the machine, and the Stop is not taken.
    if (!AskYes(LanStr(140)) || screensCover(false) || AlarmLatched())
        return;
    Links().stopDetect();
    InsertRecord(LanStr(141));
    LEDOnOff(kLampStopped, 0);
    reportRunState();
}

void ZuZeWizard::SlotReTrain()
{
    if (screensCover(true))
        return;
    if (CheckPassword() == AccessUnlogged)
        return;
    if (!AskYes(LanStr(137)))
        return;
    if (screensCover(false) || AlarmLatched())
        return;
    StartResampling();
}

void ZuZeWizard::StartResampling()
{
    MainScreenLinks& l = Links();
    l.setViewState(0);
    const int cameras = qMin(numCamera, 8);
    for (int c = 0; c < cameras; ++c) {
        EngineView* view = l.Engine(c);
        if (view == nullptr)
            continue;
        view->result.detectOk = 1;
        for (int d = 0; d < gDNum && d < kDetections; ++d)
            std::memset(view->result.roiOk[d], 1, sizeof view->result.roiOk[d]);
    }
    if (runState == kRunStopped) {
        startDetectManually();
        LEDOnOff(kLampStopped, 1);
    }
    runState = kRunTraining;
    l.deleteAllTemplates();
    QString unsaved; // the first ignore mask that was not written
    for (int c = 0; c < cameras; ++c) {
        EngineView* view = l.Engine(c);
        for (int d = 0; d < gDNum && d < kDetections; ++d) {
            if (gpWPara->detect_enable[d])
                l.setResampleMark(c, d);
            if (view != nullptr && !view->ignorePoints[d].empty())
                view->ignorePoints[d].setTo(0);
            if (!l.saveIgnorePoint(c, d) && unsaved.isEmpty())
                unsaved = CammerWidget::IgnorePointPath(c, d);
        }
    }
    // The cleared masks are in use; the file left behind would bring the
    // old ignored points back at the next start.
    if (!unsaved.isEmpty())
        ShowWarning(LanStr(1130).arg(unsaved));
    InsertRecord(LanStr(139));
    SaveSN(0);
    update();
}

void ZuZeWizard::SlotStartSkipDetect()
{
    if (!gpWPara->skip_detect)
        return;
    // Toggling restarts detection, which would free a clamp held by an alarm.
    if (AlarmLatched())
        return;
    MainScreenLinks& l = Links();
    const bool skipping = l.SkipActive();
    // The number is shown where the language's text has a place for it.
    QString question = LanStr(skipping ? 578 : 574);
    if (question.contains(QLatin1String("%1")))
        question = question.arg(gpWPara->skip_detect_times);
    if (!AskYes(question) || AlarmLatched())
        return;
    if (indexButton != nullptr)
        indexButton->skipButton->setText(LanStr(skipping ? 573 : 576));
    l.setSkipActive(!skipping);
    l.stopDetect();
    StartDetect();
    l.setSkipCount(0);
    update();
}

void ZuZeWizard::SlotSystemPara()
{
    // The camera renumbering has no button of its own to leave by: this one
    // takes the operator back to the settings it was opened from.
    if (widgetChangeCamera != nullptr && MainScreenLinks::Shown(Links().cameraRenumbering)
        && !screensCover(false)) {
        if (indexButton != nullptr)
            indexButton->SlotShowHideTimeout();
        widgetChangeCamera->Leave();
        return;
    }
    if (screensCover(true))
        return;
    // A master login does not carry over into the settings.
    if (accessLevel == AccessMaster)
        accessLevel = gpWPara->isPswUsed ? AccessUser : AccessUnlogged;
    if (CheckPassword() == AccessUnlogged || AlarmLatched())
        return;
    *gpWParaBak = *gpWPara;
    if (gpNet != nullptr)
        gpNet->editNetCard = gpNet->curNetCard;
    if (indexButton != nullptr)
        indexButton->SlotShowHideTimeout();
    if (Links().settingsScreen)
        Links().settingsScreen->show();
}

void ZuZeWizard::SlotAdjustArea()
{
    MainScreenLinks& l = Links();
    if (screensCover(true) || AlarmLatched())
        return;
    if (CheckPassword() == AccessUnlogged)
        return;
    l.setViewState(kViewEditing);
    if (indexButton != nullptr)
        indexButton->SlotShowHideTimeout();
    if (ioStatusWidget != nullptr)
        ioStatusWidget->hide();
    const int detection = l.resetRoiEditor();

    const int camera = CommandCamera();
    EngineView* view = l.Engine(camera);
    const bool noRoi = view != nullptr && view->editStore != nullptr && detection >= 0
        && detection < kDetections && view->editStore->count[detection] == 0;
    if (noRoi && gpWPara->auto_gen_area) {
        if (AskYes(LanStr(354)) && !MainScreenLinks::Shown(l.settingsScreen) && !AlarmLatched())
            l.autogenerationRegion(detection);
    }
    if (gpWPara->show_mold_no)
        l.showCavityBoxes(camera);
}

void ZuZeWizard::SlotManualTrig0()
{
    SlotManualTrig(0);
}

void ZuZeWizard::SlotManualTrig1()
{
    SlotManualTrig(1);
}

void ZuZeWizard::SlotMuliManualTrig()
{
    // An empty detection choice triggers nothing.
    const int detection = indexButton != nullptr ? indexButton->CurChooseTrig() : -1;
    if (detection >= 0)
        SlotManualTrig(detection);
}

void ZuZeWizard::SlotManualTrig(int detection)
{
    if (screensCover(false))
        return;
    if (detection == 0 && !gpWPara->enable_prod_detect) {
        ShowWarning(LanStr(145));
    }
    MainScreenLinks& l = Links();
    l.setManualReq(detection);
    const int cameras = qMin(numCamera, 8);
    for (int c = 0; c < cameras; ++c) {
        for (int d = 0; d < gDNum && d < kDetections; ++d) {
            l.clearAlarmHandled(c, d);
        }
    }
    if (gCameraID == kCameraNone)
        loadDemoFrame();
}

void ZuZeWizard::loadDemoFrame()
{
    // Without cameras the snapshots judge the three pictures of the first
    // camera's first detection folder in turn.
    const QString file = QStringLiteral("cammer11/template%1.bmp").arg(snapshotPicture);
    snapshotPicture = (snapshotPicture + 1) % 3;

    QImage picture(file);
    if (picture.isNull() || picture.width() != gImageW || picture.height() != gImageH)
        return;
    EngineView* view = gMainScreenLinks.Engine(CommandCamera());
    if (view == nullptr || view->frameWork.cols != gImageW || view->frameWork.rows != gImageH)
        return;
    // The frame is grey, or 32-bit with colour processing; a picture's rows
    // are padded to whole words, so it is converted and copied row by row.
    const bool colour = view->frameWork.type() == CV_8UC4;
    if (!colour && view->frameWork.type() != CV_8UC1)
        return;
    const QImage frame = picture.convertToFormat(colour ? QImage::Format_RGB32 : QImage::Format_Grayscale8);
    const size_t rowBytes = size_t(gImageW) * (colour ? 4 : 1);
    for (int y = 0; y < gImageH; ++y)
        std::memcpy(view->frameWork.ptr(y), frame.constScanLine(y), rowBytes);
}
