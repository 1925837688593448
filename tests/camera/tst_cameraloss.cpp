// Camera loss and return: unplugging a camera of each family, the loss
// record, the held clamp output, the boxes, the reopened cameras, one loss per
// episode, and the stored binding in SN.db.

#include "app/lanstr.h"
#include "camera/cameraframe.h"
#include "camera/cameraloss.h"
#include "camera/cameraprobe.h"
#include "camera/camerathread.h"
#include "camera/cammerwidget.h"
#include "camera/simcameracontrol.h"
#include "inspection/comlink.h"
#include "inspection/controlport.h"
#include "inspection/mojuwizard.h"
#include "support/boardfixture.h"
#include "support/camerafixture.h"
#include "support/cyclefixture.h"
#include "support/testmain.h"
#include "widgets/modalscript.h"
#include "widgets/warnbox.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

class TestCameraLoss : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void unplugAndReplug_data();
    void unplugAndReplug();
    void partialReturnStaysOneLoss();
    void returnWithoutFramesStaysLost();
    void disconnectWhileReopeningKeepsTheLoss_data();
    void disconnectWhileReopeningKeepsTheLoss();
    void noPictureIsALossForEveryFamily_data();
    void noPictureIsALossForEveryFamily();
    void triggeredCamerasBackWithoutPicture();
    void stoppedDetectionLeavesClampAlone();
    void holdReachesTheBoardBeforeTheCamerasClose();
    void reportedDisconnect_data();
    void reportedDisconnect();
    void saveSerials_data();
    void saveSerials();
    void commandFileUnplugsAndReplugs();

private:
    // Two MindVision cameras running; the second is pulled and its loss
    // confirmed.
    ZuZeWizard* SecondOfTwoLost();

    std::unique_ptr<CameraFixture> f;
    std::unique_ptr<BoardFixture> board;
    std::unique_ptr<ControlPort> port;
};

namespace {

QByteArray Cameras(const QByteArray& list)
{
    return "{\"cameras\": [" + list + "]}";
}

int PublishedWord()
{
    QMutexLocker lock(pMutexIO);
    return gDataOut;
}

// The loss record of text row 332 for loss n noticed on slot s (from 0).
QString LossRecord(int n, int s)
{
    return LanStr(332).arg(n).arg(s + 1);
}

// Pulls a camera and waits for the SDK's report of it, which comes on the
// SDK's own thread: delivered late, it would count as one of the reopened
// cameras gone again.
void Unplug(SimCameraHub& hub, const std::string& serial)
{
    hub.Unplug(serial);
    hub.DrainEvents();
}

// CameraRestart as the detection loop repeats it: a try that starts the
// network cameras' reachability check (on a worker) is followed, once the
// check is done, by the try that counts the cameras.
void Restart(ZuZeWizard* win)
{
    win->CameraRestart();
    if (win->ReachCheckState() == 0)
        return;
    QTRY_COMPARE_WITH_TIMEOUT(win->ReachCheckState(), 2, 5000);
    win->CameraRestart();
}

// Tries as the detection loop repeats them until the loss is over: one try
// reopens the cameras, a later one sees every camera deliver again.
bool Reconnect(ZuZeWizard* win)
{
    return QTest::qWaitFor(
        [win] {
            Restart(win);
            return gisLost == 0;
        },
        5000);
}

// Two cameras of one family, 320 x 240, serials <prefix>0000001 and 2.
QByteArray TwoCameras(const char* family, const char* prefix, const char* extra = "")
{
    const QString two
        = QStringLiteral(R"({"family": "%1", "serial": "%2%3", "width": 320, "height": 240 %4})");
    return Cameras(
        two.arg(QLatin1String(family), QLatin1String(prefix), QStringLiteral("0000001"), QLatin1String(extra))
            .toLatin1()
        + ", "
        + two.arg(QLatin1String(family), QLatin1String(prefix), QStringLiteral("0000002"),
                 QLatin1String(extra))
              .toLatin1());
}

} // namespace

void TestCameraLoss::init()
{
    f = std::make_unique<CameraFixture>();
    board = std::make_unique<BoardFixture>(0);
    QVERIFY(board->isValid());
    port = std::make_unique<ControlPort>();
    gpControlIO = port.get();
}

void TestCameraLoss::cleanup()
{
    f.reset(); // cameras first: nothing may set outputs afterwards
    gpControlIO = nullptr;
    port.reset();
    board.reset();
}

void TestCameraLoss::unplugAndReplug_data()
{
    QTest::addColumn<QByteArray>("cameras");
    QTest::addColumn<QString>("unplug");
    QTest::addColumn<bool>("event"); // the SDK reports the disconnection
    QTest::addColumn<bool>("returns"); // the family counts its cameras again

    const QByteArray two = R"({"family": "%1", "serial": "%2A0000001", "width": 320, "height": 240 %3},
                              {"family": "%1", "serial": "%2A0000002", "width": 320, "height": 240 %3})";
    auto cams = [&two](const char* family, const char* extra = "") {
        return Cameras(QString::fromLatin1(two)
                           .arg(family, QString::fromLatin1(family).left(2).toUpper(), extra)
                           .toLatin1());
    };
    QTest::newRow("mindvision") << cams("mindvision") << "MIA0000002" << true << true;
    QTest::newRow("hikvision") << cams("mvs", ", \"model\": \"MV-CA013-20GM\"") << "MVA0000002" << true
                               << true;
    QTest::newRow("ueye") << Cameras(R"({"family": "ueye", "serial": "4103000001", "color": false},
                                        {"family": "ueye", "serial": "4103000002", "color": false})")
                          << "4103000002" << false << true;
    QTest::newRow("v4l2") << Cameras(
        R"({"family": "v4l2", "serial": "cam0", "model": "USB Camera", "format": "lavfi",
                                         "url": "testsrc2=size=320x240:rate=25"},
                                        {"family": "v4l2", "serial": "cam1", "model": "USB Camera", "format": "lavfi",
                                         "url": "testsrc2=size=320x240:rate=25"})")
                          << "cam1" << false << true;
    QTest::newRow("galaxy never counts again")
        << cams("galaxy", ", \"color\": false") << "GAA0000002" << false << false;
}

void TestCameraLoss::unplugAndReplug()
{
    QFETCH(QByteArray, cameras);
    QFETCH(QString, unplug);
    QFETCH(bool, event);
    QFETCH(bool, returns);
    f->toolkit->para.camera_lost_optimize = 1;
    QVERIFY(f->probe(cameras));
    f->createSlots();
    ZuZeWizard* win = f->win();
    QCOMPARE(numCamera, 2);
    QCOMPARE(PublishedWord() & 1, 0);
    // The cycle's view of slot 1, judged OK before the loss.
    FakeCamera judged(1, 64, 48);
    judged.record.result.detectOk = 1;
    win->cycleCameras << &judged;

    QVERIFY(f->cameras.hub().Unplug(unplug.toStdString()));
    f->cameras.hub().DrainEvents();
    QCOMPARE(bool(win->cameraLost), event);
    // The detection loop checks every slot in order, on the SDK's report or
    // on the frames that stopped; the first confirms.
    for (int s = 0; s < numCamera; ++s) {
        if (event)
            win->CameraReportCheck(s);
        else
            win->CameraCheck(s);
    }
    QCOMPARE(gisLost, 1);
    QCOMPARE(gLost, 1);
    QVERIFY(CameraFixture::records().contains(LossRecord(1, 0)));
    QCOMPARE(PublishedWord() & 1, 1);
    QVERIFY(gpLostCameraWarnBox->isVisible());
    QVERIFY(!win->cameraOpen[0] && !win->cameraOpen[1]);
    QCOMPARE(CameraThread::LoopsRunning(), 0);
    QCOMPARE(judged.record.result.detectOk, uint8_t(0)); // no camera counts as OK while lost
    win->cycleCameras.removeAll(&judged);
    // Seconds without frames counted before or during the loss.
    win->staleSeconds[0] = win->staleSeconds[1] = 5;

    Restart(win); // still unplugged
    QCOMPARE(gisLost, 1);
    QVERIFY(!win->cameraOpen[0]);

    QVERIFY(f->cameras.hub().Replug(unplug.toStdString()));
    QCOMPARE(Reconnect(win), returns);
    if (!returns) {
        QCOMPARE(gisLost, 1);
        QVERIFY(!CameraFixture::records().contains(kCameraRestartRecord));
        return;
    }
    QCOMPARE(gisLost, 0);
    QCOMPARE(gLost, 1);
    QVERIFY(win->cameraOpen[0] && win->cameraOpen[1]);
    QVERIFY(!bool(win->cameraLost));
    // The reopened cameras' frame watchdog starts afresh: one more silent
    // second does not declare them lost again.
    QCOMPARE(win->staleSeconds[0], 0);
    QCOMPARE(win->staleSeconds[1], 0);
    QVERIFY(CameraFixture::records().contains(kCameraRestartRecord));
    QVERIFY(!gpLostCameraWarnBox->isVisible());
    QVERIFY(gpReconnectCameraWarnBox->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(isImageFill[1], 3000);
}

void TestCameraLoss::partialReturnStaysOneLoss()
{
    // Slot 1 is bound to MV0000002; a third camera, busy at start-up, is
    // listed but never opened. With MV0000002 gone the list still counts two.
    QVERIFY(f->probe(Cameras(R"({"family": "mindvision", "serial": "MV0000001", "width": 320, "height": 240},
                                {"family": "mindvision", "serial": "MV0000002", "width": 320, "height": 240},
                                {"family": "mindvision", "serial": "MV0000003", "width": 320, "height": 240,
                                 "busy": true})")));
    qstrncpy(gSerialNB[0], "MV0000001", kParaTextSize);
    qstrncpy(gSerialNB[1], "MV0000002", kParaTextSize);
    qstrncpy(gSerialNB[2], "MV0000003", kParaTextSize);
    f->createSlots();
    ZuZeWizard* win = f->win();
    QCOMPARE(numCamera, 2);
    Unplug(f->cameras.hub(), "MV0000002");
    win->CameraCheck(1);
    QCOMPARE(gLost, 1);
    win->CameraRestart(); // two listed, but slot 1's camera is not among them
    QCOMPARE(gisLost, 1);
    QCOMPARE(gLost, 1);
    QVERIFY(!win->cameraOpen[0] && !win->cameraOpen[1]);
    QVERIFY(!CameraFixture::records().contains(kCameraRestartRecord));
    QCOMPARE(PublishedWord() & 1, 1);
    QCOMPARE(CameraThread::LoopsRunning(), 0);

    f->cameras.hub().Replug("MV0000002");
    f->cameras.hub().Unplug("MV0000003");
    QVERIFY(Reconnect(win));
    QCOMPARE(gisLost, 0);
    QCOMPARE(gLost, 1);
    QVERIFY(win->cameraOpen[0] && win->cameraOpen[1]);
    QCOMPARE(CameraFixture::records().count(kCameraRestartRecord), 1);
    QCOMPARE(CameraFixture::records().count(LossRecord(2, 1)), 0);
}

void TestCameraLoss::returnWithoutFramesStaysLost()
{
    QVERIFY(f->probe(Cameras(R"({"family": "mindvision", "serial": "MV0000001", "width": 320, "height": 240},
                                {"family": "mindvision", "serial": "MV0000002", "width": 320, "height": 240})")));
    f->createSlots();
    ZuZeWizard* win = f->win();
    QCOMPARE(numCamera, 2);
    Unplug(f->cameras.hub(), "MV0000002");
    win->CameraCheck(1);
    QCOMPARE(gisLost, 1);
    f->cameras.hub().Replug("MV0000002");
    // Listed and opened again, but no frame comes.
    f->cameras.hub().FailCall("CameraGetImageBuffer");
    win->CameraRestart();
    QVERIFY(win->cameraOpen[0] && win->cameraOpen[1]);
    QTRY_COMPARE_WITH_TIMEOUT(CameraThread::LoopsRunning(), 2, 3000);
    QTest::qWait(1000);
    win->CameraRestart();
    QCOMPARE(gisLost, 1);
    QVERIFY(!CameraFixture::records().contains(kCameraRestartRecord));
    QVERIFY(!gpReconnectCameraWarnBox->isVisible());
    QCOMPARE(PublishedWord() & 1, 1);
    // Silent for as long as a running camera may be: closed again, counted
    // anew, and the loss goes on as one.
    QVERIFY(QTest::qWaitFor(
        [win] {
            win->CameraRestart();
            return !win->cameraOpen[0] && !win->cameraOpen[1];
        },
        10000));
    QCOMPARE(CameraThread::LoopsRunning(), 0);
    QCOMPARE(gisLost, 1);
    QCOMPARE(gLost, 1);

    // Frames come again: the next reopening ends the loss.
    f->cameras.hub().ClearFailures();
    QVERIFY(Reconnect(win));
    QCOMPARE(CameraFixture::records().count(kCameraRestartRecord), 1);
    QVERIFY(gpReconnectCameraWarnBox->isVisible());
    QCOMPARE(CameraThread::LoopsRunning(), 2);
}

ZuZeWizard* TestCameraLoss::SecondOfTwoLost()
{
    if (!f->probe(Cameras(R"({"family": "mindvision", "serial": "MV0000001", "width": 320, "height": 240},
                             {"family": "mindvision", "serial": "MV0000002", "width": 320, "height": 240})")))
        return nullptr;
    f->createSlots();
    ZuZeWizard* win = f->win();
    Unplug(f->cameras.hub(), "MV0000002");
    win->CameraCheck(1);
    return gisLost == 1 && gLost == 1 ? win : nullptr;
}

void TestCameraLoss::disconnectWhileReopeningKeepsTheLoss_data()
{
    QTest::addColumn<QByteArray>("cameras");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("mindvision") << TwoCameras("mindvision", "MV") << "MV";
    QTest::newRow("hikvision") << TwoCameras("mvs", "HK", R"(, "model": "MV-CA013-20GM")") << "HK";
}

void TestCameraLoss::disconnectWhileReopeningKeepsTheLoss()
{
    QFETCH(QByteArray, cameras);
    QFETCH(QString, prefix);
    const std::string second = (prefix + QStringLiteral("0000002")).toStdString();
    f->toolkit->para.camera_lost_optimize = 1;
    QVERIFY(f->probe(cameras));
    f->createSlots();
    ZuZeWizard* win = f->win();
    QCOMPARE(numCamera, 2);
    SimCameraHub& hub = f->cameras.hub();
    QVERIFY(hub.Unplug(second));
    hub.DrainEvents();
    QVERIFY(win->cameraLost);
    for (int s = 0; s < numCamera; ++s)
        win->CameraReportCheck(s);
    QCOMPARE(gLost, 1);

    QVERIFY(hub.Replug(second));
    Restart(win); // reopened; the loss ends with their frames
    QVERIFY(win->cameraOpen[0] && win->cameraOpen[1]);
    QVERIFY(!win->cameraLost);
    QTRY_VERIFY_WITH_TIMEOUT(win->cammerWidget[0]->Delivering() && win->cammerWidget[1]->Delivering(), 3000);
    // The camera drops out again before the next try: the loss goes on, with
    // no return announced.
    QVERIFY(hub.Unplug(second));
    hub.DrainEvents();
    QVERIFY(win->cameraLost);
    Restart(win);
    QCOMPARE(gisLost, 1);
    QCOMPARE(gLost, 1);
    QVERIFY(!CameraFixture::records().contains(kCameraRestartRecord));
    QVERIFY(!gpReconnectCameraWarnBox->isVisible());
    QVERIFY(gpLostCameraWarnBox->isVisible());
    QCOMPARE(PublishedWord() & 1, 1);
    Restart(win); // still out
    QCOMPARE(gisLost, 1);
    QVERIFY(!win->cameraOpen[1]);

    // Really back: one return for the one loss.
    QVERIFY(hub.Replug(second));
    QVERIFY(Reconnect(win));
    QCOMPARE(gLost, 1);
    QCOMPARE(CameraFixture::records().count(kCameraRestartRecord), 1);
    QVERIFY(gpReconnectCameraWarnBox->isVisible());
    QVERIFY(!win->cameraLost);
}

void TestCameraLoss::noPictureIsALossForEveryFamily_data()
{
    QTest::addColumn<QByteArray>("cameras");
    QTest::addColumn<bool>("optimize"); // camera_lost_optimize: the lost-camera box
    QTest::newRow("mindvision") << TwoCameras("mindvision", "MV") << true;
    QTest::newRow("hikvision") << TwoCameras("mvs", "HK", R"(, "model": "MV-CA013-20GM")") << true;
    QTest::newRow("hikvision, warning box")
        << TwoCameras("mvs", "HK", R"(, "model": "MV-CA013-20GM")") << false;
    QTest::newRow("ueye") << TwoCameras("ueye", "41030", R"(, "color": false)") << true;
}

void TestCameraLoss::noPictureIsALossForEveryFamily()
{
    // Every camera stays listed, but slot 1 brought no picture in time (the
    // cycle's check): the loss is counted, recorded and shown, and the clamp
    // held, whatever the family.
    QFETCH(QByteArray, cameras);
    QFETCH(bool, optimize);
    f->toolkit->para.camera_lost_optimize = optimize;
    QVERIFY(f->probe(cameras));
    f->createSlots();
    ZuZeWizard* win = f->win();
    QCOMPARE(numCamera, 2);
    win->CameraCheck(1);
    QCOMPARE(gisLost, 1);
    QCOMPARE(gLost, 1);
    QVERIFY(CameraFixture::records().contains(LossRecord(1, 1)));
    QCOMPARE(PublishedWord() & 1, 1);
    if (optimize) {
        QVERIFY(gpLostCameraWarnBox->isVisible());
    } else {
        QVERIFY(gpCameraLossWarnBox->isVisible());
        QCOMPARE(gpCameraLossWarnBox->text(), LanStr(39));
    }
    QVERIFY(!win->cameraOpen[0] && !win->cameraOpen[1]);
}

void TestCameraLoss::triggeredCamerasBackWithoutPicture()
{
    // With external trigger the cameras take a picture only when the machine
    // triggers them, and the machine stands while the loss holds it: the
    // loss is over once every camera is counted, open and capturing.
    f->toolkit->para.external_trigger = 1;
    ZuZeWizard* win = SecondOfTwoLost();
    QVERIFY(win);
    win->CameraRestart(); // one missing: the loss goes on
    QCOMPARE(gisLost, 1);
    f->cameras.hub().Replug("MV0000002");
    win->CameraRestart();
    QCOMPARE(gisLost, 0);
    QCOMPARE(gLost, 1);
    QCOMPARE(CameraFixture::records().count(kCameraRestartRecord), 1);
    QVERIFY(gpReconnectCameraWarnBox->isVisible());
    QTRY_COMPARE(CameraThread::LoopsRunning(), 2);
    QTest::qWait(500);
    QVERIFY(!win->cammerWidget[0]->Delivering() && !win->cammerWidget[1]->Delivering());
    // The machine's trigger brings the pictures.
    QVERIFY(f->cameras.hub().TriggerFrame("MV0000001"));
    QTRY_VERIFY(win->cammerWidget[0]->Delivering());
}

void TestCameraLoss::stoppedDetectionLeavesClampAlone()
{
    f->toolkit->para.camera_lost_optimize = 0;
    CameraLossHooks::runState = [] { return 3; };
    QVERIFY(
        f->probe(Cameras(R"({"family": "mindvision", "serial": "MV0000001", "width": 320, "height": 240})")));
    f->createSlots();
    f->win()->CameraCheck(0);
    QCOMPARE(gisLost, 1);
    QCOMPARE(PublishedWord() & 1, 0);
    QVERIFY(gpCameraLossWarnBox->isVisible());
    QCOMPARE(gpCameraLossWarnBox->text(), LanStr(39));
    QVERIFY(!gpLostCameraWarnBox->isVisible());
}

void TestCameraLoss::holdReachesTheBoardBeforeTheCamerasClose()
{
    // A loss found in a pass of the cycle, whose outputs go to the board at
    // its end, while closing the second camera takes 2 s (its frame buffer
    // is held meanwhile, as by a capture that does not let go): the hold is
    // published and on the board while the camera still closes, not after.
    // What else the pass decided before (an NG output) waits for its end;
    // output 3, set to follow the clamp, goes with the hold.
    f->toolkit->para.output4_sync = 1;
    QVERIFY(f->probe(TwoCameras("mindvision", "MV")));
    f->createSlots();
    ZuZeWizard* win = f->win();
    QCOMPARE(numCamera, 2);
    QVERIFY(BoardFixture::WaitForFirstReport(5000));
    QCOMPARE(PublishedWord() & 1, 0);

    std::atomic<bool> holding { false };
    std::atomic<bool> released { false };
    std::atomic<int> publishedWord { -1 }; // the word published with the hold
    std::atomic<bool> boardHeld { false }; // the board had the hold before the close ended
    std::thread holder([&] {
        QMutexLocker lock(pMutex[1]);
        holding = true;
        QElapsedTimer held;
        held.start();
        while (held.elapsed() < 2000) {
            const int word = PublishedWord();
            if (publishedWord < 0 && (word & 1))
                publishedWord = word;
            if (board->sim.outputs() & 1)
                boardHeld = true;
            QThread::usleep(200);
        }
        released = true;
    });
    const auto join = qScopeGuard([&holder] { holder.join(); });
    QTRY_VERIFY(holding);
    int lossAt = -1; // the board's frames as the loss was found
    {
        ControlPort::OutputBatch pass(port.get());
        port->IOSetOut(kOutNG1, 1);
        port->IOFlashOut();
        lossAt = board->sim.requestCount();
        win->CameraCheck(1);
        QVERIFY2(released, "the close did not wait for the held frame buffer: the test shows nothing");
    }
    QCOMPARE(PublishedWord() & 0x19, 0x19);
    QCOMPARE(publishedWord & 0x19, 0x09);
    QCOMPARE(gisLost, 1);
    QVERIFY(!win->cameraOpen[0] && !win->cameraOpen[1]);
    QVERIFY2(publishedWord >= 0, "the hold was published only after the cameras had closed");
    QVERIFY2(boardHeld, "the hold reached the board only after the cameras had closed");
    // The set-outputs frame with the hold came within one I/O loop of the
    // loss: at most after the loop's request that was on its way. (Counted
    // from the loss, not from the holder's sight of the word, which comes as
    // late as the holder's thread happens to run.)
    const QList<BoardSimulator::Request> requests = board->sim.requests();
    const auto isHold
        = [](const BoardSimulator::Request& r) { return r.command == kComSetOutputs && (r.value & 1); };
    const int hold = int(std::find_if(requests.begin(), requests.end(), isHold) - requests.begin());
    QVERIFY(hold < requests.size());
    QStringList between;
    for (int i = lossAt; i < hold; ++i)
        between << QString::number(requests[i].command);
    QVERIFY2(hold <= lossAt + 1, qPrintable("frames between the loss and the hold: " + between.join(' ')));
}

void TestCameraLoss::reportedDisconnect_data()
{
    QTest::addColumn<QByteArray>("cameras");
    QTest::addColumn<QString>("unplug"); // empty: every camera stays listed
    QTest::addColumn<bool>("lost");
    const QByteArray hik = TwoCameras("mvs", "HK", R"(, "model": "MV-CA013-20GM")");
    QTest::newRow("hikvision, every camera listed") << hik << QString() << false;
    QTest::newRow("hikvision, one missing") << hik << "HK0000002" << true;
    QTest::newRow("mindvision") << TwoCameras("mindvision", "MV") << QString() << true;
}

void TestCameraLoss::reportedDisconnect()
{
    // The detection loop passes an SDK's report to every slot in order.
    QFETCH(QByteArray, cameras);
    QFETCH(QString, unplug);
    QFETCH(bool, lost);
    QVERIFY(f->probe(cameras));
    f->createSlots();
    ZuZeWizard* win = f->win();
    if (!unplug.isEmpty())
        QVERIFY(f->cameras.hub().Unplug(unplug.toStdString()));
    win->cameraLost = true;
    for (int s = 0; s < numCamera; ++s)
        win->CameraReportCheck(s);
    QCOMPARE(gisLost, int(lost));
    QCOMPARE(gLost, int(lost));
    QCOMPARE(win->cameraOpen[0], !lost);
    QCOMPARE(PublishedWord() & 1, int(lost));
    // A report that is no loss is dropped: the loop does not ask again.
    if (!lost)
        QVERIFY(!win->cameraLost);
}

void TestCameraLoss::saveSerials_data()
{
    QTest::addColumn<QByteArray>("cameras");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QStringList>("stored"); // gSerialNB before
    QTest::addColumn<QList<int>>("renumber"); // gCamNO of slots 0, 1
    QTest::addColumn<QStringList>("rows"); // serialNB0..2 afterwards
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QString>("fault"); // SQL run on SN.db first

    const QByteArray mind = R"({"family": "mindvision", "serial": "MV'0000001", "width": 320, "height": 240},
                               {"family": "mindvision", "serial": "MV0000002", "width": 320, "height": 240})";
    QTest::newRow("renumbered mindvision, quote kept")
        << Cameras(mind) << 0 << QStringList { "0", "0", "0" } << QList<int> { 1, 0 }
        << QStringList { "MV0000002", "MV'0000001", "0" }
        << QStringList { "Save SN 1: MV0000002", "Save SN 2: MV'0000001" } << QString();
    QTest::newRow("cleared") << Cameras(mind) << 1 << QStringList { "MV'0000001", "MV0000002", "0" }
                             << QList<int> { 0, 1 } << QStringList { "0", "0", "0" }
                             << QStringList { "Save SN 1: 0", "Save SN 2: 0" } << QString();
    const QByteArray galaxy = R"({"family": "galaxy", "serial": "GX0000001", "color": false},
                                 {"family": "galaxy", "serial": "GX0000002", "color": false})";
    QTest::newRow("galaxy keeps its binding")
        << Cameras(galaxy) << 0 << QStringList { "GX0000002", "GX0000001", "0" } << QList<int> { 1, 0 }
        << QStringList { "GX0000002", "GX0000001", "0" }
        << QStringList { "Save SN 1: GX0000002", "Save SN 2: GX0000001" } << QString();
    // A write SN.db refuses, or a slot without its row: nothing is stored,
    // nothing recorded as saved, and the operator is told.
    QTest::newRow("write refused")
        << Cameras(mind) << 1 << QStringList { "MV'0000001", "MV0000002", "0" } << QList<int> { 0, 1 }
        << QStringList { "0", "0", "0" } << QStringList {}
        << "create trigger refuse before update on sysparam begin select raise(abort, 'disk full'); end";
    QTest::newRow("row of slot 8 missing")
        << Cameras(mind) << 0 << QStringList { "0", "0", "0" } << QList<int> { 1, 0 }
        << QStringList { "0", "0", "0" } << QStringList {}
        << "delete from sysparam where name = 'serialNB7'";
}

void TestCameraLoss::saveSerials()
{
    QFETCH(QByteArray, cameras);
    QFETCH(int, flag);
    QFETCH(QStringList, stored);
    QFETCH(QList<int>, renumber);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, records);
    QFETCH(QString, fault);
    QVERIFY(f->probe(cameras));
    for (int s = 0; s < stored.size(); ++s)
        qstrncpy(gSerialNB[s], stored[s].toLatin1().constData(), kParaTextSize);
    f->createSlots();
    QCOMPARE(numCamera, 2);
    gCamNO[0] = renumber[0];
    gCamNO[1] = renumber[1];
    if (!fault.isEmpty())
        QVERIFY(QSqlQuery(QSqlDatabase::database(QStringLiteral("dbT"))).exec(fault));
    ModalScript::instance().clear();
    f->win()->SaveSN(flag);
    for (int s = 0; s < rows.size(); ++s)
        QCOMPARE(CameraFixture::storedSerial(s), rows[s]);
    const QStringList log = CameraFixture::records();
    for (const QString& record : records)
        QVERIFY2(log.contains(record), qPrintable(log.join('\n')));
    if (records.isEmpty())
        QVERIFY2(log.filter(QStringLiteral("Save SN")).isEmpty(), qPrintable(log.join('\n')));
    const QList<ModalScript::Shown> shown = ModalScript::instance().shown();
    QCOMPARE(shown.size(), records.isEmpty() ? 1 : 0);
    if (records.isEmpty())
        QCOMPARE(shown.first().text, LanStr(1130).arg(QStringLiteral("SN.db")));
}

void TestCameraLoss::commandFileUnplugsAndReplugs()
{
    QVERIFY(
        f->probe(Cameras(R"({"family": "mindvision", "serial": "MV0000001", "width": 320, "height": 240})")));
    f->createSlots();
    SimCameraControl control;
    SimDevice device;
    QVERIFY(f->dir.writeFile("simcameras.cmd", "unplug MV0000001\nunplug NOSUCH\n"));
    control.Poll();
    QVERIFY(!QFile::exists("simcameras.cmd"));
    QVERIFY(f->cameras.hub().Device("MV0000001", &device));
    QVERIFY(!device.plugged);
    f->cameras.hub().DrainEvents();
    QVERIFY(f->win()->cameraLost);
    QVERIFY(f->dir.writeFile("simcameras.cmd", "replug MV0000001\n"));
    QTRY_VERIFY(!QFile::exists("simcameras.cmd")); // the poll timer reads it
    QVERIFY(f->cameras.hub().Device("MV0000001", &device));
    QVERIFY(device.plugged);
}

MONITOR_TEST_MAIN(TestCameraLoss)
#include "tst_cameraloss.moc"
