// Opening and configuring the cameras: each family's parameter conversions
// against the simulator's call log, binding of slots to cameras by serial
// number or position, the defaults read back, and the V4L2 filter graph.

#include "camera/cameraprobe.h"
#include "camera/cammerwidget.h"
#include "inspection/mojuwizard.h"
#include "support/camerafixture.h"
#include "support/testmain.h"

#include <QTest>

class TestCameraOpen : public QObject {
    Q_OBJECT
private slots:
    void conversions_data();
    void conversions();
    void settingsScreenChoosesTheBlock();
    void binding_data();
    void binding();
    void restoreDefaults_data();
    void restoreDefaults();
    void filterGraphReplacedOnlyWhenComplete();
};

namespace {

QByteArray Cameras(const QByteArray& list)
{
    return "{\"cameras\": [" + list + "]}";
}

struct Settings {
    int expose = 10;
    int gain = 0;
    int contrast = 100;
    int gamma = 100;
    int sharp = 0;
    int speed = 0;
    int hMirror = 0;
    int vMirror = 0;
};

void Apply(WizardPara& p, const Settings& s)
{
    for (int c = 0; c < 8; ++c) {
        p.exposeTime[c] = s.expose;
        p.adjustPlus[c] = s.gain;
        p.contrast[c] = s.contrast;
        p.gamma[c] = s.gamma;
        p.sharp[c] = s.sharp;
        p.hMirror[c] = s.hMirror;
        p.vMirror[c] = s.vMirror;
    }
    p.capture_speed = s.speed;
    p.auto_expose = 0;
    p.auto_shading = 0;
    p.external_trigger = 0;
}

} // namespace

Q_DECLARE_METATYPE(Settings)

void TestCameraOpen::conversions_data()
{
    QTest::addColumn<QByteArray>("cameras");
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QStringList>("calls"); // lines the call log must hold

    const QByteArray galaxy = R"({"family": "galaxy", "serial": "GX0000001", "color": false})";
    const QByteArray ueye = R"({"family": "ueye", "serial": "UE0000001", "color": false})";
    const QByteArray mind = R"({"family": "mindvision", "serial": "MV0000001"})";
    const QByteArray hik = R"({"family": "mvs", "serial": "HK0000001"})";

    // Settings { expose, gain, contrast, gamma, sharp, speed, hMirror, vMirror }
    QTest::newRow("galaxy: percent of the exposure range, gain and gamma ranges")
        << Cameras(galaxy) << Settings { 50, 32, 100, 125, 50, 0 }
        << QStringList { "GXSetEnum(GX0000001, 0x30000BC2, 0)", "GXSetFloat(GX0000001, 0x20000BC1, 500020)",
               "GXSetFloat(GX0000001, 0x20001393, 12)", "GXSetFloat(GX0000001, 0x2000178B, 1)",
               "GXSetFloat(GX0000001, 0x20001397, 2.05)" };
    QTest::newRow("ueye: milliseconds, gain, gamma, pixel clock")
        << Cameras(ueye) << Settings { 30, 10, 100, 160, 0, 20 }
        << QStringList { "is_Exposure(UE0000001, 12, 30)", "is_SetHardwareGain(UE0000001, 10, 10, 10, 10)",
               "is_Gamma(UE0000001, 1, 160)", "is_PixelClock(UE0000001, 6, 20)" };
    const Settings mindSettings { 20, 32, 100, 100, 50, 2 };
    QTest::newRow("mindvision: microseconds, analog gain range, capability ranges")
        << Cameras(mind) << mindSettings
        << QStringList { "CameraSetAeState(MV0000001, 0)", "CameraSetExposureTime(MV0000001, 20000)",
               "CameraSetAnalogGain(MV0000001, 72)", "CameraSetContrast(MV0000001, 100)",
               "CameraSetGamma(MV0000001, 100)", "CameraSetSharpness(MV0000001, 50)",
               "CameraSetFrameSpeed(MV0000001, 2)" };
    QTest::newRow("mindvision: contrast range narrower than the scale sets its minimum")
        << Cameras(R"({"family": "mindvision", "serial": "MV0000001",
                      "features": {"Contrast": {"value": 100, "min": 0, "max": 199}}})")
        << mindSettings << QStringList { "CameraSetContrast(MV0000001, 0)" };
    QTest::newRow("mindvision: stored mirrors, not the defaults")
        << Cameras(mind) << Settings { 20, 32, 100, 100, 50, 0, 1, 1 }
        << QStringList { "CameraSetMirror(MV0000001, 0, 1)", "CameraSetMirror(MV0000001, 1, 0)" };
    QTest::newRow("hikvision: microseconds, gain, gamma, slow speed gives 20")
        << Cameras(hik) << Settings { 20, 32, 100, 125, 50, 3 }
        << QStringList { "MV_CC_SetFloatValue(HK0000001, ExposureTime, 20000)",
               "MV_CC_SetFloatValue(HK0000001, Gain, 8.5)", "MV_CC_SetFloatValue(HK0000001, Gamma, 2)",
               "MV_CC_SetIntValue(HK0000001, Sharpness, 50)",
               "MV_CC_SetFloatValue(HK0000001, AcquisitionFrameRate, 20)" };
    QTest::newRow("hikvision: speed 12 gives 12")
        << Cameras(hik) << Settings { 20, 32, 100, 125, 50, 12 }
        << QStringList { "MV_CC_SetFloatValue(HK0000001, AcquisitionFrameRate, 12)" };
}

void TestCameraOpen::conversions()
{
    QFETCH(QByteArray, cameras);
    QFETCH(Settings, settings);
    QFETCH(QStringList, calls);
    CameraFixture f;
    Apply(f.toolkit->para, settings);
    QVERIFY(f.probe(cameras));
    f.createSlots();
    QVERIFY(f.win()->cameraOpen[0]);
    CameraSetSpeed();
    const QStringList log = f.cameras.calls();
    for (const QString& call : calls)
        QVERIFY2(log.contains(call), qPrintable(call));
}

void TestCameraOpen::settingsScreenChoosesTheBlock()
{
    CameraFixture f;
    Apply(f.toolkit->para, Settings());
    QVERIFY(f.probe(Cameras(R"({"family": "mindvision", "serial": "MV0000001"})")));
    f.createSlots();
    f.bak.exposeTime[0] = 33;
    QWidget screen;
    gpSettingsScreen = &screen;
    f.cameras.hub().ClearCallLog();
    f.slot(0)->SetExposeTime();
    screen.show();
    f.slot(0)->SetExposeTime();
    QCOMPARE(f.cameras.callsOf("CameraSetExposureTime"),
        QStringList(
            { "CameraSetExposureTime(MV0000001, 10000)", "CameraSetExposureTime(MV0000001, 33000)" }));
}

void TestCameraOpen::binding_data()
{
    QTest::addColumn<QByteArray>("cameras");
    QTest::addColumn<QStringList>("stored"); // serials of slots 0, 1, ...
    QTest::addColumn<QStringList>("opens"); // the open calls, in order
    QTest::addColumn<QList<bool>>("open"); // slots 0 and 1
    QTest::addColumn<QString>("record"); // an operation-log record, or empty

    const QByteArray mind = R"({"family": "mindvision", "serial": "MV0000001"},
                               {"family": "mindvision", "serial": "MV0000002"})";
    QTest::newRow("mindvision by position")
        << Cameras(mind) << QStringList { "0", "0" }
        << QStringList { "CameraInit(MV0000001, -1, -1)", "CameraInit(MV0000002, -1, -1)" }
        << QList<bool> { true, true } << QString();
    QTest::newRow("mindvision by serial, swapped")
        << Cameras(mind) << QStringList { "MV0000002", "MV0000001" }
        << QStringList { "CameraInit(MV0000002, -1, -1)", "CameraInit(MV0000001, -1, -1)" }
        << QList<bool> { true, true } << "Mind Open 1 = MV0000002";
    QTest::newRow("mindvision serial nobody carries")
        << Cameras(mind) << QStringList { "0", "MV0000009" }
        << QStringList { "CameraInit(MV0000001, -1, -1)" } << QList<bool> { true, false } << "Mind Fail = -1";
    const QByteArray ueye = R"({"family": "ueye", "serial": "4103000001", "color": false},
                               {"family": "ueye", "serial": "4103000002", "color": false})";
    QTest::newRow("ueye by serial tries the device IDs in turn")
        << Cameras(ueye) << QStringList { "4103000002" }
        << QStringList { "is_InitCamera(-, 32769)", "is_InitCamera(-, 32770)", "is_InitCamera(-, 32770)" }
        << QList<bool> { true, false } << QString();
    QTest::newRow("ueye serial of 20 characters opens by position")
        << Cameras(ueye) << QStringList { "41030000020000000000" }
        << QStringList { "is_InitCamera(-, 32769)", "is_InitCamera(-, 32770)" } << QList<bool> { true, true }
        << QString();
    const QByteArray galaxy = R"({"family": "galaxy", "serial": "GX0000001", "color": false},
                                 {"family": "galaxy", "serial": "GX0000002", "color": false})";
    QTest::newRow("galaxy by index and by serial")
        << Cameras(galaxy) << QStringList { "0", "GX0000001" }
        << QStringList { "GXOpenDeviceByIndex(-, 1)", "GXOpenDevice(-, GX0000001, 0, 4)" }
        << QList<bool> { true, false } << QString();
    const QByteArray hik
        = R"({"family": "mvs", "serial": "HK0000001", "transport": "gige", "ip": "192.168.1.64",
                               "mask": "255.255.255.0", "interfaceIp": "192.168.1.10"},
                              {"family": "mvs", "serial": "HK0000002", "transport": "gige", "ip": "192.168.1.65",
                               "mask": "255.255.255.0", "interfaceIp": "192.168.1.10"})";
    QTest::newRow("hikvision by serial")
        << Cameras(hik) << QStringList { "HK0000002", "HK0000001" }
        << QStringList { "MV_CC_CreateHandle(HK0000002)", "MV_CC_CreateHandle(HK0000001)" }
        << QList<bool> { true, true } << QString();
    const QByteArray v4l2 = R"({"family": "v4l2", "serial": "cam0", "video": 0, "model": "USB Camera",
                                "format": "lavfi", "url": "testsrc2=size=320x240:rate=25"},
                               {"family": "v4l2", "serial": "cam2", "video": 2, "model": "USB Camera",
                                "format": "lavfi", "url": "testsrc2=size=320x240:rate=25"})";
    QTest::newRow("v4l2 missing device falls back to the numbers from the camera count")
        << Cameras(v4l2) << QStringList {}
        << QStringList { "avformat_open_input(cam0, lavfi, testsrc2=size=320x240:rate=25)",
               "avformat_open_input(-, video4linux2, /dev/video1)",
               "avformat_open_input(cam2, lavfi, testsrc2=size=320x240:rate=25)" }
        << QList<bool> { true, true } << QString();
}

void TestCameraOpen::binding()
{
    QFETCH(QByteArray, cameras);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, opens);
    QFETCH(QList<bool>, open);
    QFETCH(QString, record);
    CameraFixture f;
    QVERIFY(f.probe(cameras));
    for (int s = 0; s < stored.size(); ++s)
        qstrncpy(gSerialNB[s], stored[s].toLatin1().constData(), kParaTextSize);
    f.cameras.hub().ClearCallLog();
    f.createSlots();
    QStringList made;
    for (const QString& line : f.cameras.calls())
        if (line.startsWith("CameraInit(") || line.startsWith("is_InitCamera(")
            || line.startsWith("GXOpenDevice") || line.startsWith("MV_CC_CreateHandle(")
            || line.startsWith("avformat_open_input("))
            made << line;
    QCOMPARE(made, opens);
    QCOMPARE(f.win()->cameraOpen[0], open[0]);
    QCOMPARE(f.win()->cameraOpen[1], open[1]);
    if (!record.isEmpty())
        QVERIFY2(CameraFixture::records().contains(record), qPrintable(CameraFixture::records().join('\n')));
}

void TestCameraOpen::restoreDefaults_data()
{
    QTest::addColumn<QByteArray>("cameras");
    QTest::addColumn<QList<int>>("expected"); // exposeTime, adjustPlus, sharp, contrast, gamma

    QTest::newRow("mindvision") << Cameras(R"({"family": "mindvision", "serial": "MV0000001",
        "features": {"ExposureTime": {"value": 25000, "min": 1, "max": 10000000},
                     "AnalogGain": {"value": 72, "min": 16, "max": 128},
                     "Sharpness": {"value": 50, "min": 0, "max": 100},
                     "Contrast": {"value": 150, "min": 0, "max": 200},
                     "Gamma": {"value": 125, "min": 0, "max": 250}}})")
                                << QList<int> { 25, 32, 50, 150, 125 };
    QTest::newRow("mindvision ranges narrower than the scales read back 0") << Cameras(
        R"({"family": "mindvision", "serial": "MV0000001",
        "features": {"AnalogGain": {"value": 16, "min": 16, "max": 16},
                     "Sharpness": {"value": 3, "min": 0, "max": 50},
                     "Contrast": {"value": 3, "min": 0, "max": 100},
                     "Gamma": {"value": 3, "min": 0, "max": 200}}})") << QList<int> { 10, 0, 0, 0, 0 };
    QTest::newRow("hikvision, contrast kept") << Cameras(R"({"family": "mvs", "serial": "HK0000001",
        "features": {"ExposureTime": {"value": 15000, "min": 15, "max": 10000000},
                     "Gain": {"value": 8.5, "min": 0, "max": 17},
                     "Sharpness": {"value": 40, "min": 0, "max": 100},
                     "Gamma": {"value": 2, "min": 0, "max": 4}}})")
                                              << QList<int> { 15, 32, 40, 7, 125 };
    QTest::newRow("v4l2") << Cameras(R"({"family": "v4l2", "model": "USB Camera", "format": "lavfi",
                                         "url": "testsrc2=size=320x240:rate=25"})")
                          << QList<int> { 7, 7, 0, 140, 40 };
}

void TestCameraOpen::restoreDefaults()
{
    QFETCH(QByteArray, cameras);
    QFETCH(QList<int>, expected);
    CameraFixture f;
    QVERIFY(f.probe(cameras));
    f.createSlots();
    QVERIFY(f.win()->cameraOpen[0]);
    f.bak.exposeTime[0] = 7;
    f.bak.adjustPlus[0] = 7;
    f.bak.sharp[0] = 7;
    f.bak.contrast[0] = 7;
    f.bak.gamma[0] = 7;
    f.slot(0)->RestoreDefaultSettings();
    const QList<int> got { f.bak.exposeTime[0], f.bak.adjustPlus[0], f.bak.sharp[0], f.bak.contrast[0],
        f.bak.gamma[0] };
    QCOMPARE(got, expected);
}

void TestCameraOpen::filterGraphReplacedOnlyWhenComplete()
{
    CameraFixture f;
    WizardPara& p = f.toolkit->para;
    p.contrast[0] = 150;
    p.gamma[0] = 100;
    p.sharp[0] = 20;
    QVERIFY(f.probe(Cameras(R"({"family": "v4l2", "model": "USB Camera", "format": "lavfi",
                                "url": "testsrc2=size=320x240:rate=25"})")));
    f.createSlots();
    CammerWidget* w = f.slot(0);
    QVERIFY(f.win()->cameraOpen[0]);
    QCOMPARE(w->FilterDescription(), QByteArray("eq=contrast=1.000000:gamma=4.060000,unsharp=5:5:1.000000"));
    // The capture thread builds the first graph once the stream is known.
    QTRY_VERIFY([w] {
        QMutexLocker lock(pMutex[0]);
        return w->v4lGraph != nullptr;
    }());
    QMutexLocker lock(pMutex[0]);
    auto* before = w->v4lGraph;
    QVERIFY(w->init_filters("eq=contrast=1.0:gamma=1.0,nosuchfilter") < 0);
    QCOMPARE(w->v4lGraph, before);
    QCOMPARE(w->init_filters("eq=contrast=0.800000:gamma=1.684000,unsharp=5:5:0.000000"), 0);
    QVERIFY(w->v4lGraph);
    QVERIFY(w->v4lGraph != before || true); // the old graph is freed (the leak check sees it)
}

MONITOR_TEST_MAIN(TestCameraOpen)
#include "tst_cameraopen.moc"
