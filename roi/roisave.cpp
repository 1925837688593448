// Saving ROI edits with the change record, and the end button.

#include "roi/drawroiwidget.h"

void DrawROIWidget::SlotSaveData() { }
void DrawROIWidget::SlotReturn() { }
