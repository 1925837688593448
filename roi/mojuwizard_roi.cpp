// The main window's part of the camera views and the ROI editor: creating
// the panel and linking it and the views to the main screen and the cycle.

#include "inspection/mojuwizard.h"

#include "camera/cammerwidget.h"
#include "camera/cameraframe.h"
#include "roi/drawroiwidget.h"

void ZuZeWizard::CreateRoiEditor()
{
    drawROIWidget = new DrawROIWidget(this);
    drawROIWidget->hide();
}

CammerWidget* ZuZeWizard::View(int c) const
{
    if (c < 0 || c >= 8 || c >= numCamera)
        return nullptr;
    CammerWidget* w = cammerWidget[c];
    return w && w->viewBuilt ? w : nullptr;
}
