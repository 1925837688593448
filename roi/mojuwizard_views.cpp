// The camera views in the main window: the cycle's list of cameras and the
// main screen's links to the views.

#include "inspection/mojuwizard.h"

#include "camera/cammerwidget.h"

void ZuZeWizard::LinkCameraViews() { }
