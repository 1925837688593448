#pragma once
// The results of a camera's detection: what the detection engine writes and
// the camera view draws, and the per-ROI records collected for the network
// report of a detection cycle.

#include "detection/cammersingleton.h"

#include <QList>
#include <cstdint>
#include <cstring>

#include <opencv2/core.hpp>

// Boxes or edge points of one ROI, 100 entries of four integers.
// As a box list (every code but distance): entry 0 [0] is the number n of
// boxes (0..99), entries 1..n are boxes {x1, y1, x2, y2} in image pixels,
// right and bottom exclusive.
// As edge points (distance): entry 1 = {reference count, current count, -, -},
// entry 2 = {reference point 1 x, y, current point 1 x, y}, entry 3 = the same
// for point 2. Training writes the reference half, detection the current half.
struct RoiMark {
    static constexpr int kMaxBoxes = 99;
    int32_t v[100][4];

    RoiMark() { std::memset(v, 0, sizeof v); }
    int boxCount() const { return v[0][0]; }
    void setBoxCount(int n) { v[0][0] = n; }
    // Box i, 1-based.
    void setBox(int i, int x1, int y1, int x2, int y2)
    {
        v[i][0] = x1;
        v[i][1] = y1;
        v[i][2] = x2;
        v[i][3] = y2;
    }

    int referenceCount() const { return v[1][0]; }
    int currentCount() const { return v[1][1]; }
    cv::Point referencePoint(int k) const { return cv::Point(v[1 + k][0], v[1 + k][1]); } // k = 1, 2
    cv::Point currentPoint(int k) const { return cv::Point(v[1 + k][2], v[1 + k][3]); }
    void setReference(int n, cv::Point p1, cv::Point p2)
    {
        v[1][0] = n;
        v[2][0] = p1.x;
        v[2][1] = p1.y;
        v[3][0] = p2.x;
        v[3][1] = p2.y;
    }
    void setCurrent(int n, cv::Point p1, cv::Point p2)
    {
        v[1][1] = n;
        v[2][2] = p1.x;
        v[2][3] = p1.y;
        v[3][2] = p2.x;
        v[3][3] = p2.y;
    }
};

// The result fields of one camera. The camera view holds them; the detection
// (Run) and the live ROI test (RunTest) write them.
struct DetectResult {
    uint8_t detectOk = 1; // 1 while no ROI failed and no ROI was unusable
    uint8_t roiOk[kDetections][kMaxRois]; // 1 passed, 0 failed
    int32_t roiValue[kDetections][kMaxRois]; // measured value
    RoiMark roiMarks[kDetections][kMaxRois];
    cv::Mat alarmImage; // 8-bit, image size, non-zero = flagged pixel
    uint8_t testShown = 0; // the live test left pixels of the selected ROI
    // Per detection, the error of the first ROI the last run could not
    // measure, 0 when it measured all: the operation log hears of a change
    // only, not of every unusable ROI of every cycle.
    int32_t runError[kDetections];

    DetectResult()
    {
        std::memset(roiOk, 1, sizeof roiOk);
        std::memset(roiValue, 0, sizeof roiValue);
        std::memset(runError, 0, sizeof runError);
    }
};

// One ROI result of a detection, as the network report sends it.
struct param_roi {
    int32_t camera; // camera index, 0..7
    int32_t detection; // detection index
    int32_t roi; // ROI index
    int32_t algorithm; // function code
    int32_t value; // the value the verdict compared
    int32_t lower; // lower limit
    int32_t upper; // upper limit, -1 when the code has none
    int32_t ok; // the camera's OK flag after this ROI
};

// The ROI results of the current detection cycle: the detection appends, the
// verdict step sends and empties the list. GUI thread only.
extern QList<param_roi> g_listParamROI;

// What a detection reports beside its result: ROI records for the network
// report and operation-log texts. On the GUI thread they go straight to
// g_listParamROI and the operation log. A detection that runs on a worker
// thread of the cycle collects them in a DetectionReports while a
// DeferDetectionReports of that thread lives; the cycle hands them on, in
// camera order, after every camera is done.
struct DetectionReports {
    QList<param_roi> rois;
    QList<QString> records;
};

class DeferDetectionReports {
public:
    explicit DeferDetectionReports(DetectionReports* into);
    ~DeferDetectionReports();
    DeferDetectionReports(const DeferDetectionReports&) = delete;
    DeferDetectionReports& operator=(const DeferDetectionReports&) = delete;

    // The collection of the calling thread, null when none.
    static DetectionReports* current();

private:
    DetectionReports* previous_;
};

// Appends one ROI record to the collection of this thread, or to
// g_listParamROI.
void ReportRoi(const param_roi& roi);
