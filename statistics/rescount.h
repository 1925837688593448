#pragma once
// The records of the result statistics: hourly OK and NG counts of one
// production day with their shift sums, per detection, per camera and over
// all cameras. Plain values; their lists are implicitly shared, so copies are
// cheap.

#include <QList>
#include <QString>

#include <cstdint>

constexpr int kResHours = 24;
constexpr int kResCameras = 8; // camera records; index 8 addresses the all-camera part
constexpr int kResDetections = 8; // detection records; index 8 addresses a part's own total

// The shifts of a production day.
enum ShiftType {
    MorningShift = 0, // hours 8 to 19
    NightShift = 1, // hours 20 to 23, then 0 to 7
    WholeDay = 2, // all 24 hours
};

// One pair of sums: the NG count first, then the OK count.
struct sCount {
    int32_t ng = 0;
    int32_t ok = 0;
};

// One detection of one camera for one production day.
struct CountDetect {
    QList<int32_t> okCount; // element h: OK results of clock hour h
    QList<int32_t> ngCount; // element h: NG results of clock hour h
    sCount morning; // hours 8 to 19
    sCount night; // hours 0 to 7 and 20 to 23
    sCount day; // all hours
};

// A camera: its own fields hold the total over its detections.
struct CountCamera : CountDetect {
    QList<CountDetect> detects; // one per detection index 0 to 7
};

// All cameras: its own fields are the grand total, its detection records the
// total of each detection index over all cameras.
struct CountAllCamera : CountCamera {
    QList<CountCamera> cameras; // one per camera index 0 to 7
};

// Zeroed records: lists of 24 zeros, sums 0, eight zeroed sub-records.
void initStuCount(sCount& count);
void initStuCountDetect(CountDetect& count);
void initStuCountCamera(CountCamera& count);
void initStuCountAllCamera(CountAllCamera& count);

// The record of (camera, detection): camera 8 is the all-camera part,
// detection 8 the part's own total. Null when either is outside 0 to 8.
CountDetect* CountRecord(CountAllCamera& all, int camera, int detection);
const CountDetect* CountRecord(const CountAllCamera& all, int camera, int detection);

// Sums of one record from its hourly lists.
void clcCount(CountDetect& count);
// A camera: the sums of its detections, its hourly lists as the per-hour sum
// of its detections, then its own sums.
void clcCount(CountCamera& camera);
void updateCountAllDetect(CountCamera& camera);
// The hourly lists of all-camera detection record d as the sum of detection
// d over the camera records.
void updateCountAllCamera(CountAllCamera& all, int detection);
// Every sum and total of a whole record.
void clcCount(CountAllCamera& all);

// The hourly counts of a shift: hours 8 to 19 (morning), 20 to 23 then 0 to
// 7 (night), 0 to 23 (whole day); any other shift gives an empty list.
QList<int> ShiftHours(int shift);

// The hourly counts of a row text of the statistics database: up to 24
// blank-separated counts, hour 0 first; missing hours are 0, anything after
// the 24th count or after a word that is no number is ignored.
QList<int32_t> ParseHours(const QString& text);
