// The camera view's construction and its part in the detection cycle.

#include "camera/cammerwidget.h"

void CammerWidget::BuildView() { }
void CammerWidget::FinishView() { }
void CammerWidget::FreeView() { }
bool CammerWidget::ShowsLive() const { return true; }
void CammerWidget::RepaintView() { }
void CammerWidget::RepaintCountdown() { }
void CammerWidget::StartAlarmBlink(int) { }
