// The links between the parts of this window: the main screen's to the
// detection cycle and the camera views, the cycle's to the screens and the
// camera-loss handling.

#include "inspection/mojuwizard.h"

#include "camera/cammerwidget.h"
#include "app/lanstr.h"
#include "camera/cameraloss.h"
#include "inspection/cyclecalls.h"
#include "inspection/indexbutton.h"
#include "inspection/iostatus.h"
#include "inspection/mainscreenlinks.h"
#include "widgets/colorbutton.h"

void ZuZeWizard::linkMainScreen()
{
    MainScreenLinks& l = gMainScreenLinks;
    l.stopDetect = [this] { StopDetect(); };
    l.viewState = [this] { return viewState; };
    l.setViewState = [this](int v) { viewState = v; };
    l.skipActive = [this] { return skipActive; };
    l.setSkipActive = [this](bool on) { skipActive = on; };
    l.setSkipCount = [this](int n) { skipCount = n; };
    l.setManualReq = [this](int d) { manualReq = d; };
    l.cycleInterval = [this] { return cycleInterval; };
    l.cameraView = [this](int slot) -> QWidget* {
        return slot >= 0 && slot < 8 ? cammerWidget[slot] : nullptr;
    };
}

void ZuZeWizard::linkCycle()
{
    CycleCalls& c = CycleLink();
    c.showAllCameras = [this] {
        curCamera = numCamera;
        ChangeCammer();
    };
    c.hideSideMenu = [this] {
        if (indexButton != nullptr)
            indexButton->hide();
    };
    c.checkPassword = [this] { return CheckPassword(); };
    c.setStartStopText = [this](int row) {
        if (indexButton != nullptr && indexButton->startStopButton != nullptr)
            indexButton->startStopButton->setText(LanStr(row));
    };
    c.setSkipText = [this](int row) {
        if (indexButton != nullptr && indexButton->skipButton != nullptr)
            indexButton->skipButton->setText(LanStr(row));
    };
    c.repaintIoPanel = [this] {
        if (ioStatusWidget != nullptr)
            ioStatusWidget->update();
    };
    c.repaintMain = [this] { update(); };
    c.cameraGone = [] { return gisLost != 0; };
    c.lossReported = [this] { return cameraLost.load(); };
    c.cameraCheck = [this](int slot) { CameraCheck(slot); };
    c.cameraRestart = [this] { CameraRestart(); };
}
