// Drawing of a camera view.

#include "camera/cammerwidget.h"

void CammerWidget::paintEvent(QPaintEvent*) { }
void CammerWidget::TimerShowAlarm() { }
