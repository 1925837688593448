// The main window's automatic ROI generation on the current camera.

#include "inspection/mojuwizard.h"

#include "camera/cammerwidget.h"
#include "detection/autogeneration.h"

void ZuZeWizard::AutogenerationRegion(int d)
{
    CammerWidget* view = View(curCamera);
    if (view == nullptr || d < 0 || d >= kDetections)
        return;
    if (!GenerateAutoRoi(view->engine, d))
        return;
    drawTool = 0;
    view->engine.selectedRoi = -1;
    view->update();
}
