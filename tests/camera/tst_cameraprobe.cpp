// The camera-family probe: which family is taken, how many of its cameras,
// the working image size and the sensor colour, from simulated set-ups.

#include "camera/cameraprobe.h"
#include "platform/camsdk/v4l2device.h"
#include "support/programdir.h"
#include "support/simcameras.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestCameraProbe : public QObject {
    Q_OBJECT
private slots:
    void probe_data();
    void probe();
    void usbCameraCount_data();
    void usbCameraCount();
    void waitsOnlyAfterMovedCameras_data();
    void waitsOnlyAfterMovedCameras();
    void galaxyStepWritesItsMessages();
    void shippedConfigurations_data();
    void shippedConfigurations();
};

namespace {

QByteArray Cameras(const QByteArray& list)
{
    return "{\"cameras\": [" + list + "]}";
}

const QByteArray kMindCamera = R"({"family": "mindvision", "width": 1280, "height": 1024})";
const QByteArray kV4l2Camera
    = R"({"family": "v4l2", "format": "lavfi", "url": "testsrc2=size=640x480:rate=25"})";

} // namespace

void TestCameraProbe::probe_data()
{
    QTest::addColumn<QByteArray>("cameras");
    QTest::addColumn<int>("cut");
    QTest::addColumn<QStringList>("failing"); // SDK calls that fail
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("sensorColor");

    const QStringList none;
    auto galaxy = [](int w, int h) {
        return QByteArray(R"({"family": "galaxy", "color": false, "width": )") + QByteArray::number(w)
            + ", \"height\": " + QByteArray::number(h) + "}";
    };
    auto mind = [](int w, int h, const char* extra = "") {
        return QByteArray(R"({"family": "mindvision", "width": )") + QByteArray::number(w)
            + ", \"height\": " + QByteArray::number(h) + extra + "}";
    };
    auto hik = [](const char* model, const char* extra = "") {
        return QByteArray(R"({"family": "mvs", "width": 1280, "height": 1024, "model": ")") + model + "\""
            + extra + "}";
    };

    // Galaxy: the sensor width and crop pick the working size.
    QTest::newRow("galaxy 2592 crop")
        << Cameras(galaxy(2592, 1944)) << 1 << none << 4 << 1 << 1296 << 972 << 0;
    QTest::newRow("galaxy 2592 no crop")
        << Cameras(galaxy(2592, 1944)) << 0 << none << 4 << 1 << 1296 << 972 << 0;
    QTest::newRow("galaxy 2048 crop")
        << Cameras(galaxy(2048, 1536)) << 1 << none << 4 << 1 << 1600 << 1200 << 0;
    QTest::newRow("galaxy 2048 no crop")
        << Cameras(galaxy(2048, 1536)) << 0 << none << 4 << 1 << 2048 << 1536 << 0;
    QTest::newRow("galaxy 1280 crop")
        << Cameras(galaxy(1280, 1024)) << 1 << none << 4 << 1 << 1120 << 840 << 0;
    QTest::newRow("galaxy 1280 no crop")
        << Cameras(galaxy(1280, 1024)) << 0 << none << 4 << 1 << 1280 << 1024 << 0;
    QTest::newRow("galaxy other width")
        << Cameras(galaxy(1920, 1200)) << 1 << none << 4 << 1 << 1920 << 1200 << 0;
    QTest::newRow("galaxy three") << Cameras(
        galaxy(1280, 1024) + "," + galaxy(1280, 1024) + "," + galaxy(1280, 1024))
                                  << 1 << none << 4 << 3 << 1120 << 840 << 0;

    // uEye: always 1280 x 1024.
    QTest::newRow("ueye") << Cameras(R"({"family": "ueye", "width": 2048, "height": 1536},
                                        {"family": "ueye", "width": 752, "height": 480})")
                          << 1 << none << 5 << 2 << 1280 << 1024 << 0;

    // MindVision.
    QTest::newRow("mind 1280 crop") << Cameras(mind(1280, 1024)) << 1 << none << 6 << 1 << 1120 << 840 << 1;
    QTest::newRow("mind 1600 crop") << Cameras(mind(1600, 1200)) << 1 << none << 6 << 1 << 1300 << 1000 << 1;
    QTest::newRow("mind 2048 crop") << Cameras(mind(2048, 1536)) << 1 << none << 6 << 1 << 1600 << 1200 << 1;
    QTest::newRow("mind 2592 crop takes the first preset")
        << Cameras(mind(2592, 1944, R"(, "presets": [[2560, 1920], [1280, 960]])")) << 1 << none << 6 << 1
        << 2560 << 1920 << 1;
    QTest::newRow("mind 3088 crop") << Cameras(mind(3088, 2064)) << 1 << none << 6 << 1 << 2592 << 1944 << 1;
    QTest::newRow("mind 1920 crop keeps the sensor")
        << Cameras(mind(1920, 1080)) << 1 << none << 6 << 1 << 1920 << 1080 << 1;
    QTest::newRow("mind 1280 no crop")
        << Cameras(mind(1280, 1024)) << 0 << none << 6 << 1 << 1280 << 1024 << 1;
    QTest::newRow("mind 2592 no crop")
        << Cameras(mind(2592, 1944)) << 0 << none << 6 << 1 << 2592 << 1944 << 1;
    QTest::newRow("mind mono, two") << Cameras(
        mind(1280, 1024, R"(, "color": false)") + "," + mind(1280, 1024, R"(, "color": false)"))
                                    << 1 << none << 6 << 2 << 1120 << 840 << 0;

    // Hikvision: the current Width x Height; a model ending in "M" is mono.
    QTest::newRow("hik colour") << Cameras(hik("MV-CA013-20GC", R"(, "features": {"Width": {"value": 1000},
                                                                    "Height": {"value": 800}})"))
                                << 1 << none << 7 << 1 << 1000 << 800 << 1;
    QTest::newRow("hik mono") << Cameras(hik("MV-CA013-20GM") + "," + hik("MV-CA013-20GM")) << 1 << none << 7
                              << 2 << 1280 << 1024 << 0;
    QTest::newRow("hik lower-case m is colour")
        << Cameras(hik("MV-CA013-20Gm")) << 1 << none << 7 << 1 << 1280 << 1024 << 1;
    QTest::newRow("hik empty model is colour")
        << Cameras(hik("")) << 1 << none << 7 << 1 << 1280 << 1024 << 1;
    QTest::newRow("hik gige in subnet")
        << Cameras(hik("MV-CA013-20GC", R"(, "transport": "gige", "ip": "192.168.1.64",
                                          "interfaceIp": "192.168.1.10", "mask": "255.255.255.0")"))
        << 1 << none << 7 << 1 << 1280 << 1024 << 1;

    // V4L2: the count comes from the kernel's input-device list.
    QTest::newRow("v4l2") << Cameras(kV4l2Camera) << 1 << none << 9 << 1 << 960 << 540 << 0;
    QTest::newRow("v4l2 two") << Cameras(kV4l2Camera + "," + kV4l2Camera) << 1 << none << 9 << 2 << 960 << 540
                              << 0;

    QTest::newRow("no camera") << Cameras("") << 1 << none << 0 << 4 << 1920 << 1080 << 0;

    // The first family that answers is taken; a failing one falls through.
    QTest::newRow("galaxy before all others") << Cameras(kV4l2Camera + "," + hik("X") + "," + mind(1600, 1200)
        + R"(,{"family": "ueye"},)" + galaxy(2048, 1536))
                                              << 1 << none << 4 << 1 << 1600 << 1200 << 0;
    QTest::newRow("galaxy busy -> mind") << Cameras(R"({"family": "galaxy", "busy": true},)" + kMindCamera)
                                         << 1 << none << 6 << 1 << 1120 << 840 << 1;
    QTest::newRow("galaxy size unreadable -> ueye")
        << Cameras(galaxy(1280, 1024) + R"(,{"family": "ueye"})") << 1 << QStringList { "GXGetInt" } << 5 << 1
        << 1280 << 1024 << 0;
    QTest::newRow("galaxy list fails -> mind")
        << Cameras(galaxy(1280, 1024) + "," + kMindCamera) << 1 << QStringList { "GXUpdateDeviceList" } << 6
        << 1 << 1120 << 840 << 1;
    QTest::newRow("ueye sensor unreadable -> mind")
        << Cameras(R"({"family": "ueye"},)" + kMindCamera) << 1 << QStringList { "is_GetSensorInfo" } << 6
        << 1 << 1120 << 840 << 1;
    QTest::newRow("mind busy -> hik")
        << Cameras(R"({"family": "mindvision", "busy": true},)" + hik("MV-CA013-20GM")) << 1 << none << 7 << 1
        << 1280 << 1024 << 0;
    QTest::newRow("mind capability unreadable -> hik")
        << Cameras(kMindCamera + "," + hik("MV-CA013-20GM")) << 1 << QStringList { "CameraGetCapability" }
        << 7 << 1 << 1280 << 1024 << 0;
    QTest::newRow("hik outside its subnet -> v4l2")
        << Cameras(hik("MV-CA013-20GC", R"(, "transport": "gige", "ip": "169.254.10.20",
                                          "interfaceIp": "192.168.1.10", "mask": "255.255.255.0")")
               + "," + kV4l2Camera)
        << 1 << none << 9 << 1 << 960 << 540 << 0;
    QTest::newRow("hik busy -> none")
        << Cameras(hik("MV-CA013-20GC", R"(, "busy": true)")) << 1 << none << 0 << 4 << 1920 << 1080 << 0;
    QTest::newRow("hik size unreadable -> none")
        << Cameras(hik("MV-CA013-20GC")) << 1 << QStringList { "MV_CC_GetIntValue" } << 0 << 4 << 1920 << 1080
        << 1;
    QTest::newRow("usb camera listed, video0 missing -> none")
        << Cameras(R"({"family": "v4l2", "video": 1, "format": "lavfi", "url": "testsrc2"})") << 1 << none
        << 0 << 4 << 1920 << 1080 << 0;
    QTest::newRow("video0 without a video stream -> none")
        << Cameras(R"({"family": "v4l2", "format": "lavfi", "url": "sine=frequency=440"})") << 1 << none << 0
        << 4 << 1920 << 1080 << 0;
}

void TestCameraProbe::probe()
{
    QFETCH(QByteArray, cameras);
    QFETCH(int, cut);
    QFETCH(QStringList, failing);
    QFETCH(int, family);
    QFETCH(int, count);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, sensorColor);

    ProgramDir dir;
    SimCameras sim;
    QVERIFY(sim.load(cameras));
    for (const QString& function : failing)
        sim.hub().FailCall(function.toStdString());
    gisCut = cut;
    gCameraID = -1;
    gFindCamera = -1;
    gImageW = gImageH = -1;

    CheckCameraID();

    QCOMPARE(gCameraID, family);
    QCOMPARE(gFindCamera, count);
    QCOMPARE(gImageW, width);
    QCOMPARE(gImageH, height);
    QCOMPARE(gSensorColor, sensorColor);
    // The probe leaves every camera closed for the opens that follow.
    for (int i = 0; i < sim.hub().DeviceCount(); ++i)
        QCOMPARE(sim.hub().DeviceAt(i).openSessions, 0);
}

void TestCameraProbe::usbCameraCount_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<int>("count");
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("keyboard only") << QByteArray("I: Bus=0003\nN: Name=\"USB Keyboard\"\nH: Handlers=kbd\n")
                                   << 0;
    QTest::newRow("one camera") << QByteArray("N: Name=\"USB 2.0 Camera: HD Camera\"\nP: Phys=usb/button\n")
                                << 1;
    QTest::newRow("capitals") << QByteArray("N: Name=\"UVC CAMERA\"\n") << 1;
    QTest::newRow("two") << QByteArray("N: Name=\"camera a\"\n\nN: Name=\"Camera b\"\nN: Name=\"Mouse\"\n")
                         << 2;
}

void TestCameraProbe::usbCameraCount()
{
    QFETCH(QByteArray, list);
    QFETCH(int, count);
    SimCameras sim;
    sim.hub().SetInputDeviceList(list.isEmpty() ? QByteArray("\n") : list);
    QCOMPARE(CheckUSBCameraNum(), count);
}

void TestCameraProbe::waitsOnlyAfterMovedCameras_data()
{
    QTest::addColumn<int>("moved");
    QTest::addColumn<QByteArray>("cameras");
    QTest::addColumn<std::vector<unsigned>>("waits");
    QTest::newRow("nothing moved") << 0 << Cameras(kMindCamera) << std::vector<unsigned> {};
    QTest::newRow("no interface") << -1 << Cameras(kMindCamera) << std::vector<unsigned> {};
    QTest::newRow("two moved") << 2 << Cameras(kMindCamera) << std::vector<unsigned> { 6000000 };
    // The uEye step waits for its cameras before counting them again.
    QTest::newRow("ueye") << 0 << Cameras(R"({"family": "ueye"})") << std::vector<unsigned> { 3000000 };
}

void TestCameraProbe::waitsOnlyAfterMovedCameras()
{
    QFETCH(int, moved);
    QFETCH(QByteArray, cameras);
    QFETCH(std::vector<unsigned>, waits);
    ProgramDir dir;
    SimCameras sim;
    QVERIFY(sim.load(cameras));
    SimCameras::repairResult = moved;
    CheckCameraID();
    QVERIFY(SimCameras::sleeps == waits);
}

void TestCameraProbe::galaxyStepWritesItsMessages()
{
    static QStringList messages;
    messages.clear();
    QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { messages << text; });
    {
        SimCameras sim;
        CheckCameraID();
        QVERIFY(sim.load(Cameras(R"({"family": "galaxy", "busy": true})")));
        CheckCameraID();
        sim.hub().Reset();
        QVERIFY(
            sim.load(Cameras(R"({"family": "galaxy", "width": 2048, "height": 1536},{"family": "galaxy"})")));
        sim.hub().FailCall("GXGetInt");
        CheckCameraID();
        sim.hub().ClearFailures();
        CheckCameraID();
    }
    qInstallMessageHandler(previous);
    QCOMPARE(messages.size(), 4);
    QCOMPARE(messages.at(0), QStringLiteral("find 0 MerCamera "));
    QVERIFY2(
        messages.at(1).startsWith(QStringLiteral("Open MerCamera Error :  -")), qPrintable(messages.at(1)));
    QVERIFY2(messages.at(2).startsWith(QStringLiteral("Get MerCamera width Error :  -")),
        qPrintable(messages.at(2)));
    QCOMPARE(messages.at(3), QStringLiteral("find MerCamera count :  2"));
}

void TestCameraProbe::shippedConfigurations_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("sensorColor");
    QTest::newRow("the monitor's own") << "simcameras.json" << 6 << 1120 << 840 << 1;
    QTest::newRow("galaxy") << "simcam/galaxy.json" << 4 << 1120 << 840 << 0;
    QTest::newRow("ueye") << "simcam/ueye.json" << 5 << 1280 << 1024 << 0;
    QTest::newRow("mindvision") << "simcam/mindvision.json" << 6 << 1120 << 840 << 1;
    QTest::newRow("mvs") << "simcam/mvs.json" << 7 << 1280 << 1024 << 1;
    QTest::newRow("v4l2") << "simcam/v4l2.json" << 9 << 960 << 540 << 0;
}

// The configurations the build puts into the program directory give two
// cameras of their family, each delivering frames.
void TestCameraProbe::shippedConfigurations()
{
    QFETCH(QString, file);
    QFETCH(int, family);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, sensorColor);

    const QString programDir = QStringLiteral(MONITOR_PROGRAM_DIR);
    QFile config(QDir(programDir).filePath(file));
    QVERIFY2(config.open(QIODevice::ReadOnly), qPrintable(config.fileName()));
    SimCameras sim;
    // Image paths in the configurations are relative to the program directory.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(programDir));
    QString error;
    const bool loaded = sim.hub().LoadJson(config.readAll(), programDir, &error);
    gisCut = 1;
    CheckCameraID();
    int frames = 0;
    if (gCameraID == kCameraV4l2) {
        for (int n = 0; n < 2; ++n) {
            AVFormatContext* input = nullptr;
            if (V4l2OpenInput(&input, n, nullptr) < 0)
                continue;
            AVPacket* packet = av_packet_alloc();
            if (V4l2ReadFrame(input, packet) == 0 && packet->size > 0)
                ++frames;
            av_packet_free(&packet);
            avformat_close_input(&input);
        }
    }
    QDir::setCurrent(previous);
    QVERIFY2(loaded, qPrintable(error));
    QCOMPARE(gCameraID, family);
    QCOMPARE(gFindCamera, 2);
    QCOMPARE(gImageW, width);
    QCOMPARE(gImageH, height);
    QCOMPARE(gSensorColor, sensorColor);
    if (family == kCameraV4l2)
        QCOMPARE(frames, 2);
}

MONITOR_TEST_MAIN(TestCameraProbe)
#include "tst_cameraprobe.moc"
