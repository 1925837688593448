// The link statistics and the manual-stop record: counting, the report's
// values, their files across a restart, damaged files, the reset, the stop
// slots and minutes, and the reminder file.

#include "app/counters.h"
#include "app/wizardpara.h"
#include "netlink/network.h"
#include "platform/clock.h"
#include "support/jsonfields.h"
#include "support/reportlink.h"
#include "support/testmain.h"

#include <QFile>
#include <QTest>

#include <cjson/cJSON.h>

#include <memory>
#include <thread>

namespace {

const QDateTime kStart(QDate(2026, 3, 5), QTime(14, 0, 0));

const cJSON* Item(const cJSON* object, const char* name)
{
    return cJSON_GetObjectItemCaseSensitive(object, name);
}

// A statistics file's text with the given camera list ("ng" members).
QByteArray StatisticsFile(const QByteArray& cameras, bool withWatchCircle = true)
{
    QByteArray text
        = R"({"device_id":"p","state":2,"product_name":"lid","product_serial":"7","products_num":300,)"
          R"("start_utc":1700000000000,"real_produce":40,"utc_watch_total":5,)"
          R"("total_stop_alarm_timelen":6000,"watch_count_total":11,"ng_count_total":2,)"
          R"("ng_notification_rate":1818,)";
    if (withWatchCircle)
        text += R"("watch_circle":1500,)";
    text += R"("utc":1,"ng_image":"null","camera":{"ng":[)" + cameras + "]}}";
    return text;
}

QByteArray CameraEntry(const QByteArray& id, const QByteArray& detections)
{
    return R"({"camera_id":")" + id
        + R"(","disalarm_timeout_time":1,"last_monitor_period":2,"now_monitor_period":3,)"
          R"("average_monitor_period":4,"ng_monitors":[)"
        + detections + "]}";
}

QByteArray DetectEntry(int time, const QByteArray& alarms)
{
    return R"({"time":)" + QByteArray::number(time)
        + R"(,"ng_sum":1,"produce":2,"monitor_times":3,"ok_num":4,"ok_rate":5,"not_ok_num":6,"not_ok_rate":7,"alarm":[)"
        + alarms + "]}";
}

QByteArray AlarmEntry(int area, int result)
{
    return R"({"alarm_area_num":)" + QByteArray::number(area)
        + R"(,"alarm_algorithm_type":"----","alarm_result":)" + QByteArray::number(result) + "}";
}

// "camera:detect:roi=result ..." of a record's tree.
QString Tree(const CNT_Path_Statistics& s)
{
    QStringList parts;
    for (auto c = s.cameras.cbegin(); c != s.cameras.cend(); ++c)
        for (auto d = c->detections.cbegin(); d != c->detections.cend(); ++d)
            for (auto a = d->alarms.cbegin(); a != d->alarms.cend(); ++a)
                parts << QStringLiteral("%1:%2:%3=%4")
                             .arg(c.key())
                             .arg(d.key())
                             .arg(a.key())
                             .arg(a->alarm_result);
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestLinkStatistics : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void countingNgRois();
    void reportValues();
    void largeCountsStayExact();
    void alarmDurations();
    void watchTimeLessManualStop();
    void recordsSurviveARestart();
    void switchedOffKindsWriteNoFile();
    void statisticsFileOnStart_data();
    void statisticsFileOnStart();
    void resetClearsTheCountsInMemory();
    void stopSlots_data();
    void stopSlots();
    void manualStopFileOnStart();
    void reminders();
    void reportsFromTwoThreads();

private:
    void setNow(const QDateTime& t) { Clock::setNow(t); }
    std::unique_ptr<ReportLink> link_;
};

void TestLinkStatistics::init()
{
    link_ = std::make_unique<ReportLink>();
    QVERIFY(link_->start());
    Clock::setNow(kStart);
    link_->net->InitStatistics(); // counting starts now
    link_->net->curNetCard.hostName = QStringLiteral("panel-7");
    WizardPara& p = link_->para;
    WizardPara::SetText(p.product_name, QString::fromUtf8("盖子"));
    WizardPara::SetText(p.product_operator, QStringLiteral("li"));
    p.product_moldcavity = 4;
    p.product_num = 5000;
    p.product_serial = 17;
}

void TestLinkStatistics::cleanup()
{
    link_.reset();
    Clock::reset();
    for (int c = 0; c < 8; ++c)
        gAllNum[c] = gFailNum[c] = 0;
}

void TestLinkStatistics::countingNgRois()
{
    CNT_Net& net = *link_->net;
    net.ChkandAddStaticticsItem(1, 0, 3);
    net.ChkandAddStaticticsItem(1, 0, 3);
    net.ChkandAddStaticticsItem(1, 0, 7);
    net.ChkandAddStaticticsItem(0, 2, 0);
    // Out of range: never part of the tree.
    for (auto [c, d, r] : { std::tuple { 8, 0, 0 }, { -1, 0, 0 }, { 0, 8, 0 }, { 0, -1, 0 }, { 0, 0, 50 } })
        net.ChkandAddStaticticsItem(c, d, r);

    const CNT_Path_Statistics s = net.Statistics();
    QCOMPARE(Tree(s), QStringLiteral("0:2:0=1 1:0:3=2 1:0:7=1"));
    QCOMPARE(s.cameras[1].camera_id, QStringLiteral("2"));
    QCOMPARE(s.cameras[1].detections[0].time, 1);
    QCOMPARE(s.cameras[1].detections[0].alarms[3].alarm_area_num, 4);
    QCOMPARE(s.cameras[1].detections[0].alarms[7].alarm_area_num, 8);
    QCOMPARE(s.cameras[1].detections[0].alarms[3].alarm_algorithm_type, QStringLiteral("----"));
    QCOMPARE(s.cameras[0].detections[2].time, 3);
}

void TestLinkStatistics::reportValues()
{
    CNT_Net& net = *link_->net;
    net.sources.numCamera = [] { return 3; };
    net.sources.runState = [] { return 3; };
    net.sources.cycleTenths = [] { return 123; };
    gAllNum[0] = 100;
    gFailNum[0] = 5;
    gAllNum[1] = 80;
    gFailNum[1] = 20;
    gAllNum[3] = 1000; // no camera open in slot 3
    net.ChkandAddStaticticsItem(0, 0, 1);
    net.ChkandAddStaticticsItem(2, 1, 0);
    net.CNT_AddNgTimes(3000);
    net.CNT_AddNgTimes(5000);
    setNow(kStart.addSecs(60));
    net.CNT_SendStatistics(QStringLiteral("./alarmimage/a.jpg"));

    const QList<NetFrame> frames = link_->frames(SendStatistics);
    QCOMPARE(frames.size(), 1);
    // The file holds the report's text.
    QCOMPARE(link_->dir.readFile(QStringLiteral("cnt_net/data/Statistics")), frames.first().body);
    JsonBody json(frames.first().body);
    QCOMPARE(JsonBody::Keys(json.root),
        QStringList({ "device_id", "state", "product_name", "product_serial", "products_num", "start_utc",
            "real_produce", "utc_watch_total", "total_stop_alarm_timelen", "watch_count_total",
            "ng_count_total", "ng_notification_rate", "watch_circle", "utc", "ng_image", "camera" }));
    QCOMPARE(Str(json.root, "device_id"), QStringLiteral("panel-7"));
    QCOMPARE(Int(json.root, "state"), 1);
    QCOMPARE(Str(json.root, "product_name"), QString::fromUtf8("盖子"));
    QCOMPARE(Str(json.root, "product_serial"), QStringLiteral("17"));
    QCOMPARE(Int(json.root, "products_num"), 5000);
    QCOMPARE(Int64(json.root, "start_utc"), kStart.toMSecsSinceEpoch());
    QCOMPARE(Int(json.root, "watch_count_total"), 100);
    QCOMPARE(Int(json.root, "ng_count_total"), 20);
    QCOMPARE(Int(json.root, "ng_notification_rate"), 2000);
    QCOMPARE(Int64(json.root, "real_produce"), qint64(80 * 4));
    QCOMPARE(Int64(json.root, "utc_watch_total"), qint64(60000));
    QCOMPARE(Int64(json.root, "total_stop_alarm_timelen"), qint64(8000));
    QCOMPARE(Int64(json.root, "watch_circle"), qint64(12300));
    QCOMPARE(Int64(json.root, "utc"), kStart.addSecs(60).toMSecsSinceEpoch());
    QCOMPARE(Str(json.root, "ng_image"), QStringLiteral("./alarmimage/a.jpg"));

    const cJSON* ng = Item(Item(json.root, "camera"), "ng");
    QCOMPARE(cJSON_GetArraySize(ng), 2);
    const cJSON* cam0 = cJSON_GetArrayItem(ng, 0);
    QCOMPARE(JsonBody::Keys(cam0),
        QStringList({ "camera_id", "disalarm_timeout_time", "last_monitor_period", "now_monitor_period",
            "average_monitor_period", "ng_monitors" }));
    QCOMPARE(Str(cam0, "camera_id"), QStringLiteral("1"));
    QCOMPARE(Int(cam0, "disalarm_timeout_time"), 1);
    QCOMPARE(Int(cam0, "last_monitor_period"), 8000);
    QCOMPARE(Int(cam0, "now_monitor_period"), 5000);
    QCOMPARE(Int(cam0, "average_monitor_period"), 4000);
    const cJSON* det = cJSON_GetArrayItem(Item(cam0, "ng_monitors"), 0);
    QCOMPARE(JsonBody::Keys(det),
        QStringList({ "time", "ng_sum", "produce", "monitor_times", "ok_num", "ok_rate", "not_ok_num",
            "not_ok_rate", "alarm" }));
    const QList<int> values { 1, 5, 5000, 100, 95, 9500, 5, 500 };
    const QStringList keys = JsonBody::Keys(det);
    for (int i = 0; i < values.size(); ++i)
        QVERIFY2(Int(det, qPrintable(keys.at(i))) == values.at(i), qPrintable(keys.at(i)));
    const cJSON* alarm = cJSON_GetArrayItem(Item(det, "alarm"), 0);
    QCOMPARE(
        JsonBody::Keys(alarm), QStringList({ "alarm_area_num", "alarm_algorithm_type", "alarm_result" }));
    QCOMPARE(Int(alarm, "alarm_area_num"), 2);
    QCOMPARE(Int(alarm, "alarm_result"), 1);

    // A camera that counted nothing has rates 0.
    const cJSON* cam2 = cJSON_GetArrayItem(ng, 1);
    QCOMPARE(Str(cam2, "camera_id"), QStringLiteral("3"));
    const cJSON* det2 = cJSON_GetArrayItem(Item(cam2, "ng_monitors"), 0);
    QCOMPARE(Int(det2, "time"), 2);
    QCOMPARE(Int(det2, "ok_rate"), 0);
    QCOMPARE(Int(det2, "not_ok_rate"), 0);
}

void TestLinkStatistics::largeCountsStayExact()
{
    CNT_Net& net = *link_->net;
    net.sources.numCamera = [] { return 1; };
    link_->para.product_moldcavity = 8;
    gAllNum[0] = 2000000000;
    gFailNum[0] = 300000000;
    net.ChkandAddStaticticsItem(0, 0, 0);
    net.CNT_SendStatistics(QStringLiteral("null"));
    JsonBody json(link_->frames(SendStatistics).value(0).body);
    QCOMPARE(Int(json.root, "ng_notification_rate"), 1500);
    QCOMPARE(Int64(json.root, "real_produce"), qint64(1700000000) * 8);
    const cJSON* det = cJSON_GetArrayItem(
        Item(cJSON_GetArrayItem(Item(Item(json.root, "camera"), "ng"), 0), "ng_monitors"), 0);
    QCOMPARE(Int(det, "ok_rate"), 8500);
    QCOMPARE(Int(det, "not_ok_rate"), 1500);
}

void TestLinkStatistics::alarmDurations()
{
    CNT_Net& net = *link_->net;
    QCOMPARE(net.CNT_AddCycle(), 0);
    for (int i = 1; i <= 101; ++i)
        net.CNT_AddNgTimes(i * 10);
    net.CNT_SendStatistics(QStringLiteral("null"));
    // The oldest is dropped; the mean is that of 20..1010 ms.
    QCOMPARE(int(net.AlarmTimes().size()), 100);
    QCOMPARE(net.AlarmTimes().front(), 20);
    QCOMPARE(net.CNT_AddCycle(), 515);
    QCOMPARE(net.Statistics().total_stop_alarm_timelen, qint64(51510));
}

void TestLinkStatistics::watchTimeLessManualStop()
{
    CNT_Net& net = *link_->net;
    int state = 3;
    net.sources.runState = [&state] { return state; };
    setNow(kStart.addSecs(60));
    net.CNT_SendManualStop();
    state = 1;
    setNow(kStart.addSecs(11 * 60));
    net.CNT_SendManualStop();
    QCOMPARE(net.ManualStop().stop_check_timelen, 10);
    setNow(kStart.addSecs(20 * 60));
    net.CNT_SendStatistics(QStringLiteral("null"));
    QCOMPARE(net.Statistics().utc_watch_total, qint64(20 * 60000 - 600000));
}

void TestLinkStatistics::recordsSurviveARestart()
{
    CNT_Net& net = *link_->net;
    int state = 3;
    net.sources.runState = [&state] { return state; };
    net.ChkandAddStaticticsItem(1, 0, 3);
    net.ChkandAddStaticticsItem(1, 0, 3);
    net.ChkandAddStaticticsItem(4, 7, 49);
    net.CNT_AddNgTimes(2500);
    gAllNum[0] = 40;
    gFailNum[0] = 4;
    net.CNT_SendStatistics(QStringLiteral("null"));
    net.CNT_SendManualStop(); // stopped at 14:00
    const CNT_Path_Statistics before = net.Statistics();

    QVERIFY(link_->start());
    setNow(kStart.addSecs(30 * 60));
    const CNT_Path_Statistics after = link_->net->Statistics();
    QCOMPARE(Tree(after), QStringLiteral("1:0:3=2 4:7:49=1"));
    QCOMPARE(after.start_utc, kStart.toMSecsSinceEpoch());
    QCOMPARE(after.total_stop_alarm_timelen, qint64(2500));
    QCOMPARE(after.watch_count_total, 40);
    QCOMPARE(after.ng_count_total, 4);
    QCOMPARE(after.product_name, QString::fromUtf8("盖子"));
    QCOMPARE(after.cameras[1].last_monitor_period, 2500);
    QCOMPARE(after.cameras[1].detections[0].not_ok_num, before.cameras[1].detections[0].not_ok_num);

    // The restart after the program's restart closes the stop loaded from the file.
    CNT_Path_ManualStop stop = link_->net->ManualStop();
    QCOMPARE(stop.stop_check_timeslot, QStringLiteral("14:00---:--"));
    state = 1;
    link_->net->sources.runState = [&state] { return state; };
    link_->net->CNT_SendManualStop();
    stop = link_->net->ManualStop();
    QCOMPARE(stop.stop_check_timeslot, QStringLiteral("14:00-14:30"));
    QCOMPARE(stop.stop_check_timelen, 30);
}

void TestLinkStatistics::switchedOffKindsWriteNoFile()
{
    ReportLink off(R"({"7": false, "10": false})");
    QVERIFY(off.start());
    off.net->sources.runState = [] { return 3; };
    off.net->ChkandAddStaticticsItem(0, 0, 0);
    off.net->CNT_SendStatistics(QStringLiteral("null"));
    off.net->CNT_SendManualStop();
    QVERIFY(!QFile::exists(QStringLiteral("./cnt_net/data/Statistics")));
    QVERIFY(!QFile::exists(QStringLiteral("./cnt_net/data/ManualStop")));
    QCOMPARE(off.net->ManualStop().stop_check_timeslot, QString());
    QCOMPARE(off.frames().size(), 0);
}

void TestLinkStatistics::statisticsFileOnStart_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("kept"); // the file is still there after the start
    QTest::addColumn<QString>("productName");
    QTest::addColumn<QString>("tree");

    const QByteArray one = CameraEntry("2", DetectEntry(1, AlarmEntry(4, 9)));
    QTest::newRow("complete") << StatisticsFile(one) << true << "lid"
                              << "1:0:3=9";
    QTest::newRow("not JSON") << QByteArray("{\"product_name\": ") << true << "no set" << QString();
    QTest::newRow("watch_circle missing") << StatisticsFile(one, false) << false << "lid" << QString();
    QByteArray many;
    for (int r = 1; r <= 50; ++r)
        many += (r > 1 ? "," : "") + AlarmEntry(r, r);
    QByteArray big;
    for (int c = 1; c <= 3; ++c)
        big += (c > 1 ? "," : "")
            + CameraEntry(QByteArray::number(c), DetectEntry(1, many) + "," + DetectEntry(2, many));
    QString bigTree;
    for (int c = 0; c < 3; ++c)
        for (int d = 0; d < 2; ++d)
            for (int r = 0; r < 50; ++r)
                bigTree += QStringLiteral("%1%2:%3:%4=%5")
                               .arg(bigTree.isEmpty() ? "" : " ")
                               .arg(c)
                               .arg(d)
                               .arg(r)
                               .arg(r + 1);
    QTest::newRow("longer than 8 KiB") << StatisticsFile(big) << true << "lid" << bigTree;
    QTest::newRow("keys out of range skipped")
        << StatisticsFile(CameraEntry("9", DetectEntry(1, AlarmEntry(1, 1))) + ","
               + CameraEntry("x", DetectEntry(1, AlarmEntry(1, 1))) + ","
               + CameraEntry("1",
                   DetectEntry(9, AlarmEntry(1, 1)) + ","
                       + DetectEntry(1, AlarmEntry(51, 1) + "," + AlarmEntry(0, 1) + "," + AlarmEntry(2, 5))))
        << true << "lid"
        << "0:0:1=5";
    QTest::newRow("camera list missing")
        << QByteArray(StatisticsFile("")).replace(R"("camera":{"ng":[]})", R"("camera":7)") << true << "lid"
        << QString();
    QTest::newRow("a period missing ends the list") << StatisticsFile(
        one + "," + QByteArray(CameraEntry("3", "")).replace("\"now_monitor_period\":3,", ""))
                                                    << true << "lid"
                                                    << "1:0:3=9";
}

void TestLinkStatistics::statisticsFileOnStart()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, kept);
    QFETCH(QString, productName);
    QFETCH(QString, tree);

    QVERIFY(link_->dir.writeFile(QStringLiteral("cnt_net/data/Statistics"), file));
    QVERIFY(link_->start());
    const CNT_Path_Statistics s = link_->net->Statistics();
    QCOMPARE(QFile::exists(QStringLiteral("./cnt_net/data/Statistics")), kept);
    QCOMPARE(s.product_name, productName);
    QCOMPARE(Tree(s), tree);
}

void TestLinkStatistics::resetClearsTheCountsInMemory()
{
    CNT_Net& net = *link_->net;
    int state = 3;
    net.sources.runState = [&state] { return state; };
    net.ChkandAddStaticticsItem(0, 0, 0);
    net.CNT_AddNgTimes(4000);
    net.CNT_SendStatistics(QStringLiteral("null"));
    net.CNT_SendManualStop();
    state = 1;
    setNow(kStart.addSecs(10 * 60));
    net.CNT_SendManualStop();
    QCOMPARE(net.ManualStop().stop_check_timelen, 10);

    // What the reset command of the network settings does.
    setNow(kStart.addSecs(60 * 60));
    QVERIFY(QFile::remove(QStringLiteral("./cnt_net/data/Statistics")));
    QVERIFY(QFile::remove(QStringLiteral("./cnt_net/data/ManualStop")));
    net.InitStatistics();
    net.InitManualStop();

    const CNT_Path_Statistics s = net.Statistics();
    QCOMPARE(Tree(s), QString());
    QCOMPARE(s.total_stop_alarm_timelen, qint64(0));
    QCOMPARE(s.start_utc, kStart.addSecs(60 * 60).toMSecsSinceEpoch());
    QVERIFY(net.AlarmTimes().empty());
    QCOMPARE(net.ManualStop().stop_check_timelen, 0);
    net.CNT_SendStatistics(QStringLiteral("null"));
    QCOMPARE(net.Statistics().utc_watch_total, qint64(0));
}

void TestLinkStatistics::stopSlots_data()
{
    QTest::addColumn<QList<int>>("steps"); // seconds after 14:00:00 of stop (+) and restart (-) events
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("minutes");

    QTest::newRow("stop only") << QList<int> { 330 } << "14:05---:--" << 0;
    QTest::newRow("stop 14:05:30, restart 14:35:10") << QList<int> { 330, -2110 } << "14:05-14:35" << 29;
    QTest::newRow("second restart changes nothing")
        << QList<int> { 330, -2110, -3000 } << "14:05-14:35" << 29;
    QTest::newRow("restart without a stop") << QList<int> { -600 } << QString() << 0;
    QTest::newRow("59 seconds add nothing") << QList<int> { 60, -119 } << "14:01-14:01" << 0;
    QTest::newRow("two stops add up") << QList<int> { 60, -240, 600, -1200 } << "14:10-14:20" << 13;
    QTest::newRow("clock moved back") << QList<int> { 3600, -1800 } << "15:00-14:30" << 0;
}

void TestLinkStatistics::stopSlots()
{
    QFETCH(QList<int>, steps);
    QFETCH(QString, slot);
    QFETCH(int, minutes);

    CNT_Net& net = *link_->net;
    int state = 0;
    net.sources.runState = [&state] { return state; };
    for (int step : steps) {
        state = step > 0 ? 3 : 1;
        setNow(kStart.addSecs(qAbs(step)));
        net.CNT_SendManualStop();
    }
    const CNT_Path_ManualStop stop = net.ManualStop();
    QCOMPARE(stop.stop_check_timeslot, slot);
    QCOMPARE(stop.stop_check_timelen, minutes);

    const QList<NetFrame> frames = link_->frames(SendManualStop);
    QCOMPARE(frames.size(), steps.size());
    QCOMPARE(link_->dir.readFile(QStringLiteral("cnt_net/data/ManualStop")), frames.last().body);
    JsonBody json(frames.last().body);
    QCOMPARE(JsonBody::Keys(json.root),
        QStringList({ "device_id", "state", "utc", "stop_check_timeslot", "stop_check_timelen",
            "timeout_time", "operator_id", "disalarm_operator_id", "stop_check_reason" }));
    QCOMPARE(Int(json.root, "state"), state == 3 ? 1 : 0);
    QCOMPARE(Str(json.root, "stop_check_timeslot"), slot);
    QCOMPARE(Str(json.root, "operator_id"), QStringLiteral("li"));
    QCOMPARE(Str(json.root, "disalarm_operator_id"), QStringLiteral("li"));
    QCOMPARE(Str(json.root, "stop_check_reason"), QStringLiteral("--"));
}

void TestLinkStatistics::manualStopFileOnStart()
{
    const QByteArray withoutReason = R"({"utc": 1700000000000, "stop_check_timeslot": "09:00-09:10",)"
                                     R"( "stop_check_timelen": 77, "timeout_time": 5, "operator_id": "a",)"
                                     R"( "disalarm_operator_id": "b"})";
    QVERIFY(link_->dir.writeFile(QStringLiteral("cnt_net/data/ManualStop"), withoutReason));
    QVERIFY(link_->start());
    CNT_Path_ManualStop stop = link_->net->ManualStop();
    QVERIFY(!QFile::exists(QStringLiteral("./cnt_net/data/ManualStop")));
    QCOMPARE(stop.utc, qint64(1700000000000));
    QCOMPARE(stop.stop_check_timeslot, QStringLiteral("09:00-09:10"));
    QCOMPARE(stop.stop_check_timelen, 77);
    QCOMPARE(stop.timeout_time, 5);
    QCOMPARE(stop.operator_id, QStringLiteral("a"));
    QCOMPARE(stop.disalarm_operator_id, QStringLiteral("b"));
    QCOMPARE(stop.stop_check_reason, QStringLiteral("--"));

    // The template-deleted report names the loaded operator.
    link_->net->CNT_SendDelTempPic(0, 0, QStringLiteral("t"));
    QVERIFY(link_->frames(SendDelTempPic).value(0).text().endsWith(QStringLiteral("&operator=a")));

    // Not JSON: defaults, file left.
    QVERIFY(link_->dir.writeFile(QStringLiteral("cnt_net/data/ManualStop"), "garbage"));
    QVERIFY(link_->start());
    stop = link_->net->ManualStop();
    QVERIFY(QFile::exists(QStringLiteral("./cnt_net/data/ManualStop")));
    QCOMPARE(stop.operator_id, QStringLiteral("--"));
    QCOMPARE(stop.utc, CNT_Path_ManualStop::DefaultUtc());
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(stop.utc).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
        QStringLiteral("1970-11-12 13:14:15"));
}

void TestLinkStatistics::reminders()
{
    CNT_Net& net = *link_->net;
    // Deleting without a reminder file sends nothing.
    net.CNT_SendDelRemind(1);
    QCOMPARE(link_->frames().size(), 0);

    CNT_Path_Remind first;
    CNT_Path_Remind second;
    second.utc = 1600000000000;
    second.description = QString::fromUtf8("换模具");
    net.CNT_SendAddRemind(first);
    net.CNT_SendAddRemind(second);
    const QList<NetFrame> added = link_->frames(SendAddRemind);
    QCOMPARE(added.size(), 2);
    JsonBody body(added.first().body);
    QCOMPARE(JsonBody::Keys(body.root),
        QStringList({ "device_id", "utc", "notification_utc", "duration", "description", "operator_id" }));
    QCOMPARE(Int64(body.root, "utc"), qint64(1520307723012));
    QCOMPARE(Int64(body.root, "notification_utc"), qint64(1520307874012));
    QCOMPARE(Int64(body.root, "duration"), qint64(3600000));
    QCOMPARE(Str(body.root, "description"), QStringLiteral("maintenance_vok"));

    {
        JsonBody file(link_->dir.readFile(QStringLiteral("cnt_net/data/Remind")));
        QCOMPARE(cJSON_GetArraySize(Item(file.root, "remind")), 2);
    }
    net.CNT_SendDelRemind(first.utc);
    const QList<NetFrame> deleted = link_->frames(SendDelRemind);
    QCOMPARE(deleted.size(), 1);
    JsonBody del(deleted.first().body);
    QCOMPARE(JsonBody::Keys(del.root), QStringList({ "device_id", "utc" }));
    QCOMPARE(Int64(del.root, "utc"), first.utc);
    JsonBody file(link_->dir.readFile(QStringLiteral("cnt_net/data/Remind")));
    const cJSON* list = Item(file.root, "remind");
    QCOMPARE(cJSON_GetArraySize(list), 1);
    QCOMPARE(Str(cJSON_GetArrayItem(list, 0), "description"), QString::fromUtf8("换模具"));

    // A damaged reminder file is started anew by the next reminder.
    QVERIFY(link_->dir.writeFile(QStringLiteral("cnt_net/data/Remind"), "[1, 2"));
    net.CNT_SendAddRemind(first);
    JsonBody fresh(link_->dir.readFile(QStringLiteral("cnt_net/data/Remind")));
    QCOMPARE(cJSON_GetArraySize(Item(fresh.root, "remind")), 1);
}

void TestLinkStatistics::reportsFromTwoThreads()
{
    CNT_Net& net = *link_->net;
    std::thread recorder([&net] {
        for (int i = 0; i < 40; ++i)
            net.CNT_SendStatistics(QStringLiteral("./alarmimage/%1.jpg").arg(i));
    });
    for (int i = 0; i < 40; ++i) {
        net.ChkandAddStaticticsItem(0, 0, i % 50);
        net.CNT_AddNgTimes(i);
        net.CNT_SendStatistics(QStringLiteral("null"));
    }
    recorder.join();
    net.CNT_SendStatistics(QStringLiteral("last"));
    // The file is the newest report, whole.
    JsonBody file(link_->dir.readFile(QStringLiteral("cnt_net/data/Statistics")));
    QVERIFY(file.root);
    QCOMPARE(Str(file.root, "ng_image"), QStringLiteral("last"));
    QCOMPARE(link_->frames(SendStatistics).size(), 81);
}

MONITOR_TEST_MAIN(TestLinkStatistics)
#include "tst_linkstatistics.moc"
