// The camera SDK stand-ins: what the camera code relies on of each family,
// on the simulated cameras of the hub.

#include "platform/camsdk/galaxysdk.h"
#include "platform/camsdk/mindvisionsdk.h"
#include "platform/camsdk/mvssdk.h"
#include "platform/camsdk/ueyesdk.h"
#include "platform/camsdk/v4l2device.h"
#include "support/programdir.h"
#include "support/simcameras.h"
#include "support/testmain.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <QElapsedTimer>
#include <QTest>

#include <linux/videodev2.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class TestCamSdk : public QObject {
    Q_OBJECT
private slots:
    void configurationErrors_data();
    void configurationErrors();
    void featuresKeepTheirRanges();

    void galaxyReadsOutTheRegion();
    void galaxyGrabWaitsForFrames();
    void galaxyUnplugAndReplug();
    void galaxyContrast_data();
    void galaxyContrast();

    void ueyeDriverOverwritesMemory();

    void mindFramesAndMirrors();
    void mindRawFramesInTheMediaType_data();
    void mindRawFramesInTheMediaType();
    void mindReportsDisconnectOnItsThread();
    void mindOpensBySerialOnly();
    void mindHardwareTriggerGivesOneFramePerTrigger();
    void triggerLineGivesOneFramePerPulse_data();
    void triggerLineGivesOneFramePerPulse();
    void restartedStreamBringsNoneOfBefore();
    void frameReadOutWhileOnItsWay_data();
    void frameReadOutWhileOnItsWay();
    void frameTakenBeforeTheSwitchArrivesAfterIt_data();
    void frameTakenBeforeTheSwitchArrivesAfterIt();
    void picturesShowFromTheFrameTakenAfter_data();
    void picturesShowFromTheFrameTakenAfter();
    void triggeredFrameTakenAtItsPulse_data();
    void triggeredFrameTakenAtItsPulse();
    void rateFollowsTheSetting_data();
    void rateFollowsTheSetting();

    void mvsDeliversFramesOnItsThread();
    void mvsBayerConvertsBack();
    void mvsReachabilityAndForcedAddress();
    void mvsRecordsStayPut();

    void v4l2LavfiAndUnplug();
    void v4l2ImageFilesComeRound();
    void v4l2FrameTimeFromBufferFlags_data();
    void v4l2FrameTimeFromBufferFlags();
};

namespace {

QByteArray Cameras(const QByteArray& list)
{
    return "{\"cameras\": [" + list + "]}";
}

// A test picture: left half black, right half white, a mid-grey square of
// 100 x 100 with its corner at (200, 100). Written in BGR as a file.
void WritePicture(const QString& path, int width, int height)
{
    cv::Mat img(height, width, CV_8UC3, cv::Scalar(0, 0, 0));
    img(cv::Rect(width / 2, 0, width - width / 2, height)) = cv::Scalar(255, 255, 255);
    img(cv::Rect(200, 100, 100, 100)) = cv::Scalar(128, 128, 128);
    QVERIFY(cv::imwrite(path.toStdString(), img));
}

// Starts the MindVision SDK and opens the first camera it lists: its handle,
// 0 where a step fails.
MvHandle OpenFirstMind()
{
    MvDeviceInfo list[kMvMaxDevices];
    int count = kMvMaxDevices;
    MvHandle h = 0;
    if (CameraSdkInit(0) != kMvOk || CameraEnumerateDevice(list, &count) != kMvOk || count < 1
        || CameraInit(&list[0], -1, -1, &h) != kMvOk)
        return 0;
    return h;
}

} // namespace

void TestCamSdk::configurationErrors_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("not json") << QByteArray("{\"cameras\": [");
    QTest::newRow("no list") << QByteArray("{\"camera\": []}");
    QTest::newRow("unknown family") << Cameras(R"({"family": "basler"})");
    QTest::newRow("tiny sensor") << Cameras(R"({"family": "galaxy", "width": 4})");
    QTest::newRow("bad address") << Cameras(
        R"({"family": "mvs", "transport": "gige", "ip": "192.168.1.300"})");
    QTest::newRow("bad transport") << Cameras(R"({"family": "mvs", "transport": "firewire"})");
    QTest::newRow("missing images") << Cameras(R"({"family": "galaxy", "images": "nowhere"})");
    QTest::newRow("bad pattern") << Cameras(R"({"family": "galaxy", "pattern": "zebra"})");
    QTest::newRow("bad preset") << Cameras(R"({"family": "mindvision", "presets": [[4000, 3000]]})");
    QTest::newRow("second bad") << Cameras(R"({"family": "galaxy"}, {"family": ""})");
    QTest::newRow("unknown feature") << Cameras(R"({"family": "mvs", "features": {"Widht": {"value": 5}}})");
    QTest::newRow("value outside range")
        << Cameras(R"({"family": "mvs", "features": {"Gain": {"value": 5, "min": 0, "max": 4}}})");
    QTest::newRow("serial twice") << Cameras(
        R"({"family": "mvs", "serial": "A"}, {"family": "galaxy", "serial": "A"})");
    QTest::newRow("negative read-out") << Cameras(R"({"family": "mvs", "readoutMs": -1})");
}

void TestCamSdk::configurationErrors()
{
    QFETCH(QByteArray, json);
    ProgramDir dir;
    SimCameras sim;
    QString error;
    QVERIFY(!sim.hub().LoadJson(json, dir.path(), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(sim.hub().DeviceCount(), 0);
}

void TestCamSdk::featuresKeepTheirRanges()
{
    SimCameras sim;
    QVERIFY(sim.load(Cameras(R"({"family": "galaxy", "serial": "G1",
                                 "features": {"ExposureTime": {"min": 20, "max": 1000020}}})")));
    QCOMPARE(GXInitLib(), kGxOk);
    uint32_t count = 0;
    QCOMPARE(GXUpdateDeviceList(&count, 20), kGxOk);
    QCOMPARE(count, 1u);
    GxHandle h = nullptr;
    QCOMPARE(GXOpenDeviceByIndex(1, &h), kGxOk);
    GxFloatRange range {};
    QCOMPARE(GXGetFloatRange(h, kGxExposureTime, &range), kGxOk);
    QCOMPARE(range.min, 20.0);
    QCOMPARE(range.max, 1000020.0);
    QCOMPARE(GXSetFloat(h, kGxExposureTime, 500020), kGxOk);
    QCOMPARE(GXSetFloat(h, kGxExposureTime, 2000000), kGxOutOfRange);
    double value = 0;
    QCOMPARE(GXGetFloat(h, kGxExposureTime, &value), kGxOk);
    QCOMPARE(value, 500020.0);
    // Integer calls on a floating-point feature are refused.
    QCOMPARE(GXSetInt(h, kGxExposureTime, 5), kGxInvalidType);
    QVERIFY(sim.calls().contains(QStringLiteral("GXSetFloat(G1, 0x20000BC1, 500020)")));
    // A second exclusive open of the same camera fails.
    GxHandle other = nullptr;
    QCOMPARE(GXOpenDeviceByIndex(1, &other), kGxBusy);
    QCOMPARE(GXCloseDevice(h), kGxOk);
    QCOMPARE(GXCloseDevice(h), kGxInvalidHandle);
}

void TestCamSdk::galaxyReadsOutTheRegion()
{
    ProgramDir dir;
    QVERIFY(QDir().mkpath(QStringLiteral("pics")));
    WritePicture(dir.filePath(QStringLiteral("pics/a.png")), 2592, 1944);
    SimCameras sim;
    QVERIFY(sim.load(Cameras(R"({"family": "galaxy", "width": 2592, "height": 1944, "images": "pics"})")));
    GXInitLib();
    uint32_t count = 0;
    GXUpdateDeviceList(&count, 20);
    GxHandle h = nullptr;
    GxOpenParam param { "GX0000001", kGxOpenBySerial, kGxAccessExclusive };
    QCOMPARE(GXOpenDevice(&param, &h), kGxOk);

    // 2 x 2 reduced read-out of the whole sensor.
    for (uint32_t f :
        { kGxBinningHorizontal, kGxBinningVertical, kGxDecimationHorizontal, kGxDecimationVertical })
        QCOMPARE(GXSetInt(h, f, 2), kGxOk);
    QCOMPARE(GXSetInt(h, kGxWidth, 1296), kGxOk);
    QCOMPARE(GXSetInt(h, kGxHeight, 972), kGxOk);
    QCOMPARE(GXSendCommand(h, kGxAcquisitionStart), kGxOk);
    GxFrameData frame {};
    QCOMPARE(GXGetImage(h, &frame, 100), kGxOk);
    QCOMPARE(frame.status, int32_t(kGxFrameComplete));
    QCOMPARE(frame.width, 1296);
    QCOMPARE(frame.height, 972);
    QCOMPARE(frame.imageSize, 1296 * 972);
    const auto* px = static_cast<const uint8_t*>(frame.imageBuffer);
    QCOMPARE(int(px[0]), 0);
    QCOMPARE(int(px[1295]), 255);
    QCOMPARE(int(px[75 * 1296 + 125]), 128); // the grey square at half its place

    // A centred crop without reduction.
    GXSendCommand(h, kGxAcquisitionStop);
    for (uint32_t f :
        { kGxBinningHorizontal, kGxBinningVertical, kGxDecimationHorizontal, kGxDecimationVertical })
        GXSetInt(h, f, 1);
    QCOMPARE(GXSetInt(h, kGxWidth, 1000), kGxOk);
    QCOMPARE(GXSetInt(h, kGxHeight, 800), kGxOk);
    QCOMPARE(GXSetInt(h, kGxOffsetX, 150), kGxOk);
    QCOMPARE(GXSetInt(h, kGxOffsetY, 50), kGxOk);
    GXSendCommand(h, kGxAcquisitionStart);
    QCOMPARE(GXGetImage(h, &frame, 100), kGxOk);
    QCOMPARE(frame.width, 1000);
    px = static_cast<const uint8_t*>(frame.imageBuffer);
    QCOMPARE(int(px[49 * 1000 + 49]), 0);
    QCOMPARE(int(px[50 * 1000 + 50]), 128);
    QCOMPARE(int(px[149 * 1000 + 149]), 128);
    QCOMPARE(int(px[150 * 1000 + 150]), 0);
    GXCloseDevice(h);
}

void TestCamSdk::galaxyGrabWaitsForFrames()
{
    SimCameras sim;
    QVERIFY(sim.load(
        Cameras(R"({"family": "galaxy", "serial": "G1", "frameRate": 0, "width": 64, "height": 48})")));
    GXInitLib();
    uint32_t count = 0;
    GXUpdateDeviceList(&count, 20);
    GxHandle h = nullptr;
    QCOMPARE(GXOpenDeviceByIndex(1, &h), kGxOk);
    GxFrameData frame {};
    QCOMPARE(GXGetImage(h, &frame, 100), kGxNotStarted);
    // A trigger before the acquisition runs is lost, as on a real camera.
    QVERIFY(!sim.hub().TriggerFrame("G1"));
    QCOMPARE(GXSendCommand(h, kGxAcquisitionStart), kGxOk);
    // Triggered: no frame until the trigger, not even a first one.
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(GXGetImage(h, &frame, 100), kGxTimeout);
    QVERIFY(timer.elapsed() >= 90);
    QVERIFY(sim.hub().TriggerFrame("G1"));
    QCOMPARE(GXGetImage(h, &frame, 100), kGxOk);
    QCOMPARE(frame.frameId, uint64_t(1));
    QCOMPARE(GXGetImage(h, &frame, 100), kGxTimeout);
    QVERIFY(sim.hub().TriggerFrame("G1"));
    QCOMPARE(GXGetImage(h, &frame, 100), kGxOk);
    QCOMPARE(frame.frameId, uint64_t(2));
    sim.hub().SetIncomplete("G1", true);
    sim.hub().TriggerFrame("G1");
    QCOMPARE(GXGetImage(h, &frame, 100), kGxOk);
    QCOMPARE(frame.status, int32_t(kGxFrameIncomplete));
    // Free run at a frame rate.
    sim.hub().SetIncomplete("G1", false);
    sim.hub().SetFrameRate("G1", 50);
    QCOMPARE(GXGetImage(h, &frame, 100), kGxOk);
    QCOMPARE(GXGetImage(h, &frame, 100), kGxOk);
    GXCloseDevice(h);
}

void TestCamSdk::galaxyUnplugAndReplug()
{
    SimCameras sim;
    QVERIFY(sim.load(Cameras(R"({"family": "galaxy", "serial": "G1", "width": 64, "height": 48},
                                {"family": "galaxy", "serial": "G2", "width": 64, "height": 48})")));
    GXInitLib();
    uint32_t count = 0;
    GXUpdateDeviceList(&count, 20);
    QCOMPARE(count, 2u);
    GxHandle h = nullptr;
    QCOMPARE(GXOpenDeviceByIndex(2, &h), kGxOk);
    GXSendCommand(h, kGxAcquisitionStart);
    GxFrameData frame {};
    QCOMPARE(GXGetImage(h, &frame, 100), kGxOk);

    QVERIFY(sim.hub().Unplug("G2"));
    QCOMPARE(GXGetImage(h, &frame, 100), kGxDisconnected);
    GXUpdateDeviceList(&count, 20);
    QCOMPARE(count, 1u);
    QVERIFY(sim.hub().Replug("G2"));
    // The old handle stays dead; a new open works.
    QCOMPARE(GXGetImage(h, &frame, 100), kGxDisconnected);
    QCOMPARE(GXCloseDevice(h), kGxOk);
    GXUpdateDeviceList(&count, 20);
    QCOMPARE(count, 2u);
    GxOpenParam param { "G2", kGxOpenBySerial, kGxAccessExclusive };
    QCOMPARE(GXOpenDevice(&param, &h), kGxOk);
    QCOMPARE(GXSendCommand(h, kGxAcquisitionStart), kGxOk);
    QCOMPARE(GXGetImage(h, &frame, 100), kGxOk);
    GXCloseDevice(h);
}

void TestCamSdk::galaxyContrast_data()
{
    QTest::addColumn<int>("contrast");
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    QTest::newRow("0 keeps") << 0 << 200 << 200;
    QTest::newRow("100 doubles the distance") << 100 << 200 << 255;
    QTest::newRow("100 dark") << 100 << 100 << 72;
    QTest::newRow("-50 halves") << -50 << 200 << 164;
    QTest::newRow("-50 dark") << -50 << 0 << 64;
}

void TestCamSdk::galaxyContrast()
{
    QFETCH(int, contrast);
    QFETCH(int, in);
    QFETCH(int, out);
    SimCameras sim;
    uint8_t source[3] = { uint8_t(in), uint8_t(in), 77 };
    uint8_t dest[3] = { 1, 1, 1 };
    QCOMPARE(DxContrast(source, dest, 2, contrast), kGxOk);
    QCOMPARE(int(dest[0]), out);
    QCOMPARE(int(dest[1]), out);
    QCOMPARE(int(dest[2]), 1); // nothing beyond the length
    QCOMPARE(DxContrast(source, dest, 2, 101), kGxError);
}

void TestCamSdk::ueyeDriverOverwritesMemory()
{
    SimCameras sim;
    QVERIFY(sim.load(Cameras(R"({"family": "ueye", "serial": "4103012345", "width": 128, "height": 96,
                                 "frameRate": 50})")));
    int n = 0;
    QCOMPARE(is_GetNumberOfCameras(&n), kUeyeOk);
    QCOMPARE(n, 1);
    UeyeHandle cam = 1 | kUeyeUseDeviceId;
    QCOMPARE(is_InitCamera(&cam, nullptr), kUeyeOk);
    UeyeCameraInfo info {};
    QCOMPARE(is_GetCameraInfo(cam, &info), kUeyeOk);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&info)), QByteArray("4103012345"));
    QCOMPARE(is_SetColorMode(cam, kUeyeMono8), kUeyeOk);
    char* mem = nullptr;
    int id = 0;
    QCOMPARE(is_AllocImageMem(cam, 128, 96, 8, &mem, &id), kUeyeOk);
    QCOMPARE(is_SetImageMem(cam, mem, id), kUeyeOk);
    UeyeSize aoi { 128, 96 };
    QCOMPARE(is_AOI(cam, kUeyeAoiSetSize, &aoi, sizeof aoi), kUeyeOk);
    double ms = 12.5;
    QCOMPARE(is_Exposure(cam, kUeyeExposureSet, &ms, sizeof ms), kUeyeOk);
    QVERIFY(sim.calls().contains(QStringLiteral("is_Exposure(4103012345, 12, 12.5)")));

    QCOMPARE(is_CaptureVideo(cam, kUeyeDontWait), kUeyeOk);
    // The drawn picture starts with a light bar; the driver fills the memory
    // by itself, and the moving square changes it from frame to frame.
    QTRY_VERIFY_WITH_TIMEOUT(static_cast<uint8_t>(mem[0]) > 200, 2000);
    std::vector<char> first(mem, mem + 128 * 96);
    QTRY_VERIFY_WITH_TIMEOUT(std::memcmp(first.data(), mem, first.size()) != 0, 2000);
    QCOMPARE(is_StopLiveVideo(cam, kUeyeForceVideoStop), kUeyeOk);
    QCOMPARE(is_FreeImageMem(cam, mem, id), kUeyeOk);
    QCOMPARE(is_ExitCamera(cam), kUeyeOk);
}

void TestCamSdk::mindFramesAndMirrors()
{
    ProgramDir dir;
    QVERIFY(QDir().mkpath(QStringLiteral("pics")));
    WritePicture(dir.filePath(QStringLiteral("pics/a.png")), 640, 480);
    SimCameras sim;
    QVERIFY(sim.load(Cameras(R"({"family": "mindvision", "serial": "MV1", "width": 640, "height": 480,
                                 "images": "pics"})")));
    QCOMPARE(CameraSdkInit(0), kMvOk);
    MvDeviceInfo list[kMvMaxDevices];
    int count = kMvMaxDevices;
    QCOMPARE(CameraEnumerateDevice(list, &count), kMvOk);
    QCOMPARE(count, 1);
    MvHandle h = 0;
    QCOMPARE(CameraInit(&list[0], -1, -1, &h), kMvOk);
    QVERIFY(h > 0);
    unsigned char sn[32];
    QCOMPARE(CameraReadSN(h, sn, 0), kMvOk);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(sn)), QByteArray("MV1"));

    MvImageResolution custom { kMvCustomResolution, "", 20, 0, 600, 480, 600, 480 };
    QCOMPARE(CameraSetImageResolution(h, &custom), kMvOk);
    QCOMPARE(CameraSetIspOutFormat(h, kMvMediaRgb8), kMvOk);
    QCOMPARE(CameraSetMirror(h, kMvMirrorHorizontal, 1), kMvOk);
    QCOMPARE(CameraSetMirror(h, kMvMirrorVertical, 1), kMvOk); // upright
    QCOMPARE(CameraPlay(h), kMvOk);
    MvFrameHead head {};
    unsigned char* raw = nullptr;
    QCOMPARE(CameraGetImageBuffer(h, &head, &raw, 100), kMvOk);
    QCOMPARE(head.width, 600);
    QCOMPARE(head.height, 480);
    std::vector<unsigned char> out(600 * 480 * 3);
    QCOMPARE(CameraImageProcess(h, raw, out.data(), &head), kMvOk);
    QCOMPARE(CameraReleaseImageBuffer(h, raw), kMvOk);
    // Mirrored: white on the left, black on the right; the square (sensor
    // x 200..299, read-out x 180..279) lands at 320..419.
    QCOMPARE(int(out[0]), 255);
    QCOMPARE(int(out[(599) * 3]), 0);
    QCOMPARE(int(out[(150 * 600 + 599 - 180) * 3 + 1]), 128);

    // Without the vertical mirror the sensor's bottom row comes first: the
    // square (rows 100..199) lands at rows 280..379.
    QCOMPARE(CameraSetMirror(h, kMvMirrorHorizontal, 0), kMvOk);
    QCOMPARE(CameraSetMirror(h, kMvMirrorVertical, 0), kMvOk);
    QCOMPARE(CameraSetIspOutFormat(h, kMvMediaMono8), kMvOk);
    QCOMPARE(CameraGetImageBuffer(h, &head, &raw, 1000), kMvOk);
    std::vector<unsigned char> grey(600 * 480);
    QCOMPARE(CameraImageProcess(h, raw, grey.data(), &head), kMvOk);
    CameraReleaseImageBuffer(h, raw);
    QCOMPARE(int(grey[0]), 0);
    QCOMPARE(int(grey[599]), 255);
    QCOMPARE(int(grey[(479 - 150) * 600 + 180]), 128);
    QCOMPARE(int(grey[150 * 600 + 180]), 0);
    QCOMPARE(CameraUnInit(h), kMvOk);
}

void TestCamSdk::mindRawFramesInTheMediaType_data()
{
    QTest::addColumn<bool>("color");
    QTest::addColumn<int>("mediaType"); // -1: left as the camera starts
    QTest::newRow("mono sensor") << false << -1;
    QTest::newRow("colour sensor set to mono") << true << 1;
}

void TestCamSdk::mindRawFramesInTheMediaType()
{
    // A mono read-out comes as the sensor's 8-bit raw frame, which the ISP
    // copies into MONO8 output and spreads over the three bytes of RGB8.
    QFETCH(bool, color);
    QFETCH(int, mediaType);
    SimCameras sim;
    QVERIFY(sim.load(Cameras(R"({"family": "mindvision", "serial": "MV1", "width": 64, "height": 48,
                                 "pattern": "solid", "rgb": [200, 100, 50], "color": )"
        + QByteArray(color ? "true" : "false") + "}")));
    const MvHandle h = OpenFirstMind();
    QVERIFY(h > 0);
    if (mediaType >= 0)
        QCOMPARE(CameraSetMediaType(h, mediaType), kMvOk);
    QCOMPARE(CameraPlay(h), kMvOk);
    const char grey = char(124); // (200 x 4899 + 100 x 9617 + 50 x 1868 + 8192) >> 14
    for (const unsigned isp : { kMvMediaMono8, kMvMediaRgb8 }) {
        QCOMPARE(CameraSetIspOutFormat(h, isp), kMvOk);
        MvFrameHead head {};
        unsigned char* raw = nullptr;
        QCOMPARE(CameraGetImageBuffer(h, &head, &raw, 1000), kMvOk);
        QCOMPARE(head.mediaType, kMvMediaMono8);
        QCOMPARE(int(head.bytes), 64 * 48);
        std::vector<char> out(64 * 48 * 3, 0);
        QCOMPARE(CameraImageProcess(h, raw, reinterpret_cast<unsigned char*>(out.data()), &head), kMvOk);
        QCOMPARE(CameraReleaseImageBuffer(h, raw), kMvOk);
        const int bytes = isp == kMvMediaMono8 ? 1 : 3;
        QCOMPARE(QByteArray(&out[size_t((64 * 48 - 1) * bytes)], bytes), QByteArray(bytes, grey));
    }
    QCOMPARE(CameraUnInit(h), kMvOk);
}

namespace {
std::atomic<int> mindState { -1 };
std::atomic<bool> mindOtherThread { false };
std::thread::id mainThread;
void MindCallback(MvHandle, unsigned state, unsigned, void* context)
{
    mindOtherThread = std::this_thread::get_id() != mainThread;
    mindState = int(state) + (context == &mindState ? 0 : 1000);
}
} // namespace

void TestCamSdk::mindReportsDisconnectOnItsThread()
{
    SimCameras sim;
    QVERIFY(sim.load(Cameras(R"({"family": "mindvision", "serial": "MV1", "width": 64, "height": 48})")));
    mainThread = std::this_thread::get_id();
    mindState = -1;
    CameraSdkInit(0);
    MvDeviceInfo list[kMvMaxDevices];
    int count = kMvMaxDevices;
    CameraEnumerateDevice(list, &count);
    MvHandle h = 0;
    QCOMPARE(CameraInit(&list[0], -1, -1, &h), kMvOk);
    QCOMPARE(CameraSetConnectionStatusCallback(h, MindCallback, &mindState), kMvOk);
    QCOMPARE(CameraPlay(h), kMvOk);
    QVERIFY(sim.hub().Unplug("MV1"));
    sim.hub().DrainEvents();
    QCOMPARE(mindState.load(), 0);
    QVERIFY(mindOtherThread);
    MvFrameHead head {};
    unsigned char* raw = nullptr;
    QCOMPARE(CameraGetImageBuffer(h, &head, &raw, 100), kMvDisconnected);
    count = kMvMaxDevices;
    CameraEnumerateDevice(list, &count);
    QCOMPARE(count, 0);
    QCOMPARE(CameraUnInit(h), kMvOk);
}

void TestCamSdk::mindOpensBySerialOnly()
{
    SimCameras sim;
    QVERIFY(sim.load(Cameras(R"({"family": "mindvision", "serial": "MV1"})")));
    CameraSdkInit(0);
    MvDeviceInfo info {};
    std::strcpy(info.serialNumber, "MV9");
    MvHandle h = 0;
    QCOMPARE(CameraInit(&info, -1, -1, &h), kMvNoDevice);
    std::strcpy(info.serialNumber, "MV1");
    QCOMPARE(CameraInit(&info, -1, -1, &h), kMvOk);
    MvHandle again = 0;
    QCOMPARE(CameraInit(&info, -1, -1, &again), kMvBusy);
    // The default set comes back with CameraLoadParameter.
    QCOMPARE(CameraSetContrast(h, 150), kMvOk);
    QCOMPARE(CameraLoadParameter(h, kMvDefaultParameterSet), kMvOk);
    int contrast = 0;
    QCOMPARE(CameraGetContrast(h, &contrast), kMvOk);
    QCOMPARE(contrast, 100);
    QCOMPARE(CameraCommonCall(h, "set_online_detect_interval(500)", nullptr, 0), kMvOk);
    SimFeature f;
    QVERIFY(sim.hub().Feature("MV1", "OnlineDetectInterval", &f));
    QCOMPARE(f.value, 500.0);
    CameraUnInit(h);
}

namespace {
struct MvsSink {
    std::atomic<int> frames { 0 };
    std::atomic<bool> otherThread { false };
    std::atomic<unsigned> length { 0 };
    std::atomic<unsigned> exception { 0 };
};
void MvsImage(unsigned char*, MV_FRAME_OUT_INFO_* info, void* user)
{
    auto* sink = static_cast<MvsSink*>(user);
    sink->otherThread = std::this_thread::get_id() != mainThread;
    sink->length = info->frameLength;
    sink->frames++;
}
void MvsException(unsigned message, void* user)
{
    static_cast<MvsSink*>(user)->exception = message;
}
} // namespace

void TestCamSdk::mindHardwareTriggerGivesOneFramePerTrigger()
{
    SimCameras sim;
    QVERIFY(sim.load(Cameras(R"({"family": "mindvision", "serial": "MV1", "width": 64, "height": 48,
                                 "frameRate": 50})")));
    MvHandle h = OpenFirstMind();
    QVERIFY(h > 0);
    MvFrameHead head {};
    unsigned char* raw = nullptr;
    auto grab = [&] {
        const int s = CameraGetImageBuffer(h, &head, &raw, 150);
        if (s == kMvOk)
            CameraReleaseImageBuffer(h, raw);
        return s;
    };
    QCOMPARE(CameraSetTriggerMode(h, kMvTriggerHardware), kMvOk);
    QVERIFY(!sim.hub().TriggerFrame("MV1")); // not acquiring: the pulse is lost
    QCOMPARE(CameraPlay(h), kMvOk);
    // No first frame at the start and none in free-run time.
    QVERIFY(grab() != kMvOk);
    QVERIFY(sim.hub().TriggerFrame("MV1"));
    QCOMPARE(grab(), kMvOk);
    QVERIFY(grab() != kMvOk);
    // The stream stopped and started again (a frame-speed change) brings none.
    QCOMPARE(CameraStop(h), kMvOk);
    QCOMPARE(CameraPlay(h), kMvOk);
    QVERIFY(grab() != kMvOk);
    // A reopened camera does not hand out a frame of the old session.
    QVERIFY(sim.hub().TriggerFrame("MV1"));
    QCOMPARE(CameraUnInit(h), kMvOk);
    h = OpenFirstMind();
    QVERIFY(h > 0);
    QCOMPARE(CameraSetTriggerMode(h, kMvTriggerHardware), kMvOk);
    QCOMPARE(CameraPlay(h), kMvOk);
    QVERIFY(grab() != kMvOk);
    // Free run ignores the trigger line and runs at its frame rate.
    QCOMPARE(CameraSetTriggerMode(h, kMvTriggerContinuous), kMvOk);
    QCOMPARE(grab(), kMvOk);
    QVERIFY(sim.hub().TriggerFrame("MV1"));
    QCOMPARE(CameraUnInit(h), kMvOk);
}

void TestCamSdk::triggerLineGivesOneFramePerPulse_data()
{
    QTest::addColumn<QByteArray>("family");
    QTest::addColumn<int>("mode"); // TriggerMode
    QTest::addColumn<int>("source"); // TriggerSource, -1 none
    QTest::addColumn<int>("frames"); // frames of two pulses

    QTest::newRow("mindvision, hardware trigger") << QByteArray("mindvision") << 2 << -1 << 2;
    QTest::newRow("mindvision, software trigger") << QByteArray("mindvision") << 1 << -1 << 0;
    QTest::newRow("hikvision, line 0") << QByteArray("mvs") << 1 << 0 << 2;
    QTest::newRow("hikvision, software source") << QByteArray("mvs") << 1 << 7 << 0;
}

void TestCamSdk::triggerLineGivesOneFramePerPulse()
{
    // Two pulses come before the grabber asks: a camera that listens to its
    // line delivers both frames, in turn, and none more.
    QFETCH(QByteArray, family);
    QFETCH(int, mode);
    QFETCH(int, source);
    QFETCH(int, frames);
    SimCameras sim;
    QVERIFY(sim.load(Cameras(R"({"family": ")" + family + R"(", "serial": "C1", "width": 64, "height": 48,
                                 "frameRate": 50})")));
    SimCameraHub& hub = sim.hub();
    const int session = hub.Open(0);
    QVERIFY(session > 0);
    QCOMPARE(hub.SetFeature(session, "TriggerMode", mode), int(kSimOk));
    if (source >= 0)
        QCOMPARE(hub.SetFeature(session, "TriggerSource", source), int(kSimOk));
    QCOMPARE(hub.StartStream(session), int(kSimOk));
    QVERIFY(hub.TriggerFrame("C1"));
    QTest::qWait(20);
    QVERIFY(hub.TriggerFrame("C1"));
    uint64_t number = 0;
    std::vector<uint64_t> got;
    while (hub.WaitFrame(session, 100, &number) == kSimOk)
        got.push_back(number);
    QCOMPARE(int(got.size()), frames);
    if (frames == 2)
        QCOMPARE(got[1], got[0] + 1);
    hub.Close(session);
}

void TestCamSdk::restartedStreamBringsNoneOfBefore()
{
    // A pulse, then the stream stops and starts again before the frame was
    // fetched: the new stream does not bring it.
    SimCameras sim;
    QVERIFY(sim.load(Cameras(R"({"family": "mindvision", "serial": "C1", "width": 64, "height": 48,
                                 "frameRate": 0})")));
    SimCameraHub& hub = sim.hub();
    const int session = hub.Open(0);
    QVERIFY(session > 0);
    QCOMPARE(hub.StartStream(session), int(kSimOk));
    QVERIFY(hub.TriggerFrame("C1"));
    QCOMPARE(hub.StopStream(session), int(kSimOk));
    QCOMPARE(hub.StartStream(session), int(kSimOk));
    uint64_t number = 0;
    QCOMPARE(hub.WaitFrame(session, 100, &number), int(kSimTimeout));
    hub.Close(session);
}

void TestCamSdk::frameReadOutWhileOnItsWay_data()
{
    QTest::addColumn<bool>("changeOnTheWay");
    QTest::newRow("read-out as prepared") << false;
    QTest::newRow("read-out changed on the way") << true;
}

void TestCamSdk::frameReadOutWhileOnItsWay()
{
    // The frame due next is read out while it is on its way, so that it is
    // there at its arrival; what is handed out is still the frame that came,
    // read out as the camera is set when it comes.
    QFETCH(bool, changeOnTheWay);
    SimCameras sim;
    QVERIFY(sim.load(Cameras(R"({"family": "mindvision", "serial": "C1", "width": 64, "height": 48,
                                 "frameRate": 10, "readoutMs": 10})")));
    SimCameraHub& hub = sim.hub();
    const int session = hub.Open(0);
    QVERIFY(session > 0);
    QCOMPARE(hub.StartStream(session), int(kSimOk));

    // The frame prepared is the one that comes (a grab held up for a whole
    // frame period may get a later one: one of three is enough).
    int asPrepared = 0;
    for (int k = 0; k < 3; ++k) {
        std::vector<uint64_t> prepared;
        uint64_t number = 0;
        QCOMPARE(hub.WaitFrame(session, 1000, &number, nullptr, [&prepared](uint64_t n) { prepared.push_back(n); }),
            int(kSimOk));
        QVERIFY(prepared.size() <= 1);
        asPrepared += prepared.size() == 1 && prepared[0] == number ? 1 : 0;
    }
    QVERIFY(asPrepared >= 1);

    SimReadout first;
    first.width = 64;
    first.height = 48;
    SimReadout later = first;
    later.offsetX = 16;
    later.width = 32;
    later.mirrorH = true;
    for (int k = 0; k < 3; ++k) {
        SimReadout given;
        int calls = 0;
        const auto readout = [&] {
            given = changeOnTheWay && ++calls > 1 ? later : first;
            return given;
        };
        cv::Mat out;
        uint64_t number = 0;
        QCOMPARE(hub.WaitReadout(session, 1000, readout, out, &number), int(kSimOk));
        const cv::Mat expected = hub.Render(0, number, given);
        QCOMPARE(out.cols, expected.cols);
        QCOMPARE(out.rows, expected.rows);
        QCOMPARE(cv::norm(out, expected, cv::NORM_INF), 0.0);
    }
    hub.Close(session);
}

namespace {

int64_t SteadyUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// A frame as a family's SDK hands it out.
struct Shot {
    uint64_t number = 0;
    int64_t stampUs = 0; // the camera's time of the frame
    int64_t receivedUs = 0; // when the grab had it, on the same clock
    int pixel = -1; // the frame's first byte
};

// Frames handed from one thread to another, in order.
class ShotQueue {
public:
    void Push(const Shot& shot)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        shots_.push_back(shot);
        cv_.notify_all();
    }
    // The oldest frame, waiting for one up to timeoutMs.
    bool Pop(int timeoutMs, Shot* shot)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!cv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !shots_.empty(); }))
            return false;
        *shot = shots_.front();
        shots_.pop_front();
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<Shot> shots_;
};

// The first camera of a family, driven through the family's own SDK as the
// capture side drives it.
class FamilyCamera {
public:
    static std::unique_ptr<FamilyCamera> Make(const QByteArray& family);
    virtual ~FamilyCamera() = default;
    virtual bool Open() = 0;
    // A feature through the SDK's own call, in the SDK's unit.
    virtual bool Set(const std::string& feature, double value) = 0;
    // The hardware trigger on (its line 0), or free run.
    virtual bool Trigger(bool on) = 0;
    virtual bool Start() = 0;
    // The next frame within timeoutMs.
    virtual bool Grab(int timeoutMs, Shot* shot) = 0;
};

class GalaxyCamera : public FamilyCamera {
public:
    ~GalaxyCamera() override { GXCloseDevice(h_); }
    bool Open() override
    {
        uint32_t count = 0;
        return GXInitLib() == kGxOk && GXUpdateDeviceList(&count, 20) == kGxOk
            && GXOpenDeviceByIndex(1, &h_) == kGxOk;
    }
    bool Set(const std::string& feature, double value) override
    {
        return feature == "ExposureTime" && GXSetFloat(h_, kGxExposureTime, value) == kGxOk;
    }
    bool Trigger(bool on) override { return GXSetEnum(h_, kGxTriggerMode, on ? 1 : 0) == kGxOk; }
    bool Start() override { return GXSendCommand(h_, kGxAcquisitionStart) == kGxOk; }
    bool Grab(int timeoutMs, Shot* shot) override
    {
        GxFrameData frame {};
        if (GXGetImage(h_, &frame, uint32_t(timeoutMs)) != kGxOk)
            return false;
        *shot = Shot { frame.frameId, int64_t(frame.timestamp), SteadyUs(),
            frame.imageSize > 0 ? *static_cast<const uint8_t*>(frame.imageBuffer) : -1 };
        return true;
    }

private:
    GxHandle h_ = nullptr;
};

class MindCamera : public FamilyCamera {
public:
    ~MindCamera() override { CameraUnInit(h_); }
    bool Open() override
    {
        MvDeviceInfo list[kMvMaxDevices];
        int count = kMvMaxDevices;
        return CameraSdkInit(0) == kMvOk && CameraEnumerateDevice(list, &count) == kMvOk
            && CameraInit(&list[0], -1, -1, &h_) == kMvOk;
    }
    bool Set(const std::string& feature, double value) override
    {
        if (feature == "ExposureTime")
            return CameraSetAeState(h_, 0) == kMvOk && CameraSetExposureTime(h_, value) == kMvOk;
        return feature == "FrameSpeed" && CameraSetFrameSpeed(h_, int(value)) == kMvOk;
    }
    bool Trigger(bool on) override
    {
        return CameraSetTriggerMode(h_, on ? kMvTriggerHardware : kMvTriggerContinuous) == kMvOk;
    }
    bool Start() override { return CameraPlay(h_) == kMvOk; }
    bool Grab(int timeoutMs, Shot* shot) override
    {
        MvFrameHead head {};
        unsigned char* raw = nullptr;
        if (CameraGetImageBuffer(h_, &head, &raw, unsigned(timeoutMs)) != kMvOk)
            return false;
        *shot = Shot { head.frameNumber, int64_t(head.timestamp), SteadyUs(), head.bytes > 0 ? raw[0] : -1 };
        return CameraReleaseImageBuffer(h_, raw) == kMvOk;
    }

private:
    MvHandle h_ = 0;
};

class HikCamera : public FamilyCamera {
public:
    ~HikCamera() override
    {
        MV_CC_StopGrabbing(h_);
        MV_CC_CloseDevice(h_);
        MV_CC_DestroyHandle(h_);
    }
    bool Open() override
    {
        MvsDeviceList list {};
        return MV_CC_EnumDevices(kMvsGigE | kMvsUsb, &list) == kMvsOk && list.count > 0
            && MV_CC_CreateHandle(&h_, list.devices[0]) == kMvsOk
            && MV_CC_OpenDevice(h_, kMvsAccessExclusive, 0) == kMvsOk
            && MV_CC_SetEnumValue(h_, "PixelFormat", kMvsMono8) == kMvsOk
            && MV_CC_RegisterImageCallBack(h_, &HikCamera::Image, this) == kMvsOk;
    }
    bool Set(const std::string& feature, double value) override
    {
        if (feature == "AcquisitionFrameRateEnable")
            return MV_CC_SetBoolValue(h_, feature.c_str(), value != 0) == kMvsOk;
        return MV_CC_SetFloatValue(h_, feature.c_str(), float(value)) == kMvsOk;
    }
    bool Trigger(bool on) override
    {
        if (!on)
            return MV_CC_SetEnumValue(h_, "TriggerMode", 0) == kMvsOk;
        return MV_CC_SetEnumValue(h_, "TriggerMode", 1) == kMvsOk
            && MV_CC_SetEnumValue(h_, "TriggerSource", 0) == kMvsOk;
    }
    bool Start() override { return MV_CC_StartGrabbing(h_) == kMvsOk; }
    bool Grab(int timeoutMs, Shot* shot) override
    {
        return shots_.Pop(timeoutMs, shot);
    }

private:
    static void Image(unsigned char* data, MV_FRAME_OUT_INFO_* info, void* user)
    {
        auto* self = static_cast<HikCamera*>(user);
        const Shot shot { info->frameNumber, int64_t(info->timestamp), SteadyUs(),
            info->frameLength > 0 ? data[0] : -1 };
        self->shots_.Push(shot);
    }
    void* h_ = nullptr;
    ShotQueue shots_;
};

class UeyeCamera : public FamilyCamera {
public:
    ~UeyeCamera() override
    {
        is_StopLiveVideo(h_, kUeyeForceVideoStop);
        is_FreeImageMem(h_, mem_, id_);
        is_ExitCamera(h_);
    }
    bool Open() override
    {
        h_ = 1 | kUeyeUseDeviceId;
        UeyeSize aoi { 64, 48 };
        return is_InitCamera(&h_, nullptr) == kUeyeOk && is_AllocImageMem(h_, 64, 48, 8, &mem_, &id_) == kUeyeOk
            && is_SetImageMem(h_, mem_, id_) == kUeyeOk && is_AOI(h_, kUeyeAoiSetSize, &aoi, sizeof aoi) == kUeyeOk;
    }
    bool Set(const std::string& feature, double value) override
    {
        if (feature == "Exposure")
            return is_Exposure(h_, kUeyeExposureSet, &value, sizeof value) == kUeyeOk;
        unsigned clock = unsigned(value);
        return feature == "PixelClock" && is_PixelClock(h_, kUeyePixelClockSet, &clock, sizeof clock) == kUeyeOk;
    }
    bool Trigger(bool) override { return false; } // triggered only with a frame rate of 0
    bool Start() override { return is_CaptureVideo(h_, kUeyeDontWait) == kUeyeOk; }
    bool Grab(int timeoutMs, Shot* shot) override
    {
        // The driver fills the memory by itself: a new frame shows in the
        // memory's information.
        const int64_t until = SteadyUs() + int64_t(timeoutMs) * 1000;
        for (;;) {
            UeyeImageInfo info {};
            if (is_GetImageInfo(h_, id_, &info, sizeof info) != kUeyeOk)
                return false;
            if (info.frameNumber > last_) {
                last_ = info.frameNumber;
                *shot = Shot { info.frameNumber, int64_t(info.timestamp), SteadyUs() };
                return true;
            }
            if (SteadyUs() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    UeyeHandle h_ = 0;
    char* mem_ = nullptr;
    int id_ = 0;
    uint64_t last_ = 0;
};

std::unique_ptr<FamilyCamera> FamilyCamera::Make(const QByteArray& family)
{
    if (family == "galaxy")
        return std::make_unique<GalaxyCamera>();
    if (family == "mindvision")
        return std::make_unique<MindCamera>();
    if (family == "mvs")
        return std::make_unique<HikCamera>();
    if (family == "ueye")
        return std::make_unique<UeyeCamera>();
    return nullptr;
}

// Grabs the frames of a camera on a thread of its own, as a capture thread
// does: a grab is under way while the test changes what the camera sees.
class Grabber {
public:
    explicit Grabber(FamilyCamera& camera)
        : camera_(camera)
    {
        thread_ = std::thread([this] { Run(); });
    }
    ~Grabber()
    {
        stop_ = true;
        thread_.join();
    }
    Grabber(const Grabber&) = delete;
    Grabber& operator=(const Grabber&) = delete;
    // The next frame grabbed, within timeoutMs.
    bool Next(int timeoutMs, Shot* shot)
    {
        return shots_.Pop(timeoutMs, shot);
    }

private:
    void Run()
    {
        while (!stop_) {
            Shot shot;
            if (!camera_.Grab(300, &shot))
                continue;
            shots_.Push(shot);
        }
    }
    FamilyCamera& camera_;
    std::atomic<bool> stop_ { false };
    ShotQueue shots_;
    std::thread thread_;
};

// "Name=value" settings made through the SDK in turn.
bool SetAll(FamilyCamera& camera, const QByteArrayList& settings)
{
    for (const QByteArray& setting : settings) {
        const QByteArrayList parts = setting.split('=');
        if (parts.size() != 2 || !camera.Set(parts[0].toStdString(), parts[1].toDouble()))
            return false;
    }
    return true;
}

} // namespace

void TestCamSdk::frameTakenBeforeTheSwitchArrivesAfterIt_data()
{
    QTest::addColumn<QByteArray>("family");
    QTest::addColumn<QByteArray>("exposure"); // 30 ms, through the SDK

    // 20 frames per second, 30 ms exposure and 40 ms read-out: a frame
    // arrives 70 ms after it was taken, so one is always on its way.
    QTest::newRow("galaxy") << QByteArray("galaxy") << QByteArray("ExposureTime=30000");
    QTest::newRow("mindvision") << QByteArray("mindvision") << QByteArray("ExposureTime=30000");
    QTest::newRow("hikvision") << QByteArray("mvs") << QByteArray("ExposureTime=30000");
}

void TestCamSdk::frameTakenBeforeTheSwitchArrivesAfterIt()
{
    QFETCH(QByteArray, family);
    QFETCH(QByteArray, exposure);
    SimCameras sim;
    QVERIFY(sim.load(Cameras(R"({"family": ")" + family + R"(", "serial": "C1", "width": 64, "height": 48,
                                 "frameRate": 20, "readoutMs": 40})")));
    const int64_t delayUs = 70000;
    auto camera = FamilyCamera::Make(family);
    QVERIFY(camera->Open());
    QVERIFY(SetAll(*camera, { exposure }));
    QVERIFY(camera->Start());
    Shot shot;
    QVERIFY(camera->Grab(1000, &shot));

    const int64_t switchFrom = SteadyUs();
    QVERIFY(camera->Trigger(true));
    const int64_t switchTo = SteadyUs();
    // The free-run frames on their way still arrive; the last of them is the
    // newest one taken before the switch, and it arrives after it.
    std::vector<Shot> late;
    while (camera->Grab(300, &shot))
        late.push_back(shot);
    QVERIFY(!late.empty());
    for (const Shot& s : late) {
        QVERIFY(s.stampUs <= switchTo);
        QVERIFY(s.receivedUs >= s.stampUs + delayUs);
    }
    const Shot onItsWay = late.back();
    QVERIFY2(onItsWay.stampUs + delayUs > switchFrom,
        qPrintable(QStringLiteral("taken %1 us before the switch").arg(switchFrom - onItsWay.stampUs)));

    // Now only a pulse makes a frame, taken at the pulse.
    const int64_t pulse = SteadyUs();
    QVERIFY(sim.hub().TriggerFrame("C1"));
    QVERIFY(camera->Grab(1000, &shot));
    QCOMPARE(shot.number, onItsWay.number + 1);
    QVERIFY(shot.stampUs >= pulse);
    QVERIFY(!camera->Grab(200, &shot));
}

void TestCamSdk::picturesShowFromTheFrameTakenAfter_data()
{
    QTest::addColumn<QByteArray>("family");
    QTest::addColumn<QByteArrayList>("settings"); // made through the SDK before the start
    QTest::addColumn<int>("changeMs"); // the change, after the last frame arrived
    QTest::addColumn<bool>("onItsWay"); // a frame taken before the change arrives after it

    // 10 frames per second, 10 ms exposure, read-out well under 1 ms. The
    // change comes while the grab waits for the next frame, after the SDK
    // began to read that frame out (the Hikvision grabbing thread waits
    // 50 ms at a time).
    QTest::newRow("mindvision, between frames") << QByteArray("mindvision") << QByteArrayList() << 5 << false;
    QTest::newRow("galaxy, between frames") << QByteArray("galaxy") << QByteArrayList() << 5 << false;
    QTest::newRow("hikvision, between frames") << QByteArray("mvs") << QByteArrayList() << 60 << false;
    // 40 ms exposure: the change comes 10 ms into the next frame's
    // exposure, and that frame arrives after it.
    QTest::newRow("mindvision, during an exposure")
        << QByteArray("mindvision") << QByteArrayList { "ExposureTime=40000" } << 70 << true;
}

void TestCamSdk::picturesShowFromTheFrameTakenAfter()
{
    // A frame shows what was in front of the camera when it was taken: the
    // first frame taken after a change of pictures shows the new ones, a
    // frame taken before shows the old ones, whenever it arrives.
    QFETCH(QByteArray, family);
    QFETCH(QByteArrayList, settings);
    QFETCH(int, changeMs);
    QFETCH(bool, onItsWay);
    SimCameras sim;
    QVERIFY(sim.load(Cameras(R"({"family": ")" + family + R"(", "serial": "C1", "width": 64, "height": 48,
                                 "frameRate": 10, "pattern": "solid", "rgb": [0, 0, 0]})")));
    auto camera = FamilyCamera::Make(family);
    QVERIFY(camera->Open());
    QVERIFY(SetAll(*camera, settings));
    QVERIFY(camera->Start());
    Grabber grabber(*camera);
    Shot last;
    QVERIFY(grabber.Next(2000, &last));
    QCOMPARE(last.pixel, 0);

    constexpr int kRuns = 20;
    int shown = 0; // runs whose first frame taken after the change shows it
    int late = 0; // frames taken before a change that arrived after it
    int value = 0;
    for (int run = 0; run < kRuns; ++run) {
        const int before = value;
        value = 255 - value;
        const int64_t changeAt = last.receivedUs + changeMs * 1000;
        std::this_thread::sleep_for(std::chrono::microseconds(std::max<int64_t>(0, changeAt - SteadyUs())));
        const int64_t from = SteadyUs();
        QVERIFY(sim.hub().SetPictures("C1", { cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(value)) }));
        const int64_t to = SteadyUs();
        do {
            QVERIFY(grabber.Next(2000, &last));
            if (last.stampUs < from) {
                QCOMPARE(last.pixel, before);
                late += last.receivedUs > to ? 1 : 0;
            }
        } while (last.stampUs <= to);
        shown += last.pixel == value ? 1 : 0;
    }
    QCOMPARE(shown, kRuns);
    if (onItsWay)
        QVERIFY(late > 0);
}

void TestCamSdk::triggeredFrameTakenAtItsPulse_data()
{
    QTest::addColumn<QByteArray>("family");
    QTest::addColumn<QByteArray>("camera"); // the JSON object's fields after the family
    QTest::addColumn<bool>("trigger"); // put on the hardware trigger through the SDK
    QTest::addColumn<QByteArrayList>("settings"); // made through the SDK before the start
    QTest::addColumn<int>("delayMs"); // exposure + read-out

    const QByteArray readout = R"("readoutMs": 15)";
    const QByteArrayList exposure { "ExposureTime=25000" };
    QTest::newRow("galaxy") << QByteArray("galaxy") << readout << true << exposure << 40;
    QTest::newRow("mindvision") << QByteArray("mindvision") << readout << true << exposure << 40;
    QTest::newRow("hikvision") << QByteArray("mvs") << readout << true << exposure << 40;
    // The uEye read-out runs on the pixel clock.
    const QByteArray ueye = R"("readoutMs": 15, "frameRate": 0)";
    QTest::newRow("ueye, only triggered frames")
        << QByteArray("ueye") << ueye << false << QByteArrayList { "Exposure=25" } << 40;
    QTest::newRow("ueye at half the clock reads out in twice the time")
        << QByteArray("ueye") << ueye << false << QByteArrayList { "Exposure=25", "PixelClock=12" } << 55;
}

void TestCamSdk::triggeredFrameTakenAtItsPulse()
{
    QFETCH(QByteArray, family);
    QFETCH(QByteArray, camera);
    QFETCH(bool, trigger);
    QFETCH(QByteArrayList, settings);
    QFETCH(int, delayMs);
    SimCameras sim;
    QVERIFY(sim.load(Cameras(
        R"({"family": ")" + family + R"(", "serial": "C1", "width": 64, "height": 48, )" + camera + "}")));
    auto cam = FamilyCamera::Make(family);
    QVERIFY(cam->Open());
    QVERIFY(SetAll(*cam, settings));
    if (trigger)
        QVERIFY(cam->Trigger(true));
    QVERIFY(cam->Start());
    Shot shot;
    QVERIFY(!cam->Grab(100, &shot));
    // Each pulse: a frame taken at the pulse, there only exposure and
    // read-out later.
    for (int i = 0; i < 2; ++i) {
        const int64_t before = SteadyUs();
        QVERIFY(sim.hub().TriggerFrame("C1"));
        const int64_t after = SteadyUs();
        QVERIFY(cam->Grab(2000, &shot));
        QVERIFY(shot.stampUs >= before);
        QVERIFY(shot.stampUs <= after);
        QVERIFY(shot.receivedUs >= shot.stampUs + delayMs * 1000);
    }
}

void TestCamSdk::rateFollowsTheSetting_data()
{
    QTest::addColumn<QByteArray>("family");
    QTest::addColumn<QByteArray>("camera"); // the JSON object's fields after the family
    QTest::addColumn<QByteArrayList>("settings"); // made through the SDK before the start
    QTest::addColumn<int>("periodUs"); // between the frames' own times

    // Exposure 10 ms unless set; read-out 5 ms.
    const QByteArray rate10 = R"("frameRate": 10, "readoutMs": 5)";
    QTest::newRow("galaxy: the configured rate")
        << QByteArray("galaxy") << QByteArray(R"("frameRate": 25, "readoutMs": 5)") << QByteArrayList() << 40000;
    QTest::newRow("galaxy: no faster than its exposure")
        << QByteArray("galaxy") << QByteArray(R"("frameRate": 25, "readoutMs": 5)")
        << QByteArrayList { "ExposureTime=60000" } << 60000;
    QTest::newRow("hikvision: a rate without its enable changes nothing")
        << QByteArray("mvs") << rate10 << QByteArrayList { "AcquisitionFrameRate=20" } << 100000;
    QTest::newRow("hikvision: the rate the monitor sets")
        << QByteArray("mvs") << rate10
        << QByteArrayList { "AcquisitionFrameRateEnable=1", "AcquisitionFrameRate=20" } << 50000;
    QTest::newRow("hikvision: no faster than its read-out")
        << QByteArray("mvs") << QByteArray(R"("frameRate": 10, "readoutMs": 40)")
        << QByteArrayList { "AcquisitionFrameRateEnable=1", "AcquisitionFrameRate=100" } << 40000;
    QTest::newRow("mindvision: frame speed 0 is the configured rate")
        << QByteArray("mindvision") << rate10 << QByteArrayList { "FrameSpeed=0" } << 100000;
    QTest::newRow("mindvision: frame speed 2 is four times")
        << QByteArray("mindvision") << rate10 << QByteArrayList { "FrameSpeed=2" } << 25000;
    QTest::newRow("ueye: the configured rate at the configured clock")
        << QByteArray("ueye") << rate10 << QByteArrayList { "PixelClock=24" } << 100000;
    QTest::newRow("ueye: half the clock, half the rate")
        << QByteArray("ueye") << rate10 << QByteArrayList { "PixelClock=12" } << 200000;
    QTest::newRow("ueye: a slow clock reads out no faster")
        << QByteArray("ueye") << QByteArray(R"("frameRate": 50, "readoutMs": 30)")
        << QByteArrayList { "PixelClock=6" } << 120000;
}

void TestCamSdk::rateFollowsTheSetting()
{
    QFETCH(QByteArray, family);
    QFETCH(QByteArray, camera);
    QFETCH(QByteArrayList, settings);
    QFETCH(int, periodUs);
    SimCameras sim;
    QVERIFY(sim.load(Cameras(
        R"({"family": ")" + family + R"(", "serial": "C1", "width": 64, "height": 48, )" + camera + "}")));
    auto cam = FamilyCamera::Make(family);
    QVERIFY(cam->Open());
    QVERIFY(SetAll(*cam, settings));
    QVERIFY(cam->Start());
    // The frames' own times, whichever frames the grab catches.
    Shot first, last;
    QVERIFY(cam->Grab(2000, &first));
    do
        QVERIFY(cam->Grab(2000, &last));
    while (last.number < first.number + 2);
    QCOMPARE((last.stampUs - first.stampUs) / int64_t(last.number - first.number), int64_t(periodUs));
    QCOMPARE((last.stampUs - first.stampUs) % int64_t(last.number - first.number), int64_t(0));
}

void TestCamSdk::mvsDeliversFramesOnItsThread()
{
    SimCameras sim;
    QVERIFY(sim.load(Cameras(R"({"family": "mvs", "serial": "HK1", "width": 320, "height": 240,
                                 "frameRate": 50})")));
    mainThread = std::this_thread::get_id();
    MvsDeviceList list {};
    QCOMPARE(MV_CC_EnumDevices(kMvsGigE | kMvsUsb, &list), kMvsOk);
    QCOMPARE(list.count, 1u);
    void* h = nullptr;
    QCOMPARE(MV_CC_CreateHandle(&h, list.devices[0]), kMvsOk);
    QCOMPARE(MV_CC_OpenDevice(h, kMvsAccessExclusive, 0), kMvsOk);
    QCOMPARE(MV_CC_SetEnumValue(h, "PixelFormat", kMvsMono8), kMvsOk);
    QCOMPARE(MV_CC_SetFloatValue(h, "ExposureTime", 12000.5f), kMvsOk);
    QVERIFY(sim.calls().contains(QStringLiteral("MV_CC_SetFloatValue(HK1, ExposureTime, 12000.5)")));
    MvsSink sink;
    QCOMPARE(MV_CC_RegisterImageCallBack(h, MvsImage, &sink), kMvsOk);
    QCOMPARE(MV_CC_RegisterExceptionCallBack(h, MvsException, &sink), kMvsOk);
    QCOMPARE(MV_CC_StartGrabbing(h), kMvsOk);
    QTRY_VERIFY_WITH_TIMEOUT(sink.frames >= 2, 2000);
    QVERIFY(sink.otherThread);
    QCOMPARE(sink.length.load(), 320u * 240u);
    QCOMPARE(MV_CC_StopGrabbing(h), kMvsOk);
    const int stopped = sink.frames;
    QTest::qWait(60);
    QCOMPARE(sink.frames.load(), stopped);

    QVERIFY(sim.hub().Unplug("HK1"));
    sim.hub().DrainEvents();
    QCOMPARE(sink.exception.load(), kMvsExceptionDisconnect);
    QCOMPARE(MV_CC_StartGrabbing(h), kMvsDisconnected);
    QCOMPARE(MV_CC_EnumDevices(kMvsGigE | kMvsUsb, &list), kMvsOk);
    QCOMPARE(list.count, 0u);
    MV_CC_CloseDevice(h);
    QCOMPARE(MV_CC_DestroyHandle(h), kMvsOk);
}

void TestCamSdk::mvsBayerConvertsBack()
{
    SimCameras sim;
    QVERIFY(sim.load(Cameras(R"({"family": "mvs", "serial": "HK1", "width": 64, "height": 48,
                                 "pattern": "solid", "rgb": [200, 60, 20], "frameRate": 50})")));
    mainThread = std::this_thread::get_id();
    MvsDeviceList list {};
    MV_CC_EnumDevices(kMvsGigE | kMvsUsb, &list);
    void* h = nullptr;
    MV_CC_CreateHandle(&h, list.devices[0]);
    QCOMPARE(MV_CC_OpenDevice(h, kMvsAccessExclusive, 0), kMvsOk);
    QCOMPARE(MV_CC_SetEnumValue(h, "PixelFormat", kMvsBayerRG8), kMvsOk);
    static std::vector<unsigned char> captured;
    static std::atomic<bool> got { false };
    got = false;
    QCOMPARE(MV_CC_RegisterImageCallBack(
                 h,
                 [](unsigned char* data, MV_FRAME_OUT_INFO_* info, void*) {
                     if (!got) {
                         captured.assign(data, data + info->frameLength);
                         got = true;
                     }
                 },
                 nullptr),
        kMvsOk);
    QCOMPARE(MV_CC_StartGrabbing(h), kMvsOk);
    QTRY_VERIFY_WITH_TIMEOUT(got.load(), 2000);
    MV_CC_StopGrabbing(h);
    // R G / G B.
    QCOMPARE(int(captured[0]), 200);
    QCOMPARE(int(captured[1]), 60);
    QCOMPARE(int(captured[64]), 60);
    QCOMPARE(int(captured[65]), 20);
    std::vector<unsigned char> rgb(64 * 48 * 3);
    MvsConvertParam p {};
    p.width = 64;
    p.height = 48;
    p.sourcePixelType = kMvsBayerRG8;
    p.sourceData = captured.data();
    p.sourceLength = unsigned(captured.size());
    p.destinationPixelType = kMvsRgb8Packed;
    p.destination = rgb.data();
    p.destinationBufferSize = unsigned(rgb.size());
    QCOMPARE(MV_CC_ConvertPixelType(h, &p), kMvsOk);
    QCOMPARE(p.destinationLength, unsigned(rgb.size()));
    const int mid = (24 * 64 + 32) * 3;
    QCOMPARE(int(rgb[mid]), 200);
    QCOMPARE(int(rgb[mid + 1]), 60);
    QCOMPARE(int(rgb[mid + 2]), 20);
    // A destination too small is refused, not overrun.
    p.destinationBufferSize = unsigned(rgb.size() - 1);
    QCOMPARE(MV_CC_ConvertPixelType(h, &p), kMvsParameter);
    MV_CC_CloseDevice(h);
    MV_CC_DestroyHandle(h);
}

void TestCamSdk::mvsReachabilityAndForcedAddress()
{
    SimCameras sim;
    QVERIFY(sim.load(Cameras(R"({"family": "mvs", "serial": "HK1", "transport": "gige", "ip": "192.168.0.50",
                                 "mask": "255.255.255.0", "interfaceIp": "192.168.1.10"},
                                {"family": "mvs", "serial": "HK2"})")));
    MvsDeviceList list {};
    QCOMPARE(MV_CC_EnumDevices(kMvsGigE, &list), kMvsOk);
    QCOMPARE(list.count, 1u);
    const MV_CC_DEVICE_INFO_* info = list.devices[0];
    QCOMPARE(info->transportType, kMvsGigE);
    QCOMPARE(QByteArray(info->gige.serialNumber), QByteArray("HK1"));
    QCOMPARE(info->gige.currentIp, 0xC0A80032u);
    QCOMPARE(info->gige.interfaceIp, 0xC0A8010Au);
    QVERIFY(!MV_CC_IsDeviceAccessible(info, kMvsAccessExclusive));
    void* h = nullptr;
    QCOMPARE(MV_CC_CreateHandle(&h, info), kMvsOk);
    QCOMPARE(MV_CC_OpenDevice(h, kMvsAccessExclusive, 0), kMvsNotReachable);
    QCOMPARE(MV_GIGE_ForceIpEx(h, 0xC0A80132, 0xFFFFFF00, 0xC0A801FE), kMvsOk);
    QVERIFY(sim.calls().contains(
        QStringLiteral("MV_GIGE_ForceIpEx(HK1, 192.168.1.50, 255.255.255.0, 192.168.1.254)")));
    QCOMPARE(MV_CC_EnumDevices(kMvsGigE | kMvsUsb, &list), kMvsOk);
    QCOMPARE(list.count, 2u);
    QCOMPARE(list.devices[0]->gige.currentIp, 0xC0A80132u);
    QVERIFY(MV_CC_IsDeviceAccessible(list.devices[0], kMvsAccessExclusive));
    QCOMPARE(MV_CC_OpenDevice(h, kMvsAccessExclusive, 0), kMvsOk);
    // Held open, it is not accessible to anyone else.
    QVERIFY(!MV_CC_IsDeviceAccessible(list.devices[0], kMvsAccessExclusive));
    MvsIntValue width {};
    QCOMPARE(MV_CC_GetIntValue(h, "WidthMax", &width), kMvsOk);
    QCOMPARE(width.current, int64_t(1280));
    MV_CC_CloseDevice(h);
    MV_CC_DestroyHandle(h);
}

void TestCamSdk::mvsRecordsStayPut()
{
    SimCameras sim;
    QVERIFY(sim.load(Cameras(R"({"family": "mvs", "serial": "HK1"}, {"family": "mvs", "serial": "HK2"})")));
    MvsDeviceList first {};
    MV_CC_EnumDevices(kMvsGigE | kMvsUsb, &first);
    QCOMPARE(first.count, 2u);
    MV_CC_DEVICE_INFO_* kept = first.devices[1];
    sim.hub().Unplug("HK1");
    MvsDeviceList second {};
    MV_CC_EnumDevices(kMvsGigE | kMvsUsb, &second);
    QCOMPARE(second.count, 1u);
    // A record taken from an earlier list still describes its camera.
    QCOMPARE(second.devices[0], kept);
    QCOMPARE(QByteArray(kept->usb.serialNumber), QByteArray("HK2"));
}

void TestCamSdk::v4l2LavfiAndUnplug()
{
    SimCameras sim;
    QVERIFY(sim.load(Cameras(R"({"family": "v4l2", "serial": "cam0", "format": "lavfi", "frameRate": 100,
                                 "url": "testsrc2=size=320x240:rate=25"})")));
    AVFormatContext* input = avformat_alloc_context();
    QCOMPARE(V4l2OpenInput(&input, 1, nullptr), AVERROR(ENOENT));
    QVERIFY(!input);
    QCOMPARE(V4l2OpenInput(&input, 0, nullptr), 0);
    QVERIFY(avformat_find_stream_info(input, nullptr) >= 0);
    QCOMPARE(int(input->nb_streams), 1);
    QCOMPARE(input->streams[0]->codecpar->width, 320);
    AVPacket* packet = av_packet_alloc();
    QCOMPARE(V4l2ReadFrame(input, packet), 0);
    QVERIFY(packet->size > 0);
    av_packet_unref(packet);
    QVERIFY(V4l2InputDeviceList().toLower().contains("camera"));
    sim.hub().Unplug("cam0");
    QCOMPARE(V4l2ReadFrame(input, packet), AVERROR(EIO));
    QVERIFY(!V4l2InputDeviceList().toLower().contains("camera"));
    av_packet_free(&packet);
    avformat_close_input(&input);
}

void TestCamSdk::v4l2ImageFilesComeRound()
{
    ProgramDir dir;
    QVERIFY(QDir().mkpath(QStringLiteral("pics")));
    WritePicture(dir.filePath(QStringLiteral("pics/f1.png")), 320, 240);
    WritePicture(dir.filePath(QStringLiteral("pics/f2.png")), 320, 240);
    SimCameras sim;
    QVERIFY(sim.load(Cameras(R"({"family": "v4l2", "format": "image2", "frameRate": 200,
                                 "url": "pics/f%d.png"})")));
    AVFormatContext* input = nullptr;
    QCOMPARE(V4l2OpenInput(&input, 0, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(V4l2ReadFrame(input, packet), 0);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&input);
}

void TestCamSdk::v4l2FrameTimeFromBufferFlags_data()
{
    QTest::addColumn<uint32_t>("flags");
    QTest::addColumn<qint64>("stampUs");
    QTest::addColumn<qint64>("shotUs"); // when the frame counts as taken
    QTest::addColumn<bool>("clockKnown");
    // Read at 10 s on the monotonic clock, one frame every 40 ms.
    const uint32_t mono = V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
    QTest::newRow("monotonic, start of exposure")
        << (mono | V4L2_BUF_FLAG_TSTAMP_SRC_SOE) << qint64(9900000) << qint64(9900000) << true;
    QTest::newRow("monotonic, end of frame: one frame earlier")
        << (mono | V4L2_BUF_FLAG_TSTAMP_SRC_EOF) << qint64(9990000) << qint64(9950000) << true;
    QTest::newRow("monotonic, an old frame the driver kept")
        << (mono | V4L2_BUF_FLAG_TSTAMP_SRC_SOE) << qint64(7000000) << qint64(7000000) << true;
    QTest::newRow("monotonic, never after its read")
        << (mono | V4L2_BUF_FLAG_TSTAMP_SRC_SOE) << qint64(10500000) << qint64(10000000) << true;
    QTest::newRow("monotonic without a stamp")
        << (mono | V4L2_BUF_FLAG_TSTAMP_SRC_SOE) << qint64(0) << qint64(9960000) << false;
    QTest::newRow("unknown clock") << uint32_t(V4L2_BUF_FLAG_TIMESTAMP_UNKNOWN) << qint64(9990000)
                                   << qint64(9960000) << false;
    QTest::newRow("copied from elsewhere")
        << uint32_t(V4L2_BUF_FLAG_TIMESTAMP_COPY | V4L2_BUF_FLAG_TSTAMP_SRC_SOE) << qint64(9999000)
        << qint64(9960000) << false;
    QTest::newRow("flags unreadable") << kV4l2FlagsUnknown << qint64(9990000) << qint64(9960000) << false;
}

void TestCamSdk::v4l2FrameTimeFromBufferFlags()
{
    QFETCH(uint32_t, flags);
    QFETCH(qint64, stampUs);
    QFETCH(qint64, shotUs);
    QFETCH(bool, clockKnown);
    const V4l2Shot shot = V4l2ShotOfBuffer(flags, stampUs, 10000000, 40000);
    QCOMPARE(qint64(shot.us), shotUs);
    QCOMPARE(shot.clockKnown, clockKnown);
}

MONITOR_TEST_MAIN(TestCamSdk)
#include "tst_camsdk.moc"
