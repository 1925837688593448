#pragma once
// The operation-log records of a saved ROI edit: one remark per added,
// deleted or changed ROI of a camera, in the current language.

#include <QStringList>

class CammerSingleton;

// The remarks for the edit of camera `camera` (0-based) from the store `old`
// to the store `now`, detection by detection (below gDNum) and ROI by ROI.
// A ROI whose geometry and compared parameters are unchanged gives none,
// also when only its function code changed.
QStringList RoiChangeRecords(const CammerSingleton& old, const CammerSingleton& now, int camera);

// A ROI of the store named in the records: its shape name, its function name
// and the description of a newly added ROI by its function code.
QString RoiShapeName(int roiType);
QString RoiFunctionName(int code);
QString RoiAddedDescription(const CammerSingleton& store, int d, int i);
