// Capture and frame hand-over: frames of every family land byte-exact in the
// slot's buffer, grey frames are expanded for colour processing, frames of
// another size are refused, a V4L2 frame is centred, a frame is stamped with
// the time its camera took it (also a V4L2 frame the driver kept until a late
// read), and stop/start pairs leave exactly one capture loop.

#include "camera/cameraframe.h"
#include "camera/cameraprobe.h"
#include "camera/camerathread.h"
#include "camera/cammerwidget.h"
#include "inspection/mojuwizard.h"
#include "platform/clock.h"
#include "support/camerafixture.h"
#include "support/testmain.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <vector>

class TestCapture : public QObject {
    Q_OBJECT
private slots:
    void framesLandByteExact_data();
    void framesLandByteExact();
    void copyChecksSizes_data();
    void copyChecksSizes();
    void v4l2FrameIsCentred();
    void v4l2BufferedFrameKeepsItsCaptureTime();
    void ueyeFrameIsNewByItsNumber();
    void lateFreeRunFrameIsNotOfTheTriggerMode_data();
    void lateFreeRunFrameIsNotOfTheTriggerMode();
    void stopStartPairsLeaveOneLoop();
};

namespace {

QByteArray Cameras(const QByteArray& list)
{
    return "{\"cameras\": [" + list + "]}";
}

// Solid (R, G, B) = (100, 150, 200): grey 141.
constexpr unsigned kGrey = 141;
constexpr unsigned kGreyWord = 0xFF8D8D8Du;
constexpr unsigned kColourWord = 0xFF6496C8u;

// Waits for a new frame of the slot and takes it over.
bool TakeWithin(CammerWidget* w, int timeoutMs = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!w->TakeFrame()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

// Whether every pixel of a frame buffer is the expected one, in one
// comparison (a loop over the pixels is slow under the thread sanitizer).
bool Same(const unsigned char* frame, int colour, unsigned pixel)
{
    if (colour) {
        const std::vector<unsigned> words(size_t(gImageLen), pixel);
        return std::memcmp(frame, words.data(), words.size() * sizeof(unsigned)) == 0;
    }
    const std::vector<unsigned char> bytes(size_t(gImageLen), static_cast<unsigned char>(pixel));
    return std::memcmp(frame, bytes.data(), bytes.size()) == 0;
}

// The first pixel of a frame buffer that differs from the expected one.
QString Mismatch(const unsigned char* frame, int colour, unsigned pixel)
{
    for (int i = 0; i < gImageLen; ++i) {
        unsigned value = frame[i];
        if (colour)
            std::memcpy(&value, frame + 4 * i, 4);
        if (value != pixel)
            return QStringLiteral("pixel %1 is %2").arg(i).arg(value, 0, 16);
    }
    return QString();
}

} // namespace

void TestCapture::framesLandByteExact_data()
{
    QTest::addColumn<QByteArray>("camera");
    QTest::addColumn<int>("colour"); // colour processing
    QTest::addColumn<unsigned>("pixel"); // every pixel of frameIn: a grey byte or a 32-bit word

    const QByteArray solid
        = R"("width": 320, "height": 240, "pattern": "solid", "rgb": [100, 150, 200], "frameRate": 25)";
    QTest::newRow("galaxy grey") << "{\"family\": \"galaxy\", \"color\": false, " + solid + "}" << 0 << kGrey;
    QTest::newRow("galaxy grey expanded for colour")
        << "{\"family\": \"galaxy\", \"color\": false, " + solid + "}" << 1 << kGreyWord;
    // The uEye working size is always the whole 1280 x 1024 sensor.
    const QByteArray ueye
        = R"({"family": "ueye", "color": false, "pattern": "solid", "rgb": [100, 150, 200]})";
    QTest::newRow("ueye grey") << ueye << 0 << kGrey;
    QTest::newRow("ueye grey expanded for colour") << ueye << 1 << kGreyWord;
    QTest::newRow("mindvision colour") << "{\"family\": \"mindvision\", " + solid + "}" << 1 << kColourWord;
    QTest::newRow("mindvision grey") << "{\"family\": \"mindvision\", " + solid + "}" << 0 << kGrey;
    QTest::newRow("mindvision mono sensor expanded for colour")
        << "{\"family\": \"mindvision\", \"color\": false, " + solid + "}" << 1 << kGreyWord;
    QTest::newRow("hikvision mono") << "{\"family\": \"mvs\", \"model\": \"MV-CA013-20GM\", " + solid + "}"
                                    << 0 << kGrey;
    QTest::newRow("hikvision mono expanded for colour, whole buffer")
        << "{\"family\": \"mvs\", \"model\": \"MV-CA013-20GM\", " + solid + "}" << 1 << kGreyWord;
}

void TestCapture::framesLandByteExact()
{
    QFETCH(QByteArray, camera);
    QFETCH(int, colour);
    QFETCH(unsigned, pixel);
    CameraFixture f;
    for (int c = 0; c < 8; ++c)
        f.toolkit->para.contrast[c] = 50; // no software contrast
    QVERIFY(f.probe(Cameras(camera), colour));
    f.createSlots();
    CammerWidget* w = f.slot(0);
    QVERIFY(f.win()->cameraOpen[0]);
    // A uEye reader may catch a frame half written by the driver; the next
    // pass publishes the whole one. Every family must come to the exact frame.
    bool took = false;
    while (TakeWithin(w)) {
        took = true;
        if (Same(w->frameWork, colour, pixel))
            return;
    }
    QFAIL(took ? qPrintable(Mismatch(w->frameWork, colour, pixel)) : "no frame");
}

void TestCapture::copyChecksSizes_data()
{
    QTest::addColumn<int>("colour");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QByteArray>("expected"); // frameIn afterwards (8 pixels)

    const QByteArray untouched(32, char(0x55));
    QByteArray greyWords;
    for (int i = 0; i < 8; ++i)
        greyWords += QByteArray::fromHex("070707ff");
    QTest::newRow("grey into grey") << 0 << int(FrameFormat::Gray) << 8 << true
                                    << QByteArray(8, 7) + QByteArray(24, 0x55);
    QTest::newRow("grey into colour is expanded") << 1 << int(FrameFormat::Gray) << 8 << true << greyWords;
    QTest::newRow("grey of another size") << 0 << int(FrameFormat::Gray) << 9 << false << untouched;
    QTest::newRow("grey too short for colour") << 1 << int(FrameFormat::Gray) << 7 << false << untouched;
    QTest::newRow("rgb into grey") << 0 << int(FrameFormat::Rgb) << 24 << true
                                   << QByteArray(8, 7) + QByteArray(24, 0x55);
    QTest::newRow("rgb into colour") << 1 << int(FrameFormat::Rgb) << 24 << true << greyWords;
    QTest::newRow("rgba into a grey buffer") << 0 << int(FrameFormat::Rgba) << 32 << false << untouched;
    QTest::newRow("rgba short") << 1 << int(FrameFormat::Rgba) << 31 << false << untouched;
}

void TestCapture::copyChecksSizes()
{
    QFETCH(int, colour);
    QFETCH(int, format);
    QFETCH(int, bytes);
    QFETCH(bool, taken);
    QFETCH(QByteArray, expected);
    gImageW = 4;
    gImageH = 2;
    gisColor = colour;
    DeriveImageLengths();
    QByteArray frameIn(32, char(0x55));
    const QByteArray source(bytes, 7);
    isImageFill[3] = false;
    QCOMPARE(PublishFrame(3, reinterpret_cast<unsigned char*>(frameIn.data()),
                 reinterpret_cast<const unsigned char*>(source.constData()), bytes, FrameFormat(format), 0),
        taken);
    QCOMPARE(bool(isImageFill[3]), taken);
    QCOMPARE(frameIn.toHex(), expected.toHex());
    isImageFill[3] = false;
    gisColor = 0;
}

void TestCapture::v4l2FrameIsCentred()
{
    CameraFixture f;
    for (int c = 0; c < 8; ++c) {
        f.toolkit->para.contrast[c] = 150;
        f.toolkit->para.gamma[c] = 23;
        f.toolkit->para.sharp[c] = 0;
    }
    QVERIFY(f.probe(Cameras(R"({"family": "v4l2", "model": "USB Camera", "format": "lavfi",
                                "url": "color=c=0x6496C8:size=640x480:rate=25"})")));
    QCOMPARE(gImageW, 960);
    QCOMPARE(gImageH, 540);
    f.createSlots();
    CammerWidget* w = f.slot(0);
    QVERIFY(TakeWithin(w));
    auto at = [w](int x, int y) { return int(w->frameWork[y * 960 + x]); };
    const int inside = at(160, 30);
    QVERIFY(inside > 100);
    QCOMPARE(at(799, 509), inside);
    QCOMPARE(at(480, 270), inside);
    QCOMPARE(at(159, 30), 0);
    QCOMPARE(at(160, 29), 0);
    QCOMPARE(at(800, 509), 0);
    QCOMPARE(at(799, 510), 0);
}

void TestCapture::v4l2BufferedFrameKeepsItsCaptureTime()
{
    // The capture loop is held up for 1 s at 10 frames a second: the driver
    // keeps the first frames taken meanwhile in its four buffers, and the
    // loop reads them one after the other as soon as it goes on, each
    // overwriting the last. Each is as old as its picture, not as new as its
    // read: even the newest of them, taken 400 ms into the hold-up.
    CameraFixture f;
    QVERIFY(f.probe(Cameras(R"({"family": "v4l2", "model": "USB Camera", "format": "lavfi",
                                "url": "color=c=0x6496C8:size=640x480:rate=25", "frameRate": 10})")));
    f.createSlots();
    CammerWidget* w = f.slot(0);
    QVERIFY(TakeWithin(w));
    const int slot = w->slot;
    qint64 releasedMs;
    {
        QMutexLocker lock(pMutex[slot]);
        QThread::msleep(1000);
        releasedMs = Clock::monotonicMs();
    }
    // Read until a buffered frame shows its age; a loaded machine may take
    // a while to let the loop go on.
    qint64 oldest = 0;
    qint64 lastShot = 0;
    QElapsedTimer timer;
    timer.start();
    while (oldest < 250 && timer.elapsed() < 10000) {
        if (w->TakeFrame()) {
            QVERIFY(w->frameShotMs <= w->frameAtMs);
            QVERIFY(w->frameShotMs > lastShot);
            lastShot = w->frameShotMs;
            if (w->frameAtMs >= releasedMs)
                oldest = std::max(oldest, w->frameAtMs - w->frameShotMs);
        }
        QTest::qWait(2);
    }
    QVERIFY2(oldest >= 250, qPrintable(QStringLiteral("the oldest frame read after the hold-up: %1 ms").arg(oldest)));
}

void TestCapture::ueyeFrameIsNewByItsNumber()
{
    CameraFixture f;
    QVERIFY(f.probe(Cameras(R"({"family": "ueye", "serial": "UE0000001", "color": false, "pattern": "solid",
                                "rgb": [0, 0, 0], "frameRate": 0})")));
    f.createSlots();
    CammerWidget* w = f.slot(0);
    // Only triggered frames, all of one dark picture: each is a new frame,
    // published once, whatever its bytes.
    qint64 lastShot = 0;
    for (int i = 0; i < 3; ++i) {
        QVERIFY(f.cameras.hub().TriggerFrame("UE0000001"));
        QVERIFY2(TakeWithin(w), qPrintable(QStringLiteral("frame %1").arg(i + 1)));
        QVERIFY(w->frameShotMs > lastShot);
        lastShot = w->frameShotMs;
    }
    // Without a trigger nothing new comes, and the capture thread waits for
    // the driver's frame event rather than looking at its memory again and
    // again: a wait lasts its 100 ms time-out.
    f.cameras.hub().ClearCallLog();
    QTest::qWait(500);
    QVERIFY(!w->TakeFrame());
    QVERIFY(f.cameras.callsOf(QStringLiteral("is_GetImageInfo")).isEmpty());
    QVERIFY2(f.cameras.callsOf(QStringLiteral("is_WaitEvent")).size() <= 7,
        qPrintable(f.cameras.callsOf(QStringLiteral("is_WaitEvent")).join(QLatin1Char('\n'))));
}

void TestCapture::lateFreeRunFrameIsNotOfTheTriggerMode_data()
{
    QTest::addColumn<QByteArray>("family");
    QTest::newRow("mindvision") << QByteArray("mindvision");
    QTest::newRow("hikvision") << QByteArray("mvs");
}

void TestCapture::lateFreeRunFrameIsNotOfTheTriggerMode()
{
    // A triggered camera runs free for a judgement and goes back on its
    // trigger. At 20 frames per second, with 45 ms exposure and 45 ms
    // read-out, a frame arrives 90 ms after it was taken: the one taken last
    // before the switch arrives 40 ms or more after it. It is no picture of
    // the trigger mode, however late it comes; the machine's next trigger
    // brings one.
    QFETCH(QByteArray, family);
    CameraFixture f;
    WizardPara& p = f.toolkit->para;
    for (int c = 0; c < 8; ++c)
        p.exposeTime[c] = 45;
    p.auto_expose = 0;
    p.capture_speed = 0; // Hikvision: 20 frames per second
    p.external_trigger = 1;
    QVERIFY(f.probe(Cameras(R"({"family": ")" + family + R"(", "serial": "C0000001", "width": 320,
                                "height": 240, "frameRate": 20, "readoutMs": 45})")));
    f.createSlots();
    CammerWidget* w = f.slot(0);
    QVERIFY(w->HardwareTriggered());
    CameraSetSpeed();

    w->RunFree(true);
    QElapsedTimer timer;
    timer.start();
    while (!(w->TakeFrame() && w->frameShotMs > w->modeSinceMs)) {
        QVERIFY2(timer.elapsed() < 3000, "no free-run frame");
        QTest::qWait(5);
    }
    w->RunFree(false);
    const qint64 since = w->modeSinceMs;
    int late = 0;
    while (TakeWithin(w, 1000)) {
        QVERIFY2(w->frameShotMs <= since,
            qPrintable(QStringLiteral("taken %1 ms after the switch, delivered %2 ms after it")
                           .arg(w->frameShotMs - since)
                           .arg(w->frameAtMs - since)));
        QVERIFY(!w->TakenOnTrigger(w->frameShotMs));
        if (w->frameAtMs >= since)
            ++late;
    }
    QVERIFY(late > 0);

    QVERIFY(f.cameras.hub().TriggerFrame("C0000001"));
    QVERIFY(TakeWithin(w));
    QVERIFY(w->TakenOnTrigger(w->frameShotMs));
}

void TestCapture::stopStartPairsLeaveOneLoop()
{
    CameraFixture f;
    QVERIFY(f.probe(Cameras(R"({"family": "mindvision", "serial": "MV0000001", "width": 320, "height": 240,
                                "frameRate": 50})")));
    f.createSlots();
    CammerWidget* w = f.slot(0);
    QTRY_COMPARE(CameraThread::LoopsRunning(), 1);
    for (int i = 0; i < 60; ++i) {
        w->CameraStop();
        if (i % 3 == 1)
            QThread::msleep(15); // the loop may end meanwhile
        w->CameraStart();
    }
    QTRY_COMPARE(CameraThread::LoopsRunning(), 1);
    QTest::qWait(100);
    QCOMPARE(CameraThread::LoopsRunning(), 1);
    w->TakeFrame();
    QVERIFY(TakeWithin(w));
    w->CameraStop();
    w->CameraClose();
    QCOMPARE(CameraThread::LoopsRunning(), 0);
}

MONITOR_TEST_MAIN(TestCapture)
#include "tst_capture.moc"
