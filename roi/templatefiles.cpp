// Template and ignore-mask files of a camera view.

#include "camera/cammerwidget.h"

QString CammerWidget::TemplatePath(int, int, int) { return QString(); }
QString CammerWidget::IgnorePointPath(int, int) { return QString(); }
void CammerWidget::LoadTemplates(int) { }
void CammerWidget::LoadIgnorePoint() { }
void CammerWidget::SaveIgnorePoint(int) { }
void CammerWidget::SaveReTrainImage(int) { }
