#pragma once
// The ROI store of one camera slot: for each of the eight detections up to 50
// regions of interest, each with a shape, a function code, three integer
// parameters and an NG output number, plus a count and sixteen cavity
// check-box values per detection. It persists itself in PARAM.db, one table
// "cammer%1" per camera slot (name, value), through the main window's PARAM.db
// connection ("dbIn") or a connection the caller names.
//
// Behaviour beyond the plain table format:
// - The table is created when it is missing (name TEXT, value TEXT).
// - Saving runs in one transaction and reports failure; a failed save rolls
//   back and leaves the table as it was.
// - A polygon keeps its vertices in a growable array; loading accepts
//   1..kMaxPolygonPoints vertices.
// - Counts are kept in 0..50 on saving as on loading, so a bad count can
//   never index past the ROI slots.

#include "platform/kolv_shapes.h"

#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <functional>

#include <opencv2/core.hpp>

// Function code of a ROI.
enum AlgorithmType {
    AlgDefect = 0,
    AlgSpot = 1,
    AlgIgnoreArea = 2,
    AlgPosition = 3,
    AlgBlackArea = 4,
    AlgWhiteArea = 5,
    AlgSimilarity = 6,
    AlgWhiteNumber = 7,
    AlgDirection = 8,
    AlgDistance = 9,
};

// Shape kind of a ROI; the ROI editor uses the same numbers for its tools.
enum RoiType {
    RoiRect = 1,
    RoiPolygon = 2,
    RoiCircle = 4,
};

constexpr int kDetections = 8;
constexpr int kMaxRois = 50;
constexpr int kCavities = 16;
constexpr int kMaxPolygonPoints = 8096;

// The working mask table of a camera view: one mask per ROI slot, the size
// of the ROI's image rectangle, 255 inside the shape.
using RoiMaskTable = cv::Mat[kDetections][kMaxRois];

class CammerSingleton {
public:
    explicit CammerSingleton(int cameraIndex);

    int32_t cameraIndex = 0;
    int32_t count[kDetections];
    int32_t min_size[kDetections][kMaxRois];
    int32_t sensibility[kDetections][kMaxRois];
    int32_t max_area[kDetections][kMaxRois];
    int32_t algorithm[kDetections][kMaxRois];
    ClustomRect rect[kDetections][kMaxRois];
    Circle circle[kDetections][kMaxRois];
    RePolygon polygon[kDetections][kMaxRois];
    int32_t roi_type[kDetections][kMaxRois];
    int32_t output_point[kMaxRois];
    int32_t detectParam[kDetections][kCavities];

    // "cammer%1" with the camera index.
    QString tableName() const;

    // Shows a text row in the shared message box; the camera view passes the
    // box. Without one the row's text goes to the debug log.
    using MessageBox = std::function<void(int row)>;

    // Reads the camera's table into the store and puts the mask of every ROI
    // loaded into roiMasks[d][j]. Returns false when the table can neither be
    // read nor created (the store is then left as it was).
    bool LoadDatafromFile(RoiMaskTable& roiMasks, const MessageBox& showMessage = MessageBox());
    bool LoadDatafromFile(QSqlDatabase db, RoiMaskTable& roiMasks, const MessageBox& showMessage = MessageBox());

    // Writes the whole store into the camera's table in one transaction and
    // then reports each detection's ROIs to the data-network link when it is
    // on, listening and connected. Returns false when the save failed.
    bool SaveDatatoFile();
    bool SaveDatatoFile(QSqlDatabase db);

    bool operator==(const CammerSingleton& o) const;
    bool operator!=(const CammerSingleton& o) const { return !(*this == o); }
    // Field by field as operator==, except the shapes' selected flag: the
    // selection is the editor's state and is never stored, so selecting a
    // ROI is no change of the store.
    bool SameRois(const CammerSingleton& o) const;

    // The value text of a detect row and of a ROI row, as stored.
    QString detectRowText(int d) const;
    QString roiRowText(int d, int j) const;

private:
    void setDefaultRoi(int d, int j, RoiMaskTable& roiMasks);
    bool ensureTable(QSqlDatabase& db) const;
};

// Two shapes hold the same geometry: every field but the selected flag.
bool SameShape(const ClustomRect& a, const ClustomRect& b);
bool SameShape(const Circle& a, const Circle& b);
bool SameShape(const RePolygon& a, const RePolygon& b);

// The main window's PARAM.db connection.
QSqlDatabase ParamDatabase();
