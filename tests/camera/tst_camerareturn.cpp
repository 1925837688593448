// The whole monitor on the simulated cameras and the board simulator, with a
// machine that keeps its mould open while closing is blocked and whose
// operator then opens the safety door: cameras pulled and plugged back again
// and again, a pull while an alarm is latched and while the settings screen
// is open, and a latched alarm released by the safety door once the part is
// gone. After every return the machine cycles again, the capture threads run
// and nothing is left behind.

#include "support/boardfixture.h"
#include "support/demoprogram.h"
#include "support/monitorsetup.h"
#include "support/operationlog.h"
#include "support/simmachine.h"
#include "support/testmain.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraloss.h"
#include "camera/camerathread.h"
#include "camera/cammerwidget.h"
#include "inspection/controlport.h"
#include "inspection/mojuwizard.h"
#include "settings/wizardparawidget.h"
#include "widgets/modalscript.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <cstdio>
#include <memory>

namespace {

constexpr int kMachinePeriodMs = 2000;
constexpr int kOperatorRoundMs = 1500;
// An opening of the mould is answered when the machine may close again.
constexpr int kAnswerMs = 10000;
// A pull is noticed at once (SDK report) or after six silent seconds; the
// return takes a try to reopen and one to see frames, 3 s apart.
constexpr int kReturnMs = 30000;

int ProcEntries(const char* folder)
{
    return int(QDir(QString::fromLatin1(folder)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

int Threads()
{
    return ProcEntries("/proc/self/task");
}

int Descriptors()
{
    return ProcEntries("/proc/self/fd");
}

int LossRecords()
{
    // Text row 332 with the loss number and the slot: its fixed part.
    const QString head = LanStr(332).section(QLatin1String("%1"), 0, 0);
    const QString tail = LanStr(332).section(QLatin1String("%1"), 1).section(QLatin1String("%2"), 0, 0);
    int n = 0;
    for (const QString& r : OperationLogRemarks()) {
        if (r.startsWith(head) && r.contains(tail))
            ++n;
    }
    return n;
}

// Both capture threads are in their loops, or get there within 5 s. A
// camera that the machine triggers is back as soon as it is open and its
// capture thread started; the thread enters its loop when it is first
// scheduled, which on a busy machine comes a moment after the return.
bool BothLoopsRun()
{
    if (QTest::qWaitFor([] { return CameraThread::LoopsRunning() == 2; }, 5000))
        return true;
    qWarning("capture loops running: %d of 2", CameraThread::LoopsRunning());
    return false;
}

int RestartRecords()
{
    return int(OperationLogRemarks().count(QLatin1String(kCameraRestartRecord)));
}

// The pulls of one run: how many and how long at most. Twenty pulls of up to
// 12 s take several minutes a run; MONITOR_CAMERA_PULLS=20 and
// MONITOR_CAMERA_PULL_MS=12000 ask for them, MONITOR_CAMERA_PULL_SEED repeats
// a run.
int EnvOr(const char* name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

} // namespace

class TestCameraReturn : public QObject {
    Q_OBJECT
public:
    // Every function runs the whole monitor beside a machine cycling in real
    // time: together they take several minutes, longer than Qt Test's
    // watchdog allows by default. A watchdog set from outside (the test
    // command's, or a short one to see a hung function end) is kept.
    TestCameraReturn()
    {
        if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
            qputenv("QTEST_FUNCTION_TIMEOUT", "900000");
    }

private slots:
    void init();
    void cleanup();
    void pullsAndReplugs_data();
    void pullsAndReplugs();
    void pullWhileHeld_data();
    void pullWhileHeld();
    void latchedAlarmJudgesNewPicture();
    void pulledCamerasJudgeNothing_data();
    void pulledCamerasJudgeNothing();
    void triggerMissedWhileOutIsOneLoss();
    void pullBeforeOpeningJudgesEveryDetection_data();
    void pullBeforeOpeningJudgesEveryDetection();
    void triggeredLatchedAlarmClearsAtDoor();
    void startWithMouldOpen_data();
    void startWithMouldOpen();

private:
    ZuZeWizard* Start();
    // "Use External Trigger" confirmed in the settings, and the machine wired
    // to both cameras' trigger inputs.
    void WireTriggers();
    bool Pull(const QStringList& serials, int ms);
    // Waits until the monitor has let the machine close `times` more times,
    // each within kAnswerMs of its mould opening.
    bool Cycles(int times);

    MonitorSetup monitor_;
    std::unique_ptr<SimMachine> machine_;
    ZuZeWizard* win_ = nullptr;
};

void TestCameraReturn::init()
{
    QCOMPARE(monitor_.make(), QString());
    QVERIFY(PrepareDemo());
    // The process's worker pool starts all its threads now and keeps them:
    // the counts below change only with the monitor's own threads.
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    QSemaphore started;
    QSemaphore release;
    const int n = pool->maxThreadCount();
    for (int i = 0; i < n; ++i) {
        pool->start([&started, &release] {
            started.release();
            release.acquire();
        });
    }
    started.acquire(n);
    release.release(n);
    pool->waitForDone();
}

void TestCameraReturn::cleanup()
{
    if (machine_)
        machine_->stop();
    machine_.reset();
    win_ = nullptr;
    monitor_.clear();
}

ZuZeWizard* TestCameraReturn::Start()
{
    if (!monitor_.cameras->load(DemoCameras()))
        return nullptr;
    win_ = monitor_.startup->start();
    if (!win_)
        return nullptr;
    machine_ = std::make_unique<SimMachine>(monitor_.startup->board().sim, kMachinePeriodMs, kOperatorRoundMs);
    // Both cameras deliver before the machine starts.
    if (!QTest::qWaitFor([this] { return win_->frameCount[0] > 2 && win_->frameCount[1] > 2; }, 10000))
        return nullptr;
    machine_->start();
    return win_;
}

void TestCameraReturn::WireTriggers()
{
    SimCameraHub& hub = monitor_.cameras->hub();
    gpWPara->external_trigger = 1;
    for (int s = 0; s < numCamera; ++s)
        win_->cammerWidget[s]->CameraChangeTrig(false);
    machine_->onOpening = [&hub] {
        for (const char* serial : { kSteadyCamera, kWatchedCamera })
            hub.TriggerFrame(serial);
    };
}

bool TestCameraReturn::Pull(const QStringList& serials, int ms)
{
    for (const QString& s : serials) {
        if (!monitor_.cameras->hub().Unplug(s.toStdString()))
            return false;
    }
    QTest::qWait(ms);
    for (const QString& s : serials) {
        if (!monitor_.cameras->hub().Replug(s.toStdString()))
            return false;
    }
    return true;
}

bool TestCameraReturn::Cycles(int times)
{
    for (int i = 0; i < times; ++i) {
        const int closings = machine_->closings();
        if (!QTest::qWaitFor([&] { return machine_->closings() > closings; }, kAnswerMs + kMachinePeriodMs))
            return false;
    }
    return true;
}

void TestCameraReturn::pullsAndReplugs_data()
{
    QTest::addColumn<QStringList>("serials");
    QTest::addColumn<int>("sdkReports"); // camera_lost_optimize

    QTest::newRow("one camera, the SDK reports the pull")
        << QStringList { QString::fromLatin1(kWatchedCamera) } << 1;
    QTest::newRow("both cameras, noticed by missing frames")
        << QStringList { QString::fromLatin1(kSteadyCamera), QString::fromLatin1(kWatchedCamera) } << 0;
}

void TestCameraReturn::pullsAndReplugs()
{
    QFETCH(QStringList, serials);
    QFETCH(int, sdkReports);
    QVERIFY(Start());
    gpWPara->camera_lost_optimize = sdkReports;
    QVERIFY(Cycles(2));
    const int threads = Threads();
    const int descriptors = Descriptors();
    QCOMPARE(CameraThread::LoopsRunning(), 2);

    const int losses = gLost; // counted since the process began
    const int pulls = EnvOr("MONITOR_CAMERA_PULLS", 4);
    const int longest = EnvOr("MONITOR_CAMERA_PULL_MS", 4000);
    const quint32 seed = quint32(EnvOr("MONITOR_CAMERA_PULL_SEED", int(QRandomGenerator::global()->bounded(1, 1 << 30))));
    std::printf("pulls: %d of 500 to %d ms, seed %u (MONITOR_CAMERA_PULL_SEED)\n", pulls, longest, seed);
    std::fflush(stdout);
    QRandomGenerator random(seed);
    for (int i = 1; i <= pulls; ++i) {
        const int ms = random.bounded(500, longest + 1);
        QVERIFY2(Pull(serials, ms), qPrintable(QStringLiteral("pull %1").arg(i)));
        // Noticed once, and over once every camera delivers again.
        QTRY_VERIFY2_WITH_TIMEOUT(gLost == losses + i && gisLost == 0, qPrintable(QStringLiteral("pull %1 of %2 ms: lost %3, losses %4")
                                                                     .arg(i).arg(ms).arg(gisLost).arg(gLost)),
            kReturnMs);
        QVERIFY(BothLoopsRun());
        QCOMPARE(LossRecords(), i);
        QCOMPARE(RestartRecords(), i);
        // Every opening of the mould is answered again.
        QVERIFY2(Cycles(2), qPrintable(QStringLiteral("pull %1 of %2 ms: the machine stands").arg(i).arg(ms)));
        QTRY_COMPARE_WITH_TIMEOUT(Threads(), threads, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(Descriptors(), descriptors, 5000);
    }
}

void TestCameraReturn::pullWhileHeld_data()
{
    QTest::addColumn<bool>("latched"); // else the settings screen is open

    QTest::newRow("latched alarm") << true;
    QTest::newRow("settings screen") << false;
}

void TestCameraReturn::pullWhileHeld()
{
    QFETCH(bool, latched);
    QVERIFY(Start());
    QVERIFY(Cycles(1));
    SimCameraHub& hub = monitor_.cameras->hub();
    if (latched) {
        QVERIFY(hub.SetPictures(kWatchedCamera, { Picture(QStringLiteral("cycle/frame11.png")) }));
        QTRY_VERIFY_WITH_TIMEOUT(win_->viewState == 2, kAnswerMs + kMachinePeriodMs);
    } else {
        win_->show();
        win_->SlotSystemPara();
        QVERIFY(win_->wizardParaWidget->isVisible());
        win_->wizardParaWidget->SlotToCamera();
    }

    const int losses = gLost;
    QVERIFY(Pull({ QString::fromLatin1(kWatchedCamera) }, 2000));
    QTRY_VERIFY_WITH_TIMEOUT(gLost == losses + 1 && gisLost == 0, kReturnMs);
    QVERIFY(BothLoopsRun());
    if (latched) {
        // Still latched; the part is taken out and the operator's next door
        // opening releases the machine.
        QCOMPARE(win_->viewState, 2);
        QVERIFY(hub.SetPictures(kWatchedCamera, { Picture(QStringLiteral("empty/mould.png")) }));
    } else {
        ModalScript::instance().queueAnswer(0);
        win_->wizardParaWidget->accept();
        QTRY_VERIFY(!win_->wizardParaWidget->isVisible());
    }
    QVERIFY(Cycles(3));
    QVERIFY(win_->viewState != 2);
    QCOMPARE(RestartRecords(), 1);
}

void TestCameraReturn::latchedAlarmJudgesNewPicture()
{
    QVERIFY(Start());
    QVERIFY(Cycles(1));
    SimCameraHub& hub = monitor_.cameras->hub();
    QVERIFY(hub.SetPictures(kWatchedCamera, { Picture(QStringLiteral("cycle/frame11.png")) }));
    QTRY_VERIFY_WITH_TIMEOUT(win_->viewState == 2, kAnswerMs + kMachinePeriodMs);

    // The part stays: the operator opens the door a few times, each
    // re-detection fails, and the capture threads keep delivering.
    const int doors = machine_->doorOpenings();
    while (machine_->doorOpenings() < doors + 3) {
        QCOMPARE(CameraThread::LoopsRunning(), 2);
        QVERIFY(NewFrames(win_, 1, 1));
    }
    QCOMPARE(win_->viewState, 2);
    QVERIFY(machine_->held());
    const int closings = machine_->closings();

    // The part is gone: once the monitor has the new picture, the next door
    // opening judges it and lets the machine close.
    QVERIFY(hub.SetPictures(kWatchedCamera, { Picture(QStringLiteral("empty/mould.png")) }));
    QVERIFY(FrameTakenFromNow(win_, 1));
    const int before = machine_->doorOpenings();
    QTRY_VERIFY_WITH_TIMEOUT(machine_->closings() > closings, kAnswerMs);
    QVERIFY2(machine_->doorOpenings() <= before + 1,
        qPrintable(QStringLiteral("%1 door openings").arg(machine_->doorOpenings() - before)));
    QVERIFY(win_->viewState != 2);
    QVERIFY(Cycles(2));
    QCOMPARE(CameraThread::LoopsRunning(), 2);
}

void TestCameraReturn::pulledCamerasJudgeNothing_data()
{
    QTest::addColumn<bool>("external");

    QTest::newRow("free run") << false;
    QTest::newRow("external trigger, the machine triggers both cameras as the mould opens") << true;
}

void TestCameraReturn::pulledCamerasJudgeNothing()
{
    QFETCH(bool, external);
    QVERIFY(Start());
    SimCameraHub& hub = monitor_.cameras->hub();
    const std::vector<std::string> both { kSteadyCamera, kWatchedCamera };
    gpWPara->camera_lost_optimize = 0; // "camera disconnect" off: no SDK report counts
    if (external)
        WireTriggers();
    QVERIFY(Cycles(2));
    const int losses = gLost;
    const int restarts = RestartRecords();

    // Both cameras pulled while the mould is closed: from the next opening
    // on nothing is judged, and the machine may not close.
    QVERIFY(Cycles(1));
    for (const std::string& serial : both)
        QVERIFY(hub.Unplug(serial));
    const int closings = machine_->closings();
    QTRY_VERIFY_WITH_TIMEOUT(gLost == losses + 1 && gisLost == 1, kMachinePeriodMs + 8000);
    QTest::qWait(2 * kMachinePeriodMs);
    QCOMPARE(machine_->closings(), closings);
    QVERIFY(machine_->held());
    QCOMPARE(gLost, losses + 1);

    // Plugged back while the mould stands open: the loss ends within 10 s.
    for (const std::string& serial : both)
        QVERIFY(hub.Replug(serial));
    QTRY_VERIFY_WITH_TIMEOUT(gisLost == 0, 10000);
    QCOMPARE(RestartRecords(), restarts + 1);
    QVERIFY(BothLoopsRun());
    qint64 frames[2] = { win_->frameCount[0], win_->frameCount[1] };
    // The machine stands with its mould open and closing held; the operator
    // opens the safety door, whose re-detection judges the mould on new
    // pictures (cameras that wait for the machine's trigger run free for
    // them) and frees closing. The next cycles are judged on new pictures.
    QVERIFY(Cycles(3));
    QCOMPARE(gLost, losses + 1);
    QVERIFY(win_->frameCount[0] >= frames[0] + 2);
    QVERIFY(win_->frameCount[1] >= frames[1] + 2);
    // Triggered cameras wait for the machine's trigger again.
    for (int s = 0; s < numCamera; ++s)
        QCOMPARE(win_->cammerWidget[s]->HardwareTriggered(), external);
}

// "Camera disconnect" on, external trigger: a camera pulled as the mould
// closes and plugged back soon after misses the machine's trigger of the
// opening that came meanwhile. That opening is judged on pictures taken
// running free; waiting for the missed trigger would take the plugged camera
// as lost a second time.
void TestCameraReturn::triggerMissedWhileOutIsOneLoss()
{
    QVERIFY(Start());
    SimCameraHub& hub = monitor_.cameras->hub();
    gpWPara->camera_lost_optimize = 1;
    WireTriggers();
    QVERIFY(Cycles(2));
    const int losses = gLost;
    const int restarts = RestartRecords();

    QVERIFY(Cycles(1)); // the mould closes now
    QVERIFY(hub.Unplug(kWatchedCamera));
    QTRY_VERIFY_WITH_TIMEOUT(gisLost == 1, 2000);
    const int openings = machine_->openings();
    QTRY_VERIFY_WITH_TIMEOUT(machine_->openings() > openings, 2 * kMachinePeriodMs);
    QVERIFY(hub.Replug(kWatchedCamera));
    QTRY_VERIFY_WITH_TIMEOUT(gisLost == 0, 10000);
    QCOMPARE(RestartRecords(), restarts + 1);

    QVERIFY(Cycles(3));
    QCOMPARE(gLost, losses + 1);
    QCOMPARE(RestartRecords(), restarts + 1);
    for (int s = 0; s < numCamera; ++s)
        QVERIFY(win_->cammerWidget[s]->HardwareTriggered());
}

void TestCameraReturn::pullBeforeOpeningJudgesEveryDetection_data()
{
    QTest::addColumn<bool>("multi"); // else mode 0 with the product detection
    QTest::addColumn<int>("freed"); // outputs the detections before the mould free
    QTest::newRow("mode 0 with the product detection") << false << (1 << kOutEjector);
    // Three detections on input 0 in one row: their cut outputs are outputs
    // 1 and 3, the last one's the clamp.
    QTest::newRow("mode 4, three detections") << true << (1 << 1 | 1 << 3);
}

void TestCameraReturn::pullBeforeOpeningJudgesEveryDetection()
{
    // A camera is pulled half a second before an opening and plugged back:
    // once the cameras are back the door judges every detection of the cycle
    // on new pictures, the mould last, so the mould closes with the outputs
    // of the detections before it freed by their own judgements.
    QFETCH(bool, multi);
    QFETCH(int, freed);
    if (multi) {
        QVERIFY(SetStoredParam(QStringLiteral("numFailDetect"), 0, 4));
        QVERIFY(SetStoredParam(QStringLiteral("system8"), 0, 3));
        QVERIFY(SetStoredParam(QStringLiteral("system1"), 1, 1));
    }
    QVERIFY(Start());
    if (multi) {
        QCOMPARE(gDNum, 3);
    } else {
        gpWPara->enable_prod_detect = 1;
        gpWPara->DeriveDetections();
    }
    BoardFixture& board = monitor_.startup->board();
    QList<int> atClosing; // the output word as the mould closes
    machine_->onClosing = [&] { atClosing << board.sim.outputs(); };
    QVERIFY(Cycles(2));
    QVERIFY(!atClosing.isEmpty());
    QCOMPARE(atClosing.last() & freed, 0);

    const int losses = gLost;
    const int openings = machine_->openings();
    QTRY_VERIFY_WITH_TIMEOUT(machine_->openings() > openings, kAnswerMs);
    QTest::qWait(kMachinePeriodMs - 500);
    QVERIFY(Pull({ QString::fromLatin1(kWatchedCamera) }, 2000));
    QTRY_VERIFY_WITH_TIMEOUT(gLost == losses + 1 && gisLost == 0, kReturnMs);
    atClosing.clear();
    QVERIFY(Cycles(2));
    for (int word : atClosing)
        QCOMPARE(word & freed, 0);
    QCOMPARE(gLost, losses + 1);
}

void TestCameraReturn::triggeredLatchedAlarmClearsAtDoor()
{
    // With triggered cameras a part latches the alarm; the machine stands
    // and triggers nothing. The part is taken away: the next door opening
    // judges a picture taken for it and lets the machine close.
    QVERIFY(Start());
    WireTriggers();
    QVERIFY(Cycles(2));
    const int losses = gLost;
    SimCameraHub& hub = monitor_.cameras->hub();
    QVERIFY(hub.SetPictures(kWatchedCamera, { Picture(QStringLiteral("cycle/frame11.png")) }));
    QTRY_VERIFY_WITH_TIMEOUT(win_->viewState == 2, kAnswerMs + kMachinePeriodMs);
    const int doors = machine_->doorOpenings();
    QTRY_VERIFY_WITH_TIMEOUT(machine_->doorOpenings() >= doors + 2, 4 * kOperatorRoundMs);
    QCOMPARE(win_->viewState, 2);
    const int closings = machine_->closings();
    QVERIFY(hub.SetPictures(kWatchedCamera, { Picture(QStringLiteral("empty/mould.png")) }));
    QTRY_VERIFY_WITH_TIMEOUT(machine_->closings() > closings, kAnswerMs);
    QVERIFY(win_->viewState != 2);
    QVERIFY(Cycles(2));
    QCOMPARE(gLost, losses);
    for (int s = 0; s < numCamera; ++s)
        QVERIFY(win_->cammerWidget[s]->HardwareTriggered());
}

void TestCameraReturn::startWithMouldOpen_data()
{
    QTest::addColumn<bool>("external");
    QTest::newRow("free run") << false;
    QTest::newRow("external trigger") << true;
}

void TestCameraReturn::startWithMouldOpen()
{
    // Detection is started while the mould stands open: closing stays held
    // until the mould is judged, which needs no trigger of the machine, and
    // no camera counts as lost.
    QFETCH(bool, external);
    QVERIFY(Start());
    if (external)
        WireTriggers();
    QVERIFY(Cycles(2));
    const int losses = gLost;
    BoardFixture& board = monitor_.startup->board();
    // Stopped with closing held: the machine stands with its mould open.
    gpWPara->enable_stop_mold = 1;
    win_->StopDetect();
    QTRY_VERIFY_WITH_TIMEOUT(board.sim.inputs() & (1 << kInOpen), 2 * kMachinePeriodMs);
    QTRY_VERIFY_WITH_TIMEOUT(machine_->held(), 2 * kMachinePeriodMs);
    // As the mould closes: was it just judged (a result is shown)?
    QList<int> shown;
    machine_->onClosing = [&] { shown << win_->viewState; };
    win_->StartDetect(); // the operator starts detection
    QVERIFY(Cycles(3));
    QCOMPARE(shown.first(), 1);
    QCOMPARE(gLost, losses);
    for (int s = 0; s < numCamera; ++s)
        QCOMPARE(win_->cammerWidget[s]->HardwareTriggered(), external);
}

MONITOR_TEST_MAIN(TestCameraReturn)
#include "tst_camerareturn.moc"
