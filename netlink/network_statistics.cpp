// The link statistics, the manual-stop record and the reminders, with their
// reports.

#include "app/counters.h"
#include "app/wizardpara.h"
#include "netlink/network.h"
#include "netlink/recordfile.h"
#include "platform/clock.h"

#include <QFile>

#include <cjson/cJSON.h>

#include <limits>
#include <numeric>

namespace {

constexpr std::size_t kAlarmTimesKept = 100;

qint64 NowUtc()
{
    return Clock::now().toMSecsSinceEpoch();
}

int32_t Clamp32(qint64 value)
{
    return int32_t(qBound(
        qint64(std::numeric_limits<int32_t>::min()), value, qint64(std::numeric_limits<int32_t>::max())));
}

// value * 10000 / total in 64 bits, 0 for no total.
int32_t Rate(qint64 value, qint64 total)
{
    return total > 0 ? Clamp32(value * 10000 / total) : 0;
}

int MeanOfAlarmTimes(std::vector<int>& times)
{
    if (times.size() > kAlarmTimesKept)
        times.erase(times.begin());
    if (times.empty())
        return 0;
    const qint64 sum = std::accumulate(times.begin(), times.end(), qint64(0));
    return int(sum / qint64(times.size()));
}

} // namespace

void CNT_Net::ChkandAddStaticticsItem(int camera, int detection, int roi)
{
    QMutexLocker lock(&statisticsMutex);
    statistics.AddNg(camera, detection, roi);
}

void CNT_Net::CNT_AddNgTimes(int ms)
{
    QMutexLocker lock(&statisticsMutex);
    statistics.total_stop_alarm_timelen += ms;
    alarmTimes.push_back(ms);
}

int CNT_Net::CNT_AddCycle(int)
{
    QMutexLocker lock(&statisticsMutex);
    return MeanOfAlarmTimes(alarmTimes);
}

CNT_Path_Statistics CNT_Net::Statistics() const
{
    QMutexLocker lock(&statisticsMutex);
    return statistics;
}

CNT_Path_ManualStop CNT_Net::ManualStop() const
{
    QMutexLocker lock(&statisticsMutex);
    return manualStop;
}

std::vector<int> CNT_Net::AlarmTimes() const
{
    QMutexLocker lock(&statisticsMutex);
    return alarmTimes;
}

void CNT_Net::InitStatistics()
{
    cJSON* root = RecordFile::ReadJson(CNT_Path_Statistics::FilePath());
    bool remove = false;
    {
        QMutexLocker lock(&statisticsMutex);
        // A reset starts from nothing: the counts in memory go with the file.
        statistics.Reset(NowUtc());
        alarmTimes.clear();
        if (root != nullptr)
            remove = !statistics.Load(root);
    }
    cJSON_Delete(root);
    if (remove) {
        QMutexLocker lock(&statisticsFileMutex);
        QFile::remove(CNT_Path_Statistics::FilePath());
    }
}

void CNT_Net::InitManualStop()
{
    cJSON* root = RecordFile::ReadJson(CNT_Path_ManualStop::FilePath());
    bool remove = false;
    {
        QMutexLocker lock(&statisticsMutex);
        manualStop.Reset();
        if (root != nullptr)
            remove = !manualStop.Load(root);
    }
    cJSON_Delete(root);
    if (remove)
        QFile::remove(CNT_Path_ManualStop::FilePath());
}

void CNT_Net::CNT_ResetStatisticsRecords()
{
    // Starting anew without the files is what InitStatistics and
    // InitManualStop do when there are none; here it happens under one lock
    // with taking the report number, so no older report follows the reset.
    quint64 generation = 0;
    {
        QMutexLocker lock(&statisticsMutex);
        statistics.Reset(NowUtc());
        alarmTimes.clear();
        manualStop.Reset();
        generation = statisticsGeneration;
    }
    {
        QMutexLocker lock(&statisticsFileMutex);
        statisticsWritten = qMax(statisticsWritten, generation);
        QFile::remove(CNT_Path_Statistics::FilePath());
    }
    QFile::remove(CNT_Path_ManualStop::FilePath());
}

void CNT_Net::WriteStatisticsFile(const QByteArray& bytes, quint64 generation)
{
    QMutexLocker lock(&statisticsFileMutex);
    if (generation <= statisticsWritten)
        return; // a newer report of the other thread is on disk already
    statisticsWritten = generation;
    CNT_Path_Statistics::SaveToFile(bytes.constData(), int(bytes.size()));
}

void CNT_Net::CNT_SendStatistics(QString const& picture)
{
    if (!IsSendOn(SendStatistics))
        return;
    const qint64 now = NowUtc();
    const int state = StateNumber();
    const int cameras = CameraCount();
    const qint64 cycle = sources.cycleTenths ? sources.cycleTenths() : 0;

    QString body;
    quint64 generation = 0;
    {
        QMutexLocker lock(&statisticsMutex);
        CNT_Path_Statistics& s = statistics;
        int32_t all = 0;
        int32_t ng = 0;
        for (int k = 0; k < cameras; ++k) {
            all = qMax(all, gAllNum[k].load());
            ng = qMax(ng, gFailNum[k].load());
        }
        s.watch_count_total = all;
        s.ng_count_total = ng;
        s.ng_notification_rate = Rate(ng, all);
        s.utc_watch_total = now - s.start_utc - qint64(manualStop.stop_check_timelen) * 60000;
        const qint64 cavities = gpWPara != nullptr ? gpWPara->product_moldcavity : 0;
        s.real_produce = (qint64(all) - qint64(ng)) * cavities;
        s.watch_circle = cycle * 100;
        const int last = alarmTimes.empty() ? 0 : alarmTimes.back();
        const int mean = MeanOfAlarmTimes(alarmTimes);
        if (gpWPara != nullptr) {
            s.product_name = WizardPara::Text(gpWPara->product_name);
            s.product_serial = QString::number(gpWPara->product_serial);
            s.products_num = gpWPara->product_num;
        }
        for (auto c = s.cameras.begin(); c != s.cameras.end(); ++c) {
            const int k = c.key(); // always 0..7: the record checks its keys
            c->disalarm_timeout_time = 1;
            c->last_monitor_period = Clamp32(s.total_stop_alarm_timelen);
            c->now_monitor_period = last;
            c->average_monitor_period = mean;
            const int32_t total = gAllNum[k].load();
            const int32_t failed = gFailNum[k].load();
            for (CNT_Path_Statistics_Detect& d : c->detections) {
                d.ng_sum = failed;
                d.produce = s.products_num;
                d.monitor_times = total;
                d.ok_num = Clamp32(qint64(total) - failed);
                d.ok_rate = Rate(d.ok_num, total);
                d.not_ok_num = failed;
                d.not_ok_rate = Rate(failed, total);
            }
        }
        cJSON* root = s.ToJson(DeviceId(), state, now, picture);
        body = PrintJson(root);
        cJSON_Delete(root);
        generation = ++statisticsGeneration;
    }
    WriteStatisticsFile(body.toUtf8(), generation);
    QueueFrame(SendStatistics, body);
}

void CNT_Net::CNT_SendManualStop()
{
    if (!IsSendOn(SendManualStop))
        return;
    const qint64 now = NowUtc();
    const int runState = RunStateNow();
    const QString operatorName = gpWPara != nullptr ? WizardPara::Text(gpWPara->product_operator) : QString();
    QString body;
    {
        QMutexLocker lock(&statisticsMutex);
        if (runState == 3)
            manualStop.Stopped(now);
        else
            manualStop.Restarted(now);
        manualStop.operator_id = operatorName;
        manualStop.disalarm_operator_id = operatorName;
        cJSON* root = manualStop.ToJson(DeviceId(), StateNumber());
        body = PrintJson(root);
        cJSON_Delete(root);
    }
    const QByteArray bytes = body.toUtf8();
    CNT_Path_ManualStop::SaveToFile(bytes.constData(), int(bytes.size()));
    QueueFrame(SendManualStop, body);
}

void CNT_Net::CNT_SendAddRemind(CNT_Path_Remind& remind)
{
    if (!IsSendOn(SendAddRemind))
        return;
    cJSON* root = remind.ToJson(DeviceId());
    const QString body = PrintJson(root);
    cJSON_Delete(root);
    const QByteArray bytes = body.toUtf8();
    CNT_Path_Remind::SaveToFile(bytes.constData(), int(bytes.size()));
    QueueFrame(SendAddRemind, body);
}

void CNT_Net::CNT_SendDelRemind(qint64 utc)
{
    if (!IsSendOn(SendDelRemind))
        return;
    cJSON* file = RecordFile::ReadJson(CNT_Path_Remind::FilePath());
    if (file == nullptr)
        return;
    cJSON* list = cJSON_GetObjectItemCaseSensitive(file, "remind");
    if (cJSON_IsArray(list)) {
        for (int i = cJSON_GetArraySize(list) - 1; i >= 0; --i) {
            qint64 itemUtc = 0;
            if (RecordFile::GetInt64(cJSON_GetArrayItem(list, i), "utc", &itemUtc) && itemUtc == utc)
                cJSON_DeleteItemFromArray(list, i);
        }
    }
    RecordFile::Write(CNT_Path_Remind::FilePath(), PrintJson(file).toUtf8());
    cJSON_Delete(file);

    cJSON* root = cJSON_CreateObject();
    ccJSON_AddItemToObject(root, "device_id", DeviceId());
    ccJSON_AddItemToObject(root, "utc", utc);
    const QString body = PrintJson(root);
    cJSON_Delete(root);
    QueueFrame(SendDelRemind, body);
}
