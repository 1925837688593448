#include "netlink/cnt_path_manualstop.h"

#include "netlink/network.h"
#include "netlink/recordfile.h"

#include <QDateTime>

#include <cjson/cJSON.h>

namespace {

QString LocalHourMinute(qint64 utc)
{
    return QDateTime::fromMSecsSinceEpoch(utc).toString(QStringLiteral("hh:mm"));
}

} // namespace

CNT_Path_ManualStop::CNT_Path_ManualStop()
{
    Reset();
}

void CNT_Path_ManualStop::Reset()
{
    valid = true;
    utc = DefaultUtc();
    stop_check_timeslot.clear();
    stop_check_timelen = 0;
    timeout_time = 0;
    operator_id = QStringLiteral("--");
    disalarm_operator_id = QStringLiteral("--");
    stop_check_reason = QStringLiteral("--");
}

qint64 CNT_Path_ManualStop::DefaultUtc()
{
    return QDateTime::fromString(QStringLiteral("1970-11-12 13:14:15"), QStringLiteral("yyyy-MM-dd hh:mm:ss"))
        .toMSecsSinceEpoch();
}

void CNT_Path_ManualStop::Stopped(qint64 nowUtc)
{
    utc = nowUtc;
    stop_check_timeslot = QStringLiteral("%1---:--").arg(LocalHourMinute(nowUtc));
}

void CNT_Path_ManualStop::Restarted(qint64 nowUtc)
{
    if (!StopOpen())
        return;
    const qint64 minutes = qMax<qint64>(0, (nowUtc - utc) / 60000);
    stop_check_timelen = int32_t(qMin<qint64>(qint64(stop_check_timelen) + minutes, INT32_MAX));
    stop_check_timeslot = QStringLiteral("%1-%2").arg(LocalHourMinute(utc), LocalHourMinute(nowUtc));
}

bool CNT_Path_ManualStop::Load(const cJSON* root)
{
    using namespace RecordFile;
    valid = false;
    if (!GetInt64(root, "utc", &utc) || !GetText(root, "stop_check_timeslot", &stop_check_timeslot)
        || !GetInt(root, "stop_check_timelen", &stop_check_timelen)
        || !GetInt(root, "timeout_time", &timeout_time) || !GetText(root, "operator_id", &operator_id)
        || !GetText(root, "disalarm_operator_id", &disalarm_operator_id)
        || !GetText(root, "stop_check_reason", &stop_check_reason))
        return false;
    valid = true;
    return true;
}

cJSON* CNT_Path_ManualStop::ToJson(const QString& deviceId, int state) const
{
    cJSON* root = cJSON_CreateObject();
    CNT_Net::ccJSON_AddItemToObject(root, "device_id", deviceId);
    CNT_Net::ccJSON_AddItemToObject(root, "state", qint64(state));
    CNT_Net::ccJSON_AddItemToObject(root, "utc", utc);
    CNT_Net::ccJSON_AddItemToObject(root, "stop_check_timeslot", stop_check_timeslot);
    CNT_Net::ccJSON_AddItemToObject(root, "stop_check_timelen", qint64(stop_check_timelen));
    CNT_Net::ccJSON_AddItemToObject(root, "timeout_time", qint64(timeout_time));
    CNT_Net::ccJSON_AddItemToObject(root, "operator_id", operator_id);
    CNT_Net::ccJSON_AddItemToObject(root, "disalarm_operator_id", disalarm_operator_id);
    CNT_Net::ccJSON_AddItemToObject(root, "stop_check_reason", stop_check_reason);
    return root;
}

QString CNT_Path_ManualStop::FilePath()
{
    return QStringLiteral("./cnt_net/data/ManualStop");
}

bool CNT_Path_ManualStop::SaveToFile(const char* data, int length)
{
    return RecordFile::Write(FilePath(), QByteArray(data, length));
}

cJSON* CNT_Path_Remind::ToJson(const QString& deviceId) const
{
    cJSON* root = cJSON_CreateObject();
    CNT_Net::ccJSON_AddItemToObject(root, "device_id", deviceId);
    CNT_Net::ccJSON_AddItemToObject(root, "utc", utc);
    CNT_Net::ccJSON_AddItemToObject(root, "notification_utc", notification_utc);
    CNT_Net::ccJSON_AddItemToObject(root, "duration", duration);
    CNT_Net::ccJSON_AddItemToObject(root, "description", description);
    CNT_Net::ccJSON_AddItemToObject(root, "operator_id", operator_id);
    return root;
}

QString CNT_Path_Remind::FilePath()
{
    return QStringLiteral("./cnt_net/data/Remind");
}

bool CNT_Path_Remind::SaveToFile(const char* json, int length)
{
    cJSON* reminder = cJSON_ParseWithLength(json, size_t(qMax(0, length)));
    if (reminder == nullptr)
        return false;
    cJSON* root = RecordFile::ReadJson(FilePath());
    cJSON* list = cJSON_IsObject(root) ? cJSON_GetObjectItemCaseSensitive(root, "remind") : nullptr;
    if (!cJSON_IsArray(list)) {
        cJSON_Delete(root);
        root = cJSON_CreateObject();
        list = cJSON_CreateArray();
        cJSON_AddItemToObject(root, "remind", list);
    }
    cJSON_AddItemToArray(list, reminder);
    const QString text = CNT_Net::PrintJson(root);
    cJSON_Delete(root);
    return RecordFile::Write(FilePath(), text.toUtf8());
}
