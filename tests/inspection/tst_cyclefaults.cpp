// The whole monitor on the simulated cameras and the board simulator, driven
// as an operator at the machine drives it, in two situations where the
// detection cycle must neither stand silently nor run without a cause:
// - a camera pulled while the product detection's alarm is latched: once the
//   camera is back and the part is taken away, the door releases the alarm
//   and the mould detection of the interrupted cycle still frees closing (or
//   the operator is told why it stays held);
// - "Use External Trigger", detection stopped while the machine cycles on and
//   triggers the cameras, and started again with the mould closed: nothing is
//   judged, blocked or counted until the mould opens again.

#include "support/boardfixture.h"
#include "support/demoprogram.h"
#include "support/monitorsetup.h"
#include "support/operationlog.h"
#include "support/testmain.h"

#include "app/counters.h"
#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraloss.h"
#include "camera/cammerwidget.h"
#include "inspection/controlport.h"
#include "inspection/mojuwizard.h"
#include "widgets/modalscript.h"
#include "widgets/warnbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QSet>
#include <QTest>

#include <string>
#include <vector>

namespace {

// An opening of the mould is answered when the machine may close again.
constexpr int kAnswerMs = 10000;
// A pull is noticed at once (SDK report) or by the wait for pictures; the
// return takes a try to reopen and one to see frames, 3 s apart.
constexpr int kReturnMs = 30000;
// The operator's round at a machine that stands: the door stays open this
// long, and is opened again after this long.
constexpr int kDoorOpenMs = 500;
constexpr int kDoorRoundMs = 1500;
// How long the mould stays closed after the Start.
constexpr int kClosedAfterStartMs = 3000;

const std::vector<std::string> kBothCameras { kSteadyCamera, kWatchedCamera };

// Output `output` is active in the board's word: the level differs from
// the one it has while inactive (the alarm output is closed while inactive).
bool On(int word, int output)
{
    return ((word >> output) & 1) != (gpWPara->outputInitState[output] != 0 ? 1 : 0);
}

QString Described(int word)
{
    return QStringLiteral("0x%1 (closing %2, ejector %3, alarm %4)")
        .arg(word, 2, 16, QLatin1Char('0'))
        .arg(On(word, kOutClamp) ? QStringLiteral("blocked") : QStringLiteral("free"))
        .arg(On(word, kOutEjector) ? QStringLiteral("blocked") : QStringLiteral("free"))
        .arg(On(word, kOutAlarm) ? QStringLiteral("on") : QStringLiteral("off"));
}

int RestartRecords()
{
    return int(OperationLogRemarks().count(QLatin1String(kCameraRestartRecord)));
}

int Counted()
{
    int n = 0;
    for (int c = 0; c < 8; ++c)
        n += gAllNum[c] + gFailNum[c];
    return n;
}

// The warning boxes on screen now.
QSet<QWidget*> BoxesShown()
{
    QSet<QWidget*> shown;
    for (QWidget* w : QApplication::allWidgets()) {
        if (qobject_cast<WarnBox*>(w) && w->isVisible())
            shown << w;
    }
    return shown;
}

} // namespace

class TestCycleFaults : public QObject {
    Q_OBJECT
public:
    // The functions run the whole monitor beside a machine in real time.
    TestCycleFaults() { qputenv("QTEST_FUNCTION_TIMEOUT", "900000"); }

private slots:
    void init();
    void cleanup();
    void lossWhileProductAlarmLatched_data();
    void lossWhileProductAlarmLatched();
    void startWithMouldClosed_data();
    void startWithMouldClosed();

private:
    ZuZeWizard* Start();
    BoardSimulator& Sim() { return monitor_.startup->board().sim; }
    int Outputs() { return Sim().outputs(); }
    bool Input(int input, bool on) { return monitor_.startup->board().SetInputSeen(input, on, 2000); }
    // The operator opens the safety door for a moment.
    bool Door();
    // The mould opens; a machine wired to the cameras' trigger inputs
    // triggers both.
    bool Open(bool triggers);
    // Waits until the board's word satisfies done.
    bool OutputsBecome(const std::function<bool(int)>& done, int ms);

    MonitorSetup monitor_;
    ZuZeWizard* win_ = nullptr;
};

void TestCycleFaults::init()
{
    QCOMPARE(monitor_.make(), QString());
    QVERIFY(PrepareDemo());
}

void TestCycleFaults::cleanup()
{
    win_ = nullptr;
    monitor_.clear();
}

ZuZeWizard* TestCycleFaults::Start()
{
    if (!monitor_.cameras->load(DemoCameras()))
        return nullptr;
    win_ = monitor_.startup->start();
    if (!win_)
        return nullptr;
    // Both cameras deliver before the machine moves.
    if (!QTest::qWaitFor([this] { return win_->frameCount[0] > 2 && win_->frameCount[1] > 2; }, 10000))
        return nullptr;
    return win_;
}

bool TestCycleFaults::Door()
{
    if (!Input(kInSafety, true))
        return false;
    QTest::qWait(kDoorOpenMs);
    return Input(kInSafety, false);
}

bool TestCycleFaults::Open(bool triggers)
{
    if (!Input(kInOpen, true))
        return false;
    if (triggers) {
        for (const std::string& serial : kBothCameras) {
            if (!monitor_.cameras->hub().TriggerFrame(serial))
                return false;
        }
    }
    return true;
}

bool TestCycleFaults::OutputsBecome(const std::function<bool(int)>& done, int ms)
{
    return QTest::qWaitFor([&] { return done(Outputs()); }, ms);
}

void TestCycleFaults::lossWhileProductAlarmLatched_data()
{
    QTest::addColumn<int>("sdkReports"); // camera_lost_optimize

    QTest::newRow("the SDK reports the pull") << 1;
    QTest::newRow("the release's wait for pictures finds the camera gone") << 0;
}

void TestCycleFaults::lossWhileProductAlarmLatched()
{
    // Free run, standard mode, the product detection 0.2 s and the mould
    // detection 0.3 s after it; the safety door triggers no detection.
    QFETCH(int, sdkReports);
    QVERIFY(AddDemoProductDetection());
    QVERIFY(SetStoredParam(QStringLiteral("system1"), 0, 0)); // not semi-automatic
    QVERIFY(SetStoredParam(QStringLiteral("system1"), 1, 1)); // the product detection
    QVERIFY(SetStoredParam(QStringLiteral("trigInDelay"), 0, 2));
    QVERIFY(SetStoredParam(QStringLiteral("trigInDelay"), 1, 3));
    QVERIFY(Start());
    QCOMPARE(gpWPara->detect_enable[0], 1);
    QVERIFY(win_->cycleCameras[0]->view->workStore->count[0] > 0);
    gpWPara->enable_trigger_safety = 0;
    gpWPara->camera_lost_optimize = sdkReports;
    SimCameraHub& hub = monitor_.cameras->hub();

    // A good cycle: both detections free what they hold.
    QVERIFY(Open(false));
    QVERIFY2(OutputsBecome([](int w) { return !On(w, kOutClamp) && !On(w, kOutEjector); }, kAnswerMs),
        qPrintable(QStringLiteral("the good cycle ends with %1").arg(Described(Outputs()))));
    QVERIFY(Input(kInOpen, false));
    QTest::qWait(1000);

    // A part stays in a cavity: the product detection latches the alarm
    // and holds closing and the ejector.
    QVERIFY(hub.SetPictures(kWatchedCamera, { Picture(QStringLiteral("parts/mould.png")) }));
    QVERIFY(FrameTakenFromNow(win_, 1));
    QVERIFY(Open(false));
    QTRY_VERIFY_WITH_TIMEOUT(win_->viewState == 2, kAnswerMs);
    QVERIFY2(
        OutputsBecome([](int w) { return On(w, kOutClamp) && On(w, kOutEjector) && On(w, kOutAlarm); }, 2000),
        qPrintable(QStringLiteral("latched by the product: %1").arg(Described(Outputs()))));

    // Camera 2 is pulled; the operator opens the door while it is out.
    const int losses = gLost;
    const int restarts = RestartRecords();
    QVERIFY(hub.Unplug(kWatchedCamera));
    QTest::qWait(300);
    QVERIFY(Door());
    QTRY_VERIFY_WITH_TIMEOUT(gLost == losses + 1 && gisLost == 1, 10000);
    QVERIFY(On(Outputs(), kOutClamp));

    // Plugged back ("Camera Restart"); the part is taken out.
    QVERIFY(hub.Replug(kWatchedCamera));
    QTRY_VERIFY_WITH_TIMEOUT(gisLost == 0 && RestartRecords() == restarts + 1, kReturnMs);
    QVERIFY(hub.SetPictures(kWatchedCamera, { Picture(QStringLiteral("empty/mould.png")) }));
    QVERIFY(FrameTakenFromNow(win_, 1));

    // The door again: the product is judged OK, the alarm goes off and the
    // ejector is free.
    QVERIFY(Door());
    QTRY_VERIFY_WITH_TIMEOUT(win_->viewState != 2, kAnswerMs);
    QVERIFY2(OutputsBecome([](int w) { return !On(w, kOutEjector) && !On(w, kOutAlarm); }, 2000),
        qPrintable(QStringLiteral("released: %1").arg(Described(Outputs()))));

    // The mould detection of the interrupted cycle is still owed: the
    // machine may close once it judged the empty mould, or the operator is
    // told why closing stays held. The operator goes on opening the door
    // now and then, as at a machine that stands.
    const QStringList recordsAtRelease = OperationLogRemarks();
    const QSet<QWidget*> boxesAtRelease = BoxesShown();
    const int shownAtRelease = int(ModalScript::instance().shown().size());
    QElapsedTimer since;
    since.start();
    int doors = 0;
    bool freed = false;
    bool told = false;
    QString how;
    while (!freed && !told && doors < 4) {
        freed = OutputsBecome([](int w) { return !On(w, kOutClamp); }, kDoorRoundMs);
        if (freed)
            break;
        const int word = Outputs();
        const QStringList records = OperationLogRemarks().mid(recordsAtRelease.size());
        const bool boxed = !(BoxesShown() - boxesAtRelease).isEmpty()
            || ModalScript::instance().shown().size() > shownAtRelease;
        told = On(word, kOutAlarm) || (boxed && !records.isEmpty());
        if (told) {
            how = QStringLiteral("%1, records %2").arg(Described(word), records.join(QLatin1String(" | ")));
            break;
        }
        QVERIFY(Door());
        ++doors;
    }
    QVERIFY2(freed || told,
        qPrintable(QStringLiteral("closing still held %1 s after the product's release, through %2 more door "
                                  "openings, with no alarm, no box and no record: the board shows %3")
                       .arg(since.elapsed() / 1000.0, 0, 'f', 1)
                       .arg(doors)
                       .arg(Described(Outputs()))));
    if (told) {
        qInfo("closing held, the operator told: %s", qPrintable(how));
        return;
    }

    // Freed by the mould detection's OK: the machine closes and its next
    // opening is judged as usual.
    QVERIFY(!On(Outputs(), kOutAlarm));
    QVERIFY(Input(kInOpen, false));
    QTest::qWait(1000);
    QVERIFY(Open(false));
    QVERIFY(OutputsBecome([](int w) { return On(w, kOutClamp); }, 2000));
    QVERIFY2(OutputsBecome([](int w) { return !On(w, kOutClamp) && !On(w, kOutEjector); }, kAnswerMs),
        qPrintable(QStringLiteral("the next cycle ends with %1").arg(Described(Outputs()))));
    QCOMPARE(gLost, losses + 1);
}

void TestCycleFaults::startWithMouldClosed_data()
{
    // What the cameras see of the closed mould (the drawn mould full of
    // parts stands for a picture unlike the open, empty one).
    QTest::addColumn<QString>("closedPicture");

    QTest::newRow("the closed mould looks unlike the good mould") << QStringLiteral("parts/mould.png");
    QTest::newRow("the closed mould happens to match the good mould") << QStringLiteral("empty/mould.png");
}

void TestCycleFaults::startWithMouldClosed()
{
    // "Use External Trigger": the machine triggers both cameras as the mould
    // opens. The operator stops detection; the machine cycles on, closing is
    // free, and it goes on triggering the cameras. The mould closes and the
    // operator starts detection.
    QFETCH(QString, closedPicture);
    QVERIFY(Start());
    SimCameraHub& hub = monitor_.cameras->hub();
    gpWPara->external_trigger = 1;
    for (int s = 0; s < numCamera; ++s)
        win_->cammerWidget[s]->CameraChangeTrig(false);
    gpWPara->isPswUsed = 0;
    gpWPara->stop_pass_protect = 0;
    gpWPara->enable_stop_mold = 0;

    // Two cycles judged on the machine's pictures.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(Open(true));
        QVERIFY(OutputsBecome([](int w) { return On(w, kOutClamp); }, 2000));
        QVERIFY2(OutputsBecome([](int w) { return !On(w, kOutClamp); }, kAnswerMs),
            qPrintable(QStringLiteral("cycle %1 ends with %2").arg(i + 1).arg(Described(Outputs()))));
        QTest::qWait(300);
        QVERIFY(Input(kInOpen, false));
        QTest::qWait(1000);
    }

    ModalScript::instance().queueAnswer(1); // "stop detection?" yes
    win_->SlotStartStop();
    QCOMPARE(win_->runState, 3);
    for (int i = 0; i < 2; ++i) {
        QVERIFY(Open(true));
        QTest::qWait(1000);
        QVERIFY(!On(Outputs(), kOutClamp));
        QVERIFY(Input(kInOpen, false));
        QTest::qWait(1000);
    }

    // The mould closed, the cameras see it closed; Start.
    for (const std::string& serial : kBothCameras)
        QVERIFY(hub.SetPictures(serial, { Picture(closedPicture) }));
    QMutex mutex;
    QList<QPair<qint64, int>> words; // every word the board is given after the Start
    QElapsedTimer sinceStart;
    sinceStart.start();
    Sim().setOutputsListener([&](int word) {
        QMutexLocker lock(&mutex);
        words << qMakePair(sinceStart.elapsed(), word);
    });
    // The listener goes before what it writes to, however the test ends.
    struct Unlisten {
        BoardSimulator& sim;
        ~Unlisten() { sim.setOutputsListener(nullptr); }
    } unlisten { Sim() };
    const QStringList recordsBefore = OperationLogRemarks();
    const int counted = Counted();
    sinceStart.restart();
    win_->SlotStartStop();
    QCOMPARE(win_->runState, 1);
    int shown = 0; // 1: a result shown, 2: the alarm latched
    while (sinceStart.elapsed() < kClosedAfterStartMs) {
        shown = qMax(shown, win_->viewState);
        QTest::qWait(10);
    }
    QList<QPair<qint64, int>> seen;
    {
        QMutexLocker lock(&mutex);
        seen = words;
    }
    const QStringList records = OperationLogRemarks().mid(recordsBefore.size());
    QStringList faults;
    // The start's reset is the only word; it frees closing and has no alarm.
    QStringList given;
    bool wordsFine = true;
    for (const auto& w : seen) {
        given << QStringLiteral("%1 at +%2 s").arg(Described(w.second)).arg(w.first / 1000.0, 0, 'f', 2);
        wordsFine = wordsFine && w.second == seen.first().second && !On(w.second, kOutClamp)
            && !On(w.second, kOutAlarm);
    }
    if (!wordsFine)
        faults << QStringLiteral("the board was given %1").arg(given.join(QLatin1String(", ")));
    if (shown == 1)
        faults << QStringLiteral("a judgement's result was shown");
    else if (shown != 0)
        faults << QStringLiteral("the alarm latched");
    if (records != QStringList { LanStr(142) })
        faults << QStringLiteral("records \"%1\"").arg(records.join(QLatin1String("\" | \"")));
    if (Counted() != counted)
        faults << QStringLiteral("the counters went from %1 to %2").arg(counted).arg(Counted());
    QVERIFY2(faults.isEmpty(),
        qPrintable(QStringLiteral("a Start with the mould closed, within %1 s and with no opening: %2")
                       .arg(kClosedAfterStartMs / 1000.0)
                       .arg(faults.join(QLatin1String("; ")))));
    for (int s = 0; s < numCamera; ++s)
        QVERIFY(win_->cammerWidget[s]->HardwareTriggered());

    // The next opening is judged as usual.
    for (const std::string& serial : kBothCameras)
        QVERIFY(hub.SetPictures(serial, { Picture(QStringLiteral("empty/mould.png")) }));
    QTest::qWait(300);
    QVERIFY(Open(true));
    QVERIFY(OutputsBecome([](int w) { return On(w, kOutClamp); }, 2000));
    QVERIFY2(OutputsBecome([](int w) { return !On(w, kOutClamp) && !On(w, kOutAlarm); }, kAnswerMs),
        qPrintable(QStringLiteral("the opening after the Start ends with %1").arg(Described(Outputs()))));
    QVERIFY(win_->viewState != 2);
}

MONITOR_TEST_MAIN(TestCycleFaults)
#include "tst_cyclefaults.moc"
