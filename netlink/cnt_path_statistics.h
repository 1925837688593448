#pragma once
// The link's own production statistics: totals since the last reset, the
// time lost to alarms and, per camera, detection and ROI, how often each ROI
// raised an NG. The record survives restarts as the JSON text of the
// statistics report in "./cnt_net/data/Statistics".
//
// Keys are checked: cameras and detections 0..7, ROIs 0..49. Entries of a
// file with other keys are skipped, so the tree never holds them.

#include <QMap>
#include <QString>

#include <cstdint>

struct cJSON;

struct CNT_Path_Statistics_Alarm {
    int32_t alarm_area_num = 0;
    QString alarm_algorithm_type = QStringLiteral("----");
    int32_t alarm_result = 0;
};

struct CNT_Path_Statistics_Detect {
    int32_t time = 0;
    int32_t ng_sum = 0;
    int32_t produce = 0;
    int32_t monitor_times = 0;
    int32_t ok_num = 0;
    int32_t ok_rate = 0;
    int32_t not_ok_num = 0;
    int32_t not_ok_rate = 0;
    QMap<int, CNT_Path_Statistics_Alarm> alarms; // by ROI index
};

struct CNT_Path_Statistics_Camera {
    QString camera_id = QStringLiteral("1");
    int32_t disalarm_timeout_time = 0;
    int32_t last_monitor_period = 0;
    int32_t now_monitor_period = 0;
    int32_t average_monitor_period = 0;
    QMap<int, CNT_Path_Statistics_Detect> detections; // by detection index
};

class CNT_Path_Statistics {
public:
    static constexpr int kCameras = 8;
    static constexpr int kDetections = 8;
    static constexpr int kRois = 50;

    // Valid, with the defaults; counting begins at nowUtc.
    explicit CNT_Path_Statistics(qint64 nowUtc = 0);

    bool valid = true;
    QString product_name;
    QString product_serial;
    int32_t products_num = 0;
    qint64 start_utc = 0;
    qint64 real_produce = 0;
    qint64 utc_watch_total = 0;
    qint64 total_stop_alarm_timelen = 0;
    int32_t watch_count_total = 0;
    int32_t ng_count_total = 0;
    int32_t ng_notification_rate = 0;
    qint64 watch_circle = 0;
    QMap<int, CNT_Path_Statistics_Camera> cameras; // by camera index

    // Back to the defaults, counting from nowUtc, with no camera entries.
    void Reset(qint64 nowUtc);
    // Counts one NG verdict of one ROI. False (nothing counted) for an index
    // out of range.
    bool AddNg(int camera, int detect, int roi);
    // Reads the members of a parsed file in their order, storing each as it
    // comes. Returns valid: false when a top-level member was missing.
    bool Load(const cJSON* root);
    // The report object (which is also the file's content).
    cJSON* ToJson(const QString& deviceId, int state, qint64 utc, const QString& ngImage) const;

    static QString FilePath();
    // Replaces the file with the given bytes; false (with "open: ..." on the
    // standard error stream) when it cannot be written.
    static bool SaveToFile(const char* data, int length);
};
