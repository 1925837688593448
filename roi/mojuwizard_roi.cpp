// The main window's part of the camera views and the ROI editor: creating
// the panel and linking it and the views to the main screen and the cycle.

#include "inspection/mojuwizard.h"

#include "camera/cameraframe.h"
#include "camera/cammerwidget.h"
#include "inspection/cyclecalls.h"
#include "inspection/mainscreenlinks.h"
#include "roi/drawroiwidget.h"
#include "roi/editorstate.h"

void ZuZeWizard::CreateRoiEditor()
{
    drawROIWidget = new DrawROIWidget(this);
    drawROIWidget->hide();

    DrawROIWidget* panel = drawROIWidget;
    gMainScreenLinks.roiEditor = panel;
    gMainScreenLinks.resetRoiEditor = [this, panel] {
        panel->Reset(false);
        return editDetect;
    };
    CycleCalls& calls = CycleLink();
    calls.roiReset = [panel](bool page) { panel->Reset(page); };
    calls.roiRestart = [panel] { panel->Restart(); };
    // The machine's reset of a latched alarm presses the panel's re-detect
    // command.
    calls.roiRedetect = [panel] { panel->SlotReCheck(); };
    calls.fromTrain = [] { return gFromTrain; };
    calls.setFromTrain = [](bool on) { gFromTrain = on; };
}

CammerWidget* ZuZeWizard::View(int c) const
{
    if (c < 0 || c >= 8 || c >= numCamera)
        return nullptr;
    CammerWidget* w = cammerWidget[c];
    return w && w->viewBuilt ? w : nullptr;
}
