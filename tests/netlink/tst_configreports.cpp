// The parameter and ROI reports: every key from its field in its place, the
// ROI shapes on the wire, and the saves of the parameters and of a ROI store
// that send them only with networking on, the link ready and a client alive.

#include "app/counters.h"
#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "detection/cammersingleton.h"
#include "netlink/network.h"
#include "support/fakenetclient.h"
#include "support/jsonfields.h"
#include "support/mainconnections.h"
#include "support/reportlink.h"
#include "support/testmain.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <cjson/cJSON.h>

#include <cstring>
#include <memory>

namespace {

// Row values where every position holds a value of its own: row number r
// (1-based in the list below) and position i give r * 100 + i.
const QStringList kNumericRows { "trigInDelay", "exposeTime", "adjustPlus", "sharp", "contrast", "isPswUsed",
    "system1", "system2", "system3", "system4", "system5", "system6", "system7", "system8" };

int Value(const QString& row, int position)
{
    return (kNumericRows.indexOf(row) + 1) * 100 + position;
}

struct Expected {
    const char* key;
    const char* row; // null: a fixed value or a field no row stores
    int position;
    int fixed;
};

// The parameter report's members up to the camera list, in their order.
const Expected kParamKeys[] = {
    { "finished_product_detect", "trigInDelay", 0, 0 },
    { "cavity_detect", "trigInDelay", 1, 0 },
    { "neutron_detect", "trigInDelay", 2, 0 },
    { "fourth_detect", "trigInDelay", 3, 0 },
    { "is_psw_used", "isPswUsed", 0, 0 },
    { "password", nullptr, 0, 0 },
    { "semi_auto", "system1", 0, 0 },
    { "enabe_one_test", nullptr, 0, 4242 },
    { "enabe_two_test", "system1", 2, 0 },
    { "enable_correct", "system1", 3, 0 },
    { "enable_stop_mold", "system1", 4, 0 },
    { "front_mold_timelen", nullptr, 0, 0 },
    { "front_auto_check_time", "system1", 6, 0 },
    { "ok_record_max_num", "system1", 7, 0 },
    { "enable_watch_dog", nullptr, 0, 1 },
    { "mold_cutoff", "system2", 0, 0 },
    { "max_mold_num", "system2", 1, 0 },
    { "enable_stop_check", "system2", 2, 0 },
    { "ng_max_num", "system2", 3, 0 },
    { "thimble_pulse", "system2", 4, 0 },
    { "mold_pulse", "system2", 5, 0 },
    { "enable_stop_not_alarm", "system2", 6, 0 },
    { "is_cut_ontime", "system2", 7, 0 },
    { "is_cut_ontime_thimble", "system8", 17, 0 },
    { "enable_cutoff_ontime", "system2", 8, 0 },
    { "enable_pass_protect", "system2", 9, 0 },
    { "language", "system2", 12, 0 },
    { "enable_mold_backup", "system2", 13, 0 },
    { "location_adge", "system2", 14, 0 },
    { "location_level", "system2", 15, 0 },
    { "capture_speed", "system2", 16, 0 },
    { "input_timeout_len", "system2", 17, 0 },
    { "enable_output_thimble_pulse", "system3", 0, 0 },
    { "enable_disarm_before_open", "system3", 1, 0 },
    { "difference_multiplier", "system3", 2, 0 },
    { "enable_defect_detect", "system3", 3, 0 },
    { "enable_spot_detect", "system3", 4, 0 },
    { "enable_ignore_area", "system3", 5, 0 },
    { "enable_manual_edit", "system3", 6, 0 },
    { "enable_display_detail", "system3", 7, 0 },
    { "auto_cancel_timelen", "system3", 8, 0 },
    { "enable_one_not_mold", "system3", 9, 0 },
    { "enable_trigger_safety", "system3", 10, 0 },
    { "enable_network", nullptr, 0, 0 },
    { "local_addr_1", nullptr, 0, 0 },
    { "local_addr_2", nullptr, 0, 0 },
    { "local_addr_3", nullptr, 0, 0 },
    { "local_addr_4", nullptr, 0, 0 },
    { "mask_1", nullptr, 0, 0 },
    { "mask_2", nullptr, 0, 0 },
    { "mask_3", nullptr, 0, 0 },
    { "mask_4", nullptr, 0, 0 },
    { "gateway_1", nullptr, 0, 0 },
    { "gateway_2", nullptr, 0, 0 },
    { "gateway_3", nullptr, 0, 0 },
    { "gateway_4", nullptr, 0, 0 },
    { "minimum_size", "system4", 13, 0 },
    { "minimum_area", "system4", 14, 0 },
    { "serial_port", "system7", 0, 0 },
    { "enable_color_camera", "system7", 1, 0 },
    { "enable_gray_channel", "system7", 2, 0 },
    { "snap_shot", "system7", 3, 0 },
    { "min_spot", "system2", 2, 0 },
    { "factory_param", "system7", 9, 0 },
    { "report_alarm", "system7", 6, 0 },
    { "prohibit_optimize", "system7", 7, 0 },
};

QString RowOf(const QString& row, int positions)
{
    QStringList words;
    for (int i = 0; i < positions; ++i)
        words << QString::number(Value(row, i));
    return words.join(QLatin1Char(' '));
}

void SetRow(const QString& name, const QString& value)
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("dbIn")));
    q.prepare(QStringLiteral("insert or replace into sysparam (name, value) values (:name, :value)"));
    q.bindValue(QStringLiteral(":name"), name);
    q.bindValue(QStringLiteral(":value"), value);
    QVERIFY(q.exec());
}

} // namespace

class TestConfigReports : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void parameterReportCarriesEachFieldInOrder();
    void roiReport_data();
    void roiReport();
    void roiReportReadsTheWorkingStore();
    void switchedOffKindsSendNothing();
    void savesReportOnlyThroughTheGate_data();
    void savesReportOnlyThroughTheGate();

private:
    std::unique_ptr<ReportLink> link_;
    int savedLan_ = 0;
};

void TestConfigReports::init()
{
    savedLan_ = gLan;
    link_ = std::make_unique<ReportLink>();
    QVERIFY(link_->start());
    link_->net->curNetCard.hostName = QStringLiteral("panel-7");
}

void TestConfigReports::cleanup()
{
    link_.reset();
    gLan = savedLan_;
    for (int c = 0; c < 8; ++c) {
        gAllNum[c] = 0;
        gFailNum[c] = 0;
        gSerialNB[c][0] = 0;
    }
}

void TestConfigReports::parameterReportCarriesEachFieldInOrder()
{
    {
        MainConnections connections;
        QVERIFY(connections.isOpen());
        const int positions[] = { 8, 8, 8, 8, 8, 1, 9, 18, 11, 15, 20, 20, 20, 20 };
        for (int r = 0; r < kNumericRows.size(); ++r)
            SetRow(kNumericRows.at(r), RowOf(kNumericRows.at(r), positions[r]));
        // Octets of the address rows stay below 256 as on a panel.
        SetRow(QStringLiteral("system4"), QStringLiteral("1 10 11 12 13 255 254 253 0 192 168 1 1 413 414"));
        SetRow(QStringLiteral("password"), QString::fromUtf8("pa&ss密"));
        link_->para.LoadRows();
    }
    WizardPara& p = link_->para;
    p.detect_enable[0] = 4242; // derived at loading from the machine mode
    for (int c = 0; c < 8; ++c) {
        gAllNum[c] = 1000 + c;
        gFailNum[c] = 2000 + c;
        std::strcpy(gSerialNB[c], qPrintable(QStringLiteral("SN%1").arg(c)));
    }

    link_->net->CNT_SendParam();
    const QList<NetFrame> frames = link_->frames(SendParam);
    QCOMPARE(frames.size(), 1);
    JsonBody json(frames.first().body);
    QVERIFY(json.root);

    QStringList expectedKeys { QStringLiteral("device_id") };
    for (const Expected& e : kParamKeys)
        expectedKeys << QLatin1String(e.key);
    expectedKeys << QStringLiteral("camera");
    QCOMPARE(JsonBody::Keys(json.root), expectedKeys);

    QCOMPARE(Str(json.root, "device_id"), QStringLiteral("panel-7"));
    QCOMPARE(Str(json.root, "password"), QString::fromUtf8("pa&ss密"));
    QCOMPARE(Str(json.root, "local_addr_1"), QStringLiteral("10.11.12.13"));
    QCOMPARE(Str(json.root, "mask_1"), QStringLiteral("255.254.253.0"));
    QCOMPARE(Str(json.root, "gateway_1"), QStringLiteral("192.168.1.1"));
    for (const char* key : { "local_addr_2", "local_addr_3", "local_addr_4", "mask_2", "mask_3", "mask_4",
             "gateway_2", "gateway_3", "gateway_4" })
        QCOMPARE(Str(json.root, key), QStringLiteral("0.0.0.0"));
    for (const Expected& e : kParamKeys) {
        if (e.row == nullptr
            && (std::strcmp(e.key, "password") == 0 || std::strncmp(e.key, "local", 5) == 0
                || std::strncmp(e.key, "mask", 4) == 0 || std::strncmp(e.key, "gate", 4) == 0))
            continue;
        const int want = e.row != nullptr
            ? (std::strcmp(e.row, "system4") == 0 ? 400 + e.position
                                                  : Value(QLatin1String(e.row), e.position))
            : e.fixed;
        QVERIFY2(Int(json.root, e.key) == want,
            qPrintable(QStringLiteral("%1: %2, not %3").arg(e.key).arg(Int(json.root, e.key)).arg(want)));
    }

    const cJSON* cameras = cJSON_GetObjectItemCaseSensitive(json.root, "camera");
    QCOMPARE(cJSON_GetArraySize(cameras), 8);
    for (int i = 0; i < 8; ++i) {
        const cJSON* camera = cJSON_GetArrayItem(cameras, i);
        QCOMPARE(JsonBody::Keys(camera),
            QStringList({ "camera_id", "expose_time", "adjust_plus", "num_fail_detect", "num_all_detect",
                "sharp", "contrast", "camera_serial" }));
        QCOMPARE(Str(camera, "camera_id"), QString::number(i + 1));
        // Slots 1-4 from their own rows; 5, 6 from system5 and 7, 8 from
        // system6 (exposure, gain, sharpness, contrast at 0/1, 2/3, 4/5, 6/7).
        const QString row = i < 4 ? QString() : i < 6 ? QStringLiteral("system5") : QStringLiteral("system6");
        const int j = i % 2;
        QCOMPARE(Int(camera, "expose_time"), i < 4 ? Value("exposeTime", i) : Value(row, j));
        QCOMPARE(Int(camera, "adjust_plus"), i < 4 ? Value("adjustPlus", i) : Value(row, 2 + j));
        QCOMPARE(Int(camera, "sharp"), i < 4 ? Value("sharp", i) : Value(row, 4 + j));
        QCOMPARE(Int(camera, "contrast"), i < 4 ? Value("contrast", i) : Value(row, 6 + j));
        QCOMPARE(Int(camera, "num_fail_detect"), 2000 + i);
        QCOMPARE(Int(camera, "num_all_detect"), 1000 + i);
        QCOMPARE(Str(camera, "camera_serial"), QStringLiteral("SN%1").arg(i));
    }
}

void TestConfigReports::roiReport_data()
{
    QTest::addColumn<int>("shape"); // 0 none, else the store's shape code
    QTest::addColumn<QStringList>("keys"); // after the common members
    QTest::addColumn<QList<int>>("values");

    QTest::newRow("no ROI") << 0 << QStringList() << QList<int>();
    QTest::newRow("rectangle") << int(RoiRect)
                               << QStringList { "roi_type", "top_point_count", "top_0_x", "top_0_y",
                                      "top_1_x", "top_1_y", "in_r", "out_r" }
                               << QList<int> { 0, 2, 30, 40, 130, 140, 0, 0 };
    QTest::newRow("circle ring") << int(
        RoiCircle) << QStringList { "roi_type", "top_point_count", "top_0_x", "top_0_y", "in_r", "out_r" }
                                 << QList<int> { 1, 1, 200, 150, 20, 60 };
    QStringList polygonKeys { "roi_type", "top_point_count" };
    QList<int> polygonValues { 2, 20 };
    for (int n = 0; n < 20; ++n) {
        polygonKeys << QStringLiteral("top_%1_x").arg(n) << QStringLiteral("top_%1_y").arg(n);
        polygonValues << 10 + n << 500 - n;
    }
    polygonKeys << "in_r"
                << "out_r";
    polygonValues << 0 << 0;
    QTest::newRow("polygon of 20") << int(RoiPolygon) << polygonKeys << polygonValues;
    QTest::newRow("unknown shape") << 3 << QStringList { "roi_type", "top_point_count", "in_r", "out_r" }
                                   << QList<int> { -1, 0, 0, 0 };
}

void TestConfigReports::roiReport()
{
    QFETCH(int, shape);
    QFETCH(QStringList, keys);
    QFETCH(QList<int>, values);

    auto store = std::make_unique<CammerSingleton>(2);
    const int d = 3;
    if (shape != 0) {
        store->count[d] = 1;
        store->min_size[d][0] = 11;
        store->sensibility[d][0] = 12;
        store->max_area[d][0] = 13;
        store->algorithm[d][0] = AlgSimilarity;
        store->output_point[0] = 5;
        store->roi_type[d][0] = shape;
        store->rect[d][0] = ClustomRect(30, 40, 130, 140);
        store->circle[d][0] = Circle(200, 150, 60, 20);
        std::vector<QPoint> points;
        for (int n = 0; n < 20; ++n)
            points.emplace_back(10 + n, 500 - n);
        store->polygon[d][0] = RePolygon(int(points.size()), points.data());
    }
    link_->net->sources.workingStore = [&store](int camera) { return camera == 2 ? store.get() : nullptr; };

    link_->net->CNT_SendROIParam(2, d);
    const QList<NetFrame> frames = link_->frames(SendROIParam);
    QCOMPARE(frames.size(), 1);
    JsonBody json(frames.first().body);
    QVERIFY(json.root);
    QCOMPARE(JsonBody::Keys(json.root), QStringList({ "device_id", "camera_id", "detect", "count", "roi" }));
    QCOMPARE(Str(json.root, "device_id"), QStringLiteral("panel-7"));
    QCOMPARE(Str(json.root, "camera_id"), QStringLiteral("3"));
    QCOMPARE(Int(json.root, "detect"), 4);
    const cJSON* rois = cJSON_GetObjectItemCaseSensitive(json.root, "roi");
    QVERIFY(cJSON_IsArray(rois));
    if (shape == 0) {
        QCOMPARE(Int(json.root, "count"), 0);
        QCOMPARE(cJSON_GetArraySize(rois), 0);
        return;
    }
    QCOMPARE(Int(json.root, "count"), 1);
    QCOMPARE(cJSON_GetArraySize(rois), 1);
    const cJSON* roi = cJSON_GetArrayItem(rois, 0);
    const QStringList common { "roi_idx", "min_size", "sensibility", "max_area", "algorithm",
        "output_point" };
    QCOMPARE(JsonBody::Keys(roi), common + keys);
    const QList<int> commonValues { 1, 11, 12, 13, int(AlgSimilarity), 5 };
    for (int i = 0; i < common.size(); ++i)
        QCOMPARE(Int(roi, qPrintable(common.at(i))), commonValues.at(i));
    for (int i = 0; i < keys.size(); ++i)
        QVERIFY2(Int(roi, qPrintable(keys.at(i))) == values.at(i), qPrintable(keys.at(i)));
}

void TestConfigReports::roiReportReadsTheWorkingStore()
{
    CammerSingleton working(0);
    CammerSingleton editing(0);
    working.count[0] = 2;
    editing.count[0] = 7;
    link_->net->sources.workingStore = [&working](int) { return &working; };
    link_->net->CNT_SendROIParam(0, 0);
    QCOMPARE(link_->frames(SendROIParam).size(), 1);
    JsonBody json(link_->frames(SendROIParam).first().body);
    QCOMPARE(Int(json.root, "count"), 2);

    // Without a store for the camera there is nothing to report.
    link_->net->sources.workingStore = [](int) { return nullptr; };
    link_->net->CNT_SendROIParam(0, 0);
    QCOMPARE(link_->frames(SendROIParam).size(), 1);
}

void TestConfigReports::switchedOffKindsSendNothing()
{
    ReportLink off(R"({"2": false, "8": false})");
    QVERIFY(off.start());
    CammerSingleton store(0);
    off.net->sources.workingStore = [&store](int) { return &store; };
    off.net->CNT_SendParam();
    off.net->CNT_SendROIParam(0, 0);
    QCOMPARE(off.frames().size(), 0);
}

void TestConfigReports::savesReportOnlyThroughTheGate_data()
{
    QTest::addColumn<bool>("networking");
    QTest::addColumn<bool>("client");
    QTest::addColumn<int>("expected"); // frames of each of kinds 2 and 8

    QTest::newRow("networking on, client alive") << true << true << 1;
    QTest::newRow("no client") << true << false << 0;
    QTest::newRow("networking switched off") << false << true << 0;
}

void TestConfigReports::savesReportOnlyThroughTheGate()
{
    QFETCH(bool, networking);
    QFETCH(bool, client);
    QFETCH(int, expected);

    MainConnections connections;
    QVERIFY(connections.isOpen());
    CammerSingleton store(1);
    store.count[0] = 1;
    store.roi_type[0][0] = RoiRect;
    store.rect[0][0] = ClustomRect(1, 2, 3, 4);
    link_->net->sources.workingStore = [&store](int camera) { return camera == 1 ? &store : nullptr; };

    FakeNetClient fake;
    if (client) {
        QVERIFY(fake.connectTo(link_->net->serverPort()));
        QTRY_VERIFY(link_->net->isClientConnected());
    }
    link_->para.cnt_net_enable = networking ? 1 : 0;
    QVERIFY(link_->para.SaveDatatoFile());
    QVERIFY(store.SaveDatatoFile());

    if (expected == 0) {
        QTest::qWait(50);
        QCOMPARE(link_->net->QueueSize(), 0);
        QCOMPARE(fake.count(), 0);
        return;
    }
    // One parameter report, then one ROI report per detection.
    QTRY_COMPARE_WITH_TIMEOUT(fake.count(), 1 + 8, 5000);
    QCOMPARE(fake.received().at(0).frame.kind, int(SendParam));
    for (int d = 0; d < 8; ++d) {
        const NetFrame& frame = fake.received().at(1 + d).frame;
        QCOMPARE(frame.kind, int(SendROIParam));
        JsonBody json(frame.body);
        QCOMPARE(Str(json.root, "camera_id"), QStringLiteral("2"));
        QCOMPARE(Int(json.root, "detect"), d + 1);
        QCOMPARE(Int(json.root, "count"), d == 0 ? 1 : 0);
    }
}

MONITOR_TEST_MAIN(TestConfigReports)
#include "tst_configreports.moc"
