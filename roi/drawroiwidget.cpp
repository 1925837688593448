// The ROI editing panel: controls, pages, entering and leaving, camera and
// detection choice, the drawing tools, copy and delete.

#include "roi/drawroiwidget.h"

#include "inspection/mojuwizard.h"

DrawROIWidget::DrawROIWidget(ZuZeWizard* parent)
    : QWidget(parent)
    , win(parent)
{
}

void DrawROIWidget::Reset(bool) { }
void DrawROIWidget::Restart() { }
void DrawROIWidget::setSource(int) { }
void DrawROIWidget::ChangeDetectNum(int) { }
void DrawROIWidget::SlotChangePage() { }
void DrawROIWidget::SlotShowHide() { }
void DrawROIWidget::SlotChangeSource(int) { }
void DrawROIWidget::SlotChangeCamera(int) { }
void DrawROIWidget::SlotChangeDetect(int) { }
void DrawROIWidget::SlotChangeOp() { }
void DrawROIWidget::SlotDrawRect() { }
void DrawROIWidget::SlotDrawCircle() { }
void DrawROIWidget::SlotDrawPloygn() { }
void DrawROIWidget::SlotDrawHand() { }
void DrawROIWidget::SlotCopyArea() { }
void DrawROIWidget::SlotDeleteROI() { }
void DrawROIWidget::SlotDeleteAllROI() { }
void DrawROIWidget::SlotNoCheckCur() { }
void DrawROIWidget::SlotReCheck() { }
void DrawROIWidget::SlotHelp() { }
void DrawROIWidget::SlotAutoChange() { }
void DrawROIWidget::SlotTempLast() { }
void DrawROIWidget::SlotTempNext() { }
void DrawROIWidget::SlotTempDeleteCur() { }
void DrawROIWidget::SlotTempDeleteAll() { }
void DrawROIWidget::SlotShowHideAlarmPoint() { }
void DrawROIWidget::SlotIgnoreAlarmPoint() { }
void DrawROIWidget::SlotDeleteIgnorePoint() { }
void DrawROIWidget::SlotAddTemp() { }
void DrawROIWidget::SlotTimerAutoC() { }
