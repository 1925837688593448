// The annotated result pictures of a camera slot.

#include "camera/cammerwidget.h"

void CammerWidget::SaveFailImage(int d, int ok) { CycleCamera::SaveFailImage(d, ok); }
