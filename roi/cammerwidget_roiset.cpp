// ROI set operations of a camera view: new polygons, deletion, copies,
// mirroring between detections and the mask tables.

#include "camera/cammerwidget.h"

void CammerWidget::SavePolygon() { }
void CammerWidget::DeleteROI(int) { }
void CammerWidget::SlotCopyArea(QPoint) { }
void CammerWidget::CopyPara() { }
void CammerWidget::BackMask() { }
void CammerWidget::RestorMask() { }
void CammerWidget::BeginIgnoreEdits() { }
int CammerWidget::CommitIgnoreEdits() { return 0; }
const cv::Mat& CammerWidget::ShownIgnorePoints(int d) const
{
    return editIgnorePoints[d].empty() ? engine.ignorePoints[d] : editIgnorePoints[d];
}
