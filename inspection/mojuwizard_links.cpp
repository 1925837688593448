// The main screen's links to the detection cycle and the camera views of
// this window.

#include "inspection/mojuwizard.h"

#include "camera/cammerwidget.h"
#include "inspection/mainscreenlinks.h"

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
