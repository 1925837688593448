// The camera views in the main window: the cycle's list of cameras and the
// main screen's links to the views.

#include "inspection/mojuwizard.h"

#include "camera/cameraframe.h"
#include "camera/cammerwidget.h"
#include "inspection/mainscreenlinks.h"
#include "netlink/network.h"

void ZuZeWizard::LinkCameraViews()
{
    // Every slot the start-up counts is shown and detected, so it is a whole
    // view even when its camera did not open.
    for (int c = 0; c < qMin(numCamera, kCameraSlots); ++c) {
        if (cammerWidget[c])
            cammerWidget[c]->CompleteView();
    }
    cycleCameras.clear();
    for (int c = 0; c < kCameraSlots; ++c) {
        if (CammerWidget* v = View(c))
            cycleCameras.append(v);
    }

    MainScreenLinks& l = gMainScreenLinks;
    l.engineView = [this](int slot) -> EngineView* {
        CammerWidget* v = View(slot);
        return v ? &v->engine : nullptr;
    };
    l.setResampleMark = [this](int slot, int d) {
        if (CammerWidget* v = View(slot); v && d >= 0 && d < 8)
            v->owesTemplate[d] = true;
    };
    l.clearAlarmHandled = [this](int slot, int d) {
        if (CammerWidget* v = View(slot); v && d >= 0 && d < 8)
            v->alarmHandled[d] = false;
    };
    l.saveIgnorePoint = [this](int slot, int d) {
        CammerWidget* v = View(slot);
        return v == nullptr || v->SaveIgnorePoint(d);
    };
    l.showCavityBoxes = [this](int slot) {
        if (CammerWidget* v = View(slot)) {
            v->SetCheckBoxState(1);
            v->ShowHideCheckBox(true);
        }
    };
    l.autogenerationRegion = [this](int d) { AutogenerationRegion(d); };

    if (gpNet) {
        // The link may outlive the window.
        gpNet->sources.workingStore = [](int camera) -> const CammerSingleton* {
            CammerWidget* v = gpWin ? gpWin->View(camera) : nullptr;
            return v ? v->engine.workStore : nullptr;
        };
    }
}
