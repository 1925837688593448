#include "netlink/cnt_path_statistics.h"

#include "netlink/network.h"
#include "netlink/recordfile.h"

#include <cjson/cJSON.h>

namespace {

void AddNumber(cJSON* object, const char* name, qint64 value)
{
    CNT_Net::ccJSON_AddItemToObject(object, name, value);
}

void AddText(cJSON* object, const char* name, const QString& value)
{
    CNT_Net::ccJSON_AddItemToObject(object, name, value);
}

bool InRange(int value, int count)
{
    return value >= 0 && value < count;
}

// One element of a detection's "alarm" list; false at a missing member.
bool ReadAlarm(const cJSON* item, int* key, CNT_Path_Statistics_Alarm* alarm)
{
    using namespace RecordFile;
    if (!GetInt(item, "alarm_area_num", &alarm->alarm_area_num)
        || !GetText(item, "alarm_algorithm_type", &alarm->alarm_algorithm_type)
        || !GetInt(item, "alarm_result", &alarm->alarm_result))
        return false;
    *key = alarm->alarm_area_num - 1;
    return true;
}

// One element of a camera's "ng_monitors" list; false at a missing value.
bool ReadDetect(const cJSON* item, int* key, CNT_Path_Statistics_Detect* detect)
{
    using namespace RecordFile;
    if (!GetInt(item, "time", &detect->time) || !GetInt(item, "ng_sum", &detect->ng_sum)
        || !GetInt(item, "produce", &detect->produce)
        || !GetInt(item, "monitor_times", &detect->monitor_times) || !GetInt(item, "ok_num", &detect->ok_num)
        || !GetInt(item, "ok_rate", &detect->ok_rate) || !GetInt(item, "not_ok_num", &detect->not_ok_num)
        || !GetInt(item, "not_ok_rate", &detect->not_ok_rate))
        return false;
    *key = detect->time - 1;
    const cJSON* alarms = cJSON_GetObjectItemCaseSensitive(item, "alarm");
    const cJSON* element = nullptr;
    cJSON_ArrayForEach(element, (cJSON_IsArray(alarms) ? alarms : nullptr))
    {
        int roi = -1;
        CNT_Path_Statistics_Alarm alarm;
        if (!ReadAlarm(element, &roi, &alarm))
            break;
        if (InRange(roi, CNT_Path_Statistics::kRois))
            detect->alarms.insert(roi, alarm);
    }
    return true;
}

} // namespace

CNT_Path_Statistics::CNT_Path_Statistics(qint64 nowUtc)
{
    Reset(nowUtc);
}

void CNT_Path_Statistics::Reset(qint64 nowUtc)
{
    product_name = QStringLiteral("no set");
    product_serial = QStringLiteral("1");
    products_num = 10000;
    start_utc = nowUtc;
    real_produce = 0;
    utc_watch_total = 0;
    total_stop_alarm_timelen = 0;
    watch_count_total = 0;
    ng_count_total = 0;
    ng_notification_rate = 0;
    watch_circle = 0;
    cameras.clear();
}

bool CNT_Path_Statistics::AddNg(int camera, int detect, int roi)
{
    if (!InRange(camera, kCameras) || !InRange(detect, kDetections) || !InRange(roi, kRois))
        return false;
    auto c = cameras.find(camera);
    if (c == cameras.end()) {
        CNT_Path_Statistics_Camera entry;
        entry.camera_id = QString::number(camera + 1);
        c = cameras.insert(camera, entry);
    }
    auto d = c->detections.find(detect);
    if (d == c->detections.end()) {
        CNT_Path_Statistics_Detect entry;
        entry.time = detect + 1;
        d = c->detections.insert(detect, entry);
    }
    auto a = d->alarms.find(roi);
    if (a == d->alarms.end()) {
        CNT_Path_Statistics_Alarm entry;
        entry.alarm_area_num = roi + 1;
        entry.alarm_result = 1;
        d->alarms.insert(roi, entry);
    } else {
        ++a->alarm_result;
    }
    return true;
}

bool CNT_Path_Statistics::Load(const cJSON* root)
{
    using namespace RecordFile;
    valid = false;
    if (!GetText(root, "product_name", &product_name) || !GetText(root, "product_serial", &product_serial)
        || !GetInt(root, "products_num", &products_num) || !GetInt64(root, "start_utc", &start_utc)
        || !GetInt64(root, "real_produce", &real_produce)
        || !GetInt64(root, "utc_watch_total", &utc_watch_total)
        || !GetInt64(root, "total_stop_alarm_timelen", &total_stop_alarm_timelen)
        || !GetInt(root, "watch_count_total", &watch_count_total)
        || !GetInt(root, "ng_count_total", &ng_count_total)
        || !GetInt(root, "ng_notification_rate", &ng_notification_rate)
        || !GetInt64(root, "watch_circle", &watch_circle))
        return false;

    // The monitor always writes the camera lists; missing ones read as empty.
    const cJSON* camera = cJSON_GetObjectItemCaseSensitive(root, "camera");
    const cJSON* list = cJSON_IsObject(camera) ? cJSON_GetObjectItemCaseSensitive(camera, "ng") : nullptr;
    const cJSON* element = nullptr;
    cJSON_ArrayForEach(element, (cJSON_IsArray(list) ? list : nullptr))
    {
        QString id;
        bool numeric = false;
        const int key = GetText(element, "camera_id", &id) ? id.toInt(&numeric) - 1 : -1;
        CNT_Path_Statistics_Camera entry;
        if (!GetInt(element, "disalarm_timeout_time", &entry.disalarm_timeout_time)
            || !GetInt(element, "last_monitor_period", &entry.last_monitor_period)
            || !GetInt(element, "now_monitor_period", &entry.now_monitor_period)
            || !GetInt(element, "average_monitor_period", &entry.average_monitor_period))
            break;
        const cJSON* monitors = cJSON_GetObjectItemCaseSensitive(element, "ng_monitors");
        const cJSON* item = nullptr;
        cJSON_ArrayForEach(item, (cJSON_IsArray(monitors) ? monitors : nullptr))
        {
            int detect = -1;
            CNT_Path_Statistics_Detect d;
            if (!ReadDetect(item, &detect, &d))
                break;
            if (InRange(detect, kDetections))
                entry.detections.insert(detect, d);
        }
        if (numeric && InRange(key, kCameras)) {
            entry.camera_id = QString::number(key + 1);
            cameras.insert(key, entry);
        }
    }
    valid = true;
    return true;
}

cJSON* CNT_Path_Statistics::ToJson(
    const QString& deviceId, int state, qint64 utc, const QString& ngImage) const
{
    cJSON* root = cJSON_CreateObject();
    AddText(root, "device_id", deviceId);
    AddNumber(root, "state", state);
    AddText(root, "product_name", product_name);
    AddText(root, "product_serial", product_serial);
    AddNumber(root, "products_num", products_num);
    AddNumber(root, "start_utc", start_utc);
    AddNumber(root, "real_produce", real_produce);
    AddNumber(root, "utc_watch_total", utc_watch_total);
    AddNumber(root, "total_stop_alarm_timelen", total_stop_alarm_timelen);
    AddNumber(root, "watch_count_total", watch_count_total);
    AddNumber(root, "ng_count_total", ng_count_total);
    AddNumber(root, "ng_notification_rate", ng_notification_rate);
    AddNumber(root, "watch_circle", watch_circle);
    AddNumber(root, "utc", utc);
    AddText(root, "ng_image", ngImage);

    cJSON* camera = cJSON_CreateObject();
    cJSON* ng = cJSON_CreateArray();
    for (auto c = cameras.cbegin(); c != cameras.cend(); ++c) {
        cJSON* cam = cJSON_CreateObject();
        AddText(cam, "camera_id", QString::number(c.key() + 1));
        AddNumber(cam, "disalarm_timeout_time", c->disalarm_timeout_time);
        AddNumber(cam, "last_monitor_period", c->last_monitor_period);
        AddNumber(cam, "now_monitor_period", c->now_monitor_period);
        AddNumber(cam, "average_monitor_period", c->average_monitor_period);
        cJSON* monitors = cJSON_CreateArray();
        for (const CNT_Path_Statistics_Detect& d : c->detections) {
            cJSON* det = cJSON_CreateObject();
            AddNumber(det, "time", d.time);
            AddNumber(det, "ng_sum", d.ng_sum);
            AddNumber(det, "produce", d.produce);
            AddNumber(det, "monitor_times", d.monitor_times);
            AddNumber(det, "ok_num", d.ok_num);
            AddNumber(det, "ok_rate", d.ok_rate);
            AddNumber(det, "not_ok_num", d.not_ok_num);
            AddNumber(det, "not_ok_rate", d.not_ok_rate);
            cJSON* alarms = cJSON_CreateArray();
            for (const CNT_Path_Statistics_Alarm& a : d.alarms) {
                cJSON* alarm = cJSON_CreateObject();
                AddNumber(alarm, "alarm_area_num", a.alarm_area_num);
                AddText(alarm, "alarm_algorithm_type", a.alarm_algorithm_type);
                AddNumber(alarm, "alarm_result", a.alarm_result);
                cJSON_AddItemToArray(alarms, alarm);
            }
            cJSON_AddItemToObject(det, "alarm", alarms);
            cJSON_AddItemToArray(monitors, det);
        }
        cJSON_AddItemToObject(cam, "ng_monitors", monitors);
        cJSON_AddItemToArray(ng, cam);
    }
    cJSON_AddItemToObject(camera, "ng", ng);
    cJSON_AddItemToObject(root, "camera", camera);
    return root;
}

QString CNT_Path_Statistics::FilePath()
{
    return QStringLiteral("./cnt_net/data/Statistics");
}

bool CNT_Path_Statistics::SaveToFile(const char* data, int length)
{
    return RecordFile::Write(FilePath(), QByteArray(data, length));
}
