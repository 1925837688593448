#include "detection/detectresult.h"

QList<param_roi> g_listParamROI;

namespace {
thread_local DetectionReports* tReports = nullptr;
}

DeferDetectionReports::DeferDetectionReports(DetectionReports* into)
    : previous_(tReports)
{
    tReports = into;
}

DeferDetectionReports::~DeferDetectionReports()
{
    tReports = previous_;
}

DetectionReports* DeferDetectionReports::current()
{
    return tReports;
}

void ReportRoi(const param_roi& roi)
{
    if (DetectionReports* reports = tReports)
        reports->rois.append(roi);
    else
        g_listParamROI.append(roi);
}
