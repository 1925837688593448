// Touch editing of ROIs on a camera view.

#include "camera/cammerwidget.h"

#include <QMouseEvent>

void CammerWidget::mousePressEvent(QMouseEvent* e) { QWidget::mousePressEvent(e); }
void CammerWidget::mouseReleaseEvent(QMouseEvent* e) { QWidget::mouseReleaseEvent(e); }
void CammerWidget::mouseDoubleClickEvent(QMouseEvent* e) { QWidget::mouseDoubleClickEvent(e); }
void CammerWidget::mouseMoveEvent(QMouseEvent* e) { QWidget::mouseMoveEvent(e); }
void CammerWidget::MUpdateXYV(int, int) { }
bool CammerWidget::PtInRegion(const QPoint&) { return false; }
bool CammerWidget::PtInRect(const QPoint&) { return false; }
bool CammerWidget::PtInRectMove(const QPoint&) { return false; }
bool CammerWidget::GetSelectedRect() { return false; }
void CammerWidget::DeselectROI() { }
void CammerWidget::SlotSize(int) { }
void CammerWidget::SlotMove(int, int) { }
void CammerWidget::SlotNextROI() { }
void CammerWidget::SlotChangeObject() { }
void CammerWidget::SlotAdd10() { }
void CammerWidget::SlotAdd1() { }
void CammerWidget::SlotSub1() { }
void CammerWidget::SlotSub10() { }
void CammerWidget::SlotMoveT() { }
void CammerWidget::SlotMoveB() { }
void CammerWidget::SlotMoveL() { }
void CammerWidget::SlotMoveR() { }
void CammerWidget::SlotMoveAll() { }
