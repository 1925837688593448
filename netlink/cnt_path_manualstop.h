#pragma once
// The link's record of the operator's stops of detection, kept across
// restarts in "./cnt_net/data/ManualStop", and the reminder record with its
// list file "./cnt_net/data/Remind".

#include <QString>

#include <cstdint>

struct cJSON;

class CNT_Path_ManualStop {
public:
    CNT_Path_ManualStop();

    bool valid = true;
    qint64 utc = 0; // UTC milliseconds of the last stop
    // While stopped "hh:mm---:--", after the restart "hh:mm-hh:mm" (local).
    QString stop_check_timeslot;
    int32_t stop_check_timelen = 0; // whole minutes stopped, all stops together
    int32_t timeout_time = 0;
    QString operator_id;
    QString disalarm_operator_id;
    QString stop_check_reason;

    // Back to the defaults.
    void Reset();
    // Whether a stop is open (stopped and not yet restarted).
    bool StopOpen() const { return stop_check_timeslot.contains(QLatin1String("--:--")); }
    // Detection was stopped at nowUtc: opens a slot.
    void Stopped(qint64 nowUtc);
    // Detection was restarted at nowUtc: closes an open slot and adds its
    // whole minutes (never fewer than none, even when the clock went back).
    void Restarted(qint64 nowUtc);
    // Reads the members of a parsed file in their order, storing each as it
    // comes; false (valid false) at the first missing one.
    bool Load(const cJSON* root);
    cJSON* ToJson(const QString& deviceId, int state) const;

    static qint64 DefaultUtc();
    static QString FilePath();
    static bool SaveToFile(const char* data, int length);
};

class CNT_Path_Remind {
public:
    qint64 utc = 1520307723012;
    qint64 notification_utc = 1520307874012;
    qint64 duration = 3600000; // one hour
    QString description = QStringLiteral("maintenance_vok");
    QString operator_id = QStringLiteral("0000");

    cJSON* ToJson(const QString& deviceId) const;

    static QString FilePath();
    // Appends the reminder object in json to the file's "remind" list (a new
    // list when the file is missing or not such an object).
    static bool SaveToFile(const char* json, int length);
};
