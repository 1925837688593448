// The event reports: form and text bodies byte for byte, the detection result
// grouped by camera and detection, the run-state, trigger and release texts,
// each kind's switch, and the calls of the operation log and the result-image
// recorder reaching the link.

#include "detection/detectresult.h"
#include "app/counters.h"
#include "app/lanstr.h"
#include "app/linkcalls.h"
#include "app/wizardpara.h"
#include "inspection/mojuwizard.h"
#include "inspection/savefailimagethread.h"
#include "netlink/network.h"
#include "platform/clock.h"
#include "support/fakenetclient.h"
#include "support/jsonfields.h"
#include "support/mainconnections.h"
#include "support/reportlink.h"
#include "support/testmain.h"

#include <QTest>

#include <cjson/cJSON.h>

#include <memory>

namespace {

const QDateTime kNow(QDate(2026, 3, 5), QTime(10, 4, 5, 250));

// A ROI result as the detection engine records it.
using RoiRecord = param_roi;

// Calls the sender of a kind with fixed arguments.
void Send(CNT_Net& net, int kind)
{
    CNT_Path_Remind remind;
    switch (kind) {
    case SendRecord:
        net.CNT_SendRecord(kNow, QStringLiteral("Primary"), QStringLiteral("x"));
        break;
    case SendParam:
        net.CNT_SendParam();
        break;
    case SendAlarmPic:
        net.CNT_SendAlarmPic(QStringLiteral("/p/a.jpg"));
        break;
    case SendTempPic:
        net.CNT_SendTempPic(QStringLiteral("/p/t.bmp"));
        break;
    case SendStatistics:
        net.CNT_SendStatistics(QStringLiteral("null"));
        break;
    case SendManualStop:
        net.CNT_SendManualStop();
        break;
    case SendDelTempPic:
        net.CNT_SendDelTempPic(0, 1, QStringLiteral("t1"));
        break;
    case SendAddRemind:
        net.CNT_SendAddRemind(remind);
        break;
    case SendDelRemind: {
        // The delete works on the reminder file.
        const QByteArray text = R"({"utc": 1520307723012})";
        CNT_Path_Remind::SaveToFile(text.constData(), int(text.size()));
        net.CNT_SendDelRemind(remind.utc);
        break;
    }
    case SendGetProduct:
        net.CNT_SendGetProduct();
        break;
    case SendSaveNgVideo:
        net.CNT_SendSaveNgVideo(1, 1);
        break;
    case SendTelInfo:
        net.CNT_SendTelInfo(0, 3);
        break;
    case SendGetRemindList:
        net.CNT_SendGetRemindList();
        break;
    case SendStatisticsOnce:
        net.CNT_SendStatistics_Once(QList<RoiRecord>(), true, 1);
        break;
    case SendRunState:
        net.CNT_SendRunState();
        break;
    case SendCancle:
        net.CNT_SendCancle();
        break;
    }
}

} // namespace

class TestEventReports : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void formBodies_data();
    void formBodies();
    void textBodies();
    void detectionResultGroupsCamerasAndDetections_data();
    void detectionResultGroupsCamerasAndDetections();
    void detectionResultHead();
    void stateMethodAndReleaseTexts_data();
    void stateMethodAndReleaseTexts();
    void releaseSendsTheLastResultTime();
    void eachKindHasItsSwitch_data();
    void eachKindHasItsSwitch();
    void operationLogReachesTheLink();
    void recorderReachesTheLink();
    void clientReceivesReports();

private:
    std::unique_ptr<ReportLink> link_;
};

void TestEventReports::init()
{
    link_ = std::make_unique<ReportLink>();
    QVERIFY(link_->start());
    Clock::setNow(kNow);
    link_->net->curNetCard.hostName = QStringLiteral("panel-7");
    WizardPara& p = link_->para;
    WizardPara::SetText(p.msg_tech_name, QString::fromUtf8("王工"));
    WizardPara::SetText(p.msg_tech_num, QStringLiteral("13800000000"));
    WizardPara::SetText(p.product_name, QString::fromUtf8("盖子"));
    WizardPara::SetText(p.product_operator, QStringLiteral("op&1"));
    p.product_moldcavity = 4;
    p.product_num = 5000;
    p.product_serial = 17;
}

void TestEventReports::cleanup()
{
    link_.reset();
    Clock::reset();
    for (int c = 0; c < 8; ++c)
        gAllNum[c] = gFailNum[c] = 0;
}

void TestEventReports::formBodies_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("body");
    const QByteArray utc = QByteArray::number(kNow.toMSecsSinceEpoch());

    QTest::newRow("record keeps & and =") << int(
        SendRecord) << QByteArray("device_id=panel-7&operater=Primary&utc=") + utc + "&description=a&b=c d";
    QTest::newRow("template deleted")
        << int(SendDelTempPic)
        << QByteArray("deviceId=panel-7&cameraId=2&detectId=0&template=tpl 3&utc=") + utc + "&operator=--";
    QTest::newRow("NG video, product of the statistics")
        << int(SendSaveNgVideo) << QByteArray("device_id=panel-7&camera_id=1&product=no set&isng=1");
    QTest::newRow("technician message")
        << int(SendTelInfo)
        << QByteArray("device_id=panel-7&check_id=2&product_count=6&worker_name=")
            + QString::fromUtf8("王工").toUtf8() + "&mobile=13800000000";
}

void TestEventReports::formBodies()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, body);
    CNT_Net& net = *link_->net;
    switch (kind) {
    case SendRecord:
        net.CNT_SendRecord(kNow, QStringLiteral("Primary"), QStringLiteral("a&b=c d"));
        break;
    case SendDelTempPic:
        net.CNT_SendDelTempPic(2, 0, QStringLiteral("tpl 3"));
        break;
    case SendSaveNgVideo:
        net.CNT_SendSaveNgVideo(1, 1);
        break;
    case SendTelInfo:
        net.CNT_SendTelInfo(1, 6);
        break;
    }
    const QList<NetFrame> frames = link_->frames();
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.first().kind, kind);
    QCOMPARE(frames.first().body, body);
}

void TestEventReports::textBodies()
{
    CNT_Net& net = *link_->net;
    const QString path = QString::fromUtf8("/prog/alarmimage/camera1/相机.jpg");
    net.CNT_SendAlarmPic(path);
    net.CNT_SendTempPic(QStringLiteral("/prog/template/a&b.bmp"));
    net.CNT_SendGetProduct();
    net.CNT_SendGetRemindList();
    const QList<NetFrame> frames = link_->frames();
    QCOMPARE(frames.size(), 4);
    QCOMPARE(frames.at(0).bytes, CNT_Net::MakeFrame(SendAlarmPic, path));
    QCOMPARE(frames.at(1).bytes, QByteArray("6:22:..!/prog/template/a&b.bmp"));
    QCOMPARE(frames.at(2).bytes, QByteArray("14:0:..!"));
    QCOMPARE(frames.at(3).bytes, QByteArray("17:0:..!"));
}

void TestEventReports::detectionResultGroupsCamerasAndDetections_data()
{
    QTest::addColumn<QList<QList<int>>>("results"); // camera, detection, roi
    QTest::addColumn<int>("cameras"); // numCamera
    QTest::addColumn<QString>("layout"); // "camera:detect(roi roi) detect() ; camera: ..."

    QTest::newRow("empty list") << QList<QList<int>>() << 2 << QString();
    QTest::newRow("order of first appearance")
        << QList<QList<int>> { { 1, 0, 0 }, { 0, 0, 0 }, { 1, 0, 1 } } << 2 << "2:1(1 2);1:1(1)";
    QTest::newRow("detections grouped per camera")
        << QList<QList<int>> { { 0, 1, 3 }, { 0, 0, 0 }, { 0, 1, 4 } } << 1 << "1:2(4 5) 1(1)";
    QTest::newRow("detection 6 lists the camera only") << QList<QList<int>> { { 0, 6, 0 } } << 1 << "1:";
    QTest::newRow("detection 4 is the last listed")
        << QList<QList<int>> { { 0, 4, 0 }, { 0, 5, 0 } } << 1 << "1:5(1)";
    QTest::newRow("cameras outside 0..numCamera-1 skipped")
        << QList<QList<int>> { { -1, 0, 0 }, { 2, 0, 0 }, { 1, 0, 0 } } << 2 << "2:1(1)";
}

void TestEventReports::detectionResultGroupsCamerasAndDetections()
{
    QFETCH(QList<QList<int>>, results);
    QFETCH(int, cameras);
    QFETCH(QString, layout);

    link_->net->sources.numCamera = [cameras] { return cameras; };
    QList<RoiRecord> records;
    for (const QList<int>& r : results)
        records.append(RoiRecord { r[0], r[1], r[2], 6, 70 + r[2], 60, -1, 1 });
    gAllNum[0] = 10;
    gFailNum[0] = 3;
    gAllNum[1] = 20;
    gFailNum[1] = 4;
    link_->net->CNT_SendStatistics_Once(records, false, 1);

    const QList<NetFrame> frames = link_->frames(SendStatisticsOnce);
    QCOMPARE(frames.size(), 1);
    JsonBody json(frames.first().body);
    const cJSON* array = cJSON_GetObjectItemCaseSensitive(json.root, "array");
    QVERIFY(cJSON_IsArray(array));
    QStringList cameraTexts;
    const cJSON* camera = nullptr;
    cJSON_ArrayForEach(camera, array)
    {
        QCOMPARE(
            JsonBody::Keys(camera), QStringList({ "camera_id", "device_ng", "device_all", "detect_array" }));
        const int id = Int(camera, "camera_id");
        QCOMPARE(Int(camera, "device_ng"), int(gFailNum[id - 1]));
        QCOMPARE(Int(camera, "device_all"), int(gAllNum[id - 1]));
        QStringList detectTexts;
        const cJSON* detect = nullptr;
        cJSON_ArrayForEach(detect, cJSON_GetObjectItemCaseSensitive(camera, "detect_array"))
        {
            QStringList rois;
            const cJSON* roi = nullptr;
            cJSON_ArrayForEach(roi, cJSON_GetObjectItemCaseSensitive(detect, "roi_array"))
            {
                QCOMPARE(JsonBody::Keys(roi),
                    QStringList({ "roi_id", "algorithm_type", "algorithm_result", "algorithm_premin",
                        "algorithm_premax", "is_alarm" }));
                QCOMPARE(Int(roi, "algorithm_type"), 6);
                QCOMPARE(Int(roi, "algorithm_result"), 70 + Int(roi, "roi_id") - 1);
                QCOMPARE(Int(roi, "algorithm_premin"), 60);
                QCOMPARE(Int(roi, "algorithm_premax"), -1);
                QCOMPARE(Int(roi, "is_alarm"), 1);
                rois << QString::number(Int(roi, "roi_id"));
            }
            detectTexts
                << QStringLiteral("%1(%2)").arg(Int(detect, "detect_id")).arg(rois.join(QLatin1Char(' ')));
        }
        cameraTexts << QStringLiteral("%1:%2").arg(id).arg(detectTexts.join(QLatin1Char(' ')));
    }
    QCOMPARE(cameraTexts.join(QLatin1Char(';')), layout);
}

void TestEventReports::detectionResultHead()
{
    link_->net->sources.runState = [] { return 1; };
    link_->net->CNT_SendStatistics_Once(QList<RoiRecord>(), true, 2);
    JsonBody json(link_->frames(SendStatisticsOnce).value(0).body);
    QVERIFY(json.root);
    QCOMPARE(JsonBody::Keys(json.root),
        QStringList({ "device_id", "utc", "state", "detect_method", "product_name", "product_serial",
            "product_num", "product_moldcavity", "product_operator", "result", "array" }));
    QCOMPARE(Str(json.root, "device_id"), QStringLiteral("panel-7"));
    QCOMPARE(Int64(json.root, "utc"), kNow.toMSecsSinceEpoch());
    QCOMPARE(Str(json.root, "state"), QString::fromUtf8("正在检测"));
    QCOMPARE(Str(json.root, "detect_method"), QString::fromUtf8("安全门"));
    QCOMPARE(Str(json.root, "product_name"), QString::fromUtf8("盖子"));
    QCOMPARE(Str(json.root, "product_serial"), QStringLiteral("17"));
    QCOMPARE(Int(json.root, "product_num"), 5000);
    QCOMPARE(Int(json.root, "product_moldcavity"), 4);
    QCOMPARE(Str(json.root, "product_operator"), QStringLiteral("op&1"));
    QCOMPARE(Int(json.root, "result"), 1);
    QCOMPARE(cJSON_GetArraySize(cJSON_GetObjectItemCaseSensitive(json.root, "array")), 0);
}

void TestEventReports::stateMethodAndReleaseTexts_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("release");

    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    QTest::newRow("-2") << -2 << QString() << u("模腔手动抓拍") << QString();
    QTest::newRow("-1") << -1 << QString() << u("成品手动抓拍") << QString();
    QTest::newRow("0") << 0 << QString() << QString() << QString();
    QTest::newRow("1") << 1 << u("正在检测") << u("开模到位") << QString();
    QTest::newRow("2") << 2 << u("模板训练中") << u("安全门") << QString();
    QTest::newRow("3") << 3 << u("停止检测") << u("顶针") << QString();
    QTest::newRow("4") << 4 << QString() << QString() << u("不检测此模解除");
    QTest::newRow("5") << 5 << QString() << QString() << u("添加为模板解除");
    QTest::newRow("6") << 6 << QString() << QString() << u("重新检测切换到模腔检测");
    QTest::newRow("7") << 7 << QString() << QString() << u("进行重检检测");
    QTest::newRow("8") << 8 << QString() << QString() << u("重检检测OK");
    QTest::newRow("9") << 9 << QString() << QString() << QString();
}

void TestEventReports::stateMethodAndReleaseTexts()
{
    QFETCH(int, value);
    QFETCH(QString, state);
    QFETCH(QString, method);
    QFETCH(QString, release);

    CNT_Net& net = *link_->net;
    net.sources.runState = [value] { return value; };
    net.sources.releaseState = [value] { return value; };
    net.CNT_SendRunState();
    net.CNT_SendStatistics_Once(QList<RoiRecord>(), false, value);
    net.CNT_SendCancle();

    JsonBody runState(link_->frames(SendRunState).value(0).body);
    QCOMPARE(JsonBody::Keys(runState.root), QStringList({ "device_id", "state", "utc" }));
    QCOMPARE(Str(runState.root, "state"), state);
    QCOMPARE(Int64(runState.root, "utc"), kNow.toMSecsSinceEpoch());
    JsonBody result(link_->frames(SendStatisticsOnce).value(0).body);
    QCOMPARE(Str(result.root, "detect_method"), method);
    QCOMPARE(Int(result.root, "result"), 0);
    JsonBody cancel(link_->frames(SendCancle).value(0).body);
    QCOMPARE(Str(cancel.root, "method"), release);
}

void TestEventReports::releaseSendsTheLastResultTime()
{
    CNT_Net& net = *link_->net;
    net.CNT_SendCancle();
    const QDateTime later = kNow.addSecs(90);
    net.CNT_SendStatistics_Once(QList<RoiRecord>(), false, 1);
    Clock::setNow(later);
    net.CNT_SendCancle();

    const QList<NetFrame> cancels = link_->frames(SendCancle);
    QCOMPARE(cancels.size(), 2);
    JsonBody before(cancels.at(0).body);
    JsonBody after(cancels.at(1).body);
    QCOMPARE(JsonBody::Keys(after.root),
        QStringList({ "device_id", "bind_utc", "utc", "method", "product_operator" }));
    // Before any result there is no result time to bind to.
    QCOMPARE(Int64(before.root, "bind_utc"), qint64(0));
    QCOMPARE(Int64(after.root, "bind_utc"), kNow.toMSecsSinceEpoch());
    QCOMPARE(Int64(after.root, "utc"), later.toMSecsSinceEpoch());
    QCOMPARE(Str(after.root, "product_operator"), QStringLiteral("op&1"));
}

const QList<int> kKinds { 1, 2, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20 };

void TestEventReports::eachKindHasItsSwitch_data()
{
    QTest::addColumn<int>("kind");
    for (int kind : kKinds)
        QTest::newRow(qPrintable(QString::number(kind))) << kind;
}

void TestEventReports::eachKindHasItsSwitch()
{
    QFETCH(int, kind);
    link_.reset();
    ReportLink link(QStringLiteral("{\"%1\": false}").arg(kind).toUtf8());
    QVERIFY(link.start());
    // Only the switched-off kind is silent; every other kind sends one frame.
    QList<int> expected;
    for (int k : kKinds) {
        Send(*link.net, k);
        if (k != kind)
            expected << k;
    }
    QList<int> sent;
    for (const NetFrame& frame : link.frames())
        sent << frame.kind;
    QCOMPARE(sent, expected);
}

void TestEventReports::operationLogReachesTheLink()
{
    QCOMPARE(link_->dir.createRecordDb(), QString());
    MainConnections connections;
    QVERIFY(connections.isOpen());
    ResetFoundationLink();
    ZuZeWizard win { ZuZeWizard::Bare {} };
    win.accessLevel = AccessLevel(1);
    win.InsertRecord(QStringLiteral("a=1&b"));
    link_->para.cnt_net_enable = 0;
    win.InsertRecord(QStringLiteral("not sent"));
    gpWin = nullptr;

    const QList<NetFrame> frames = link_->frames(SendRecord);
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.first().text(),
        QStringLiteral("device_id=panel-7&operater=%1&utc=%2&description=a=1&b")
            .arg(LanStr(155))
            .arg(kNow.toMSecsSinceEpoch()));
}

void TestEventReports::recorderReachesTheLink()
{
    SaveFialImageThread recorder;
    recorder.sendAlarmPic(QStringLiteral("/prog/alarmimage/x.jpg"));
    recorder.sendStatistics(QStringLiteral("./alarmimage/x.jpg"));
    const QList<NetFrame> frames = link_->frames();
    QCOMPARE(frames.size(), 2);
    QCOMPARE(frames.at(0).bytes, QByteArray("5:22:..!/prog/alarmimage/x.jpg"));
    QCOMPARE(frames.at(1).kind, int(SendStatistics));
    JsonBody json(frames.at(1).body);
    QCOMPARE(Str(json.root, "ng_image"), QStringLiteral("./alarmimage/x.jpg"));
}

void TestEventReports::clientReceivesReports()
{
    FakeNetClient client;
    QVERIFY(client.connectTo(link_->net->serverPort()));
    QTRY_VERIFY(link_->net->isClientConnected());
    link_->net->CNT_SendRecord(kNow, QStringLiteral("Primary"), QStringLiteral("x"));
    link_->net->CNT_SendSaveNgVideo(1, 0);
    link_->net->CNT_SendCancle();
    QTRY_COMPARE_WITH_TIMEOUT(client.count(), 3, 5000);
    QCOMPARE(client.received().at(0).frame.kind, int(SendRecord));
    QCOMPARE(client.received().at(1).frame.body,
        QByteArray("device_id=panel-7&camera_id=1&product=no set&isng=0"));
    QCOMPARE(client.received().at(2).frame.kind, int(SendCancle));
}

MONITOR_TEST_MAIN(TestEventReports)
#include "tst_eventreports.moc"
