// A seeded random walk over the machine's events, on the real cycle (the
// cycle tests' fixture: its board words, its clock, cameras that behave as
// real ones), checking the cycle's rules after every pass. Its oracle sees
// only what the machine and the operator see: the output word the board
// receives, each judgement with the times its pictures were taken, the
// records the cycle writes, the latched alarm's review, the input
// time-out's box and the skip button's text; never a flag, timer or pending
// mask of the cycle. What the settings make each input owe is the walk's own
// model (cyclewalk_model.h).
//
// 0. The safety rule. While detection runs (not stopped by the operator,
//    not skipping by the walk's own count), every opening of the mould holds
//    closing in the pass its input is seen (after the debounce), and closing
//    is freed, and the mould closes, only once every detection the opening
//    triggers was judged OK by every camera on pictures taken after the
//    opening; so does the separate detection signal's cycle, each input out
//    of sequence in the multi-detection mode, and both stations of the
//    two-station machines. The alarm output on implies closing held. After
//    Stop nothing changes an output or starts a judgement until Start, and
//    where stopping holds the mould closing is held. Where an output is a
//    pulse (the clamp pulse, the OK/NG pulses, pre-cut) or the cut modes hold
//    nothing, the machine acts on the pulse: it stops on a clamp pulse until
//    the door opens, and the opening's detections are owed in their time.
// 1. Closing, and every cut output of the multi-detection mode, is freed
//    only by an OK judgement of the detection that holds it, every camera's
//    picture taken after that judgement's cause. Where the latched alarm
//    alone held closing, the detection whose NG latched it holds it.
// 2. The machine never stands silently: while the mould is open and
//    something is held, a judgement comes within the longest a judgement of
//    the settings takes after the last cause, or the operator sees why: the
//    alarm output, the latched alarm's review, a camera loss's record while
//    it lasts and what it left until the door, the input time-out's box, or
//    the operator stopped detection.
// 3. Causes are answered in their time and nothing is judged without a
//    cause: an opening's detections and ejector back's mould detection are
//    judged (never before their countdown ended), an NG of the mould
//    detection is checked again as many times as set and then the alarm
//    latches, a door that triggers detection judges, the input time-out
//    fires, skipping ends after its count; the judgements and the causes
//    (the detections each input triggers by mode, the safety door, a
//    release, a snapshot, a re-check, a start with the mould open) are
//    matched one to one, each judgement on pictures taken after its cause.
//    Nothing is held again once freed without a cause; a result picture is
//    handed over at most once per judgement. A camera loss is declared only
//    on a camera that failed (pulled, silent, its trigger lost), from its
//    fault until the cameras are back.
// 4. Triggered cameras are back on their trigger whenever no judgement
//    waits, and a frame taken before a camera's last change of trigger mode
//    is never judged.
//
// The machine opens the mould (triggering the cameras first, when they are
// wired, now and then late or not at all), ejects once the ejector is free
// and reports the ejector back, gives the multi-detection steps their inputs
// as their cut outputs free them, and closes once closing is free and the
// safety door is shut. Around it, at random moments: the safety door, a
// camera pulled and plugged back, a camera that falls silent unreported,
// frames that come late, Stop and Start, skipping, snapshots, station and
// separate detection inputs, and quiet spells. Each camera takes a frame
// every period of its own while it runs free and delivers it exposure and
// read-out later. The fixed rows are configurations and seeds that found a
// fault once; the random rows draw a configuration of every setting the
// cycle reads from their seed (a new one for every seed walked). Rows that
// show a fault the cycle still has are in cyclewalk_known.h.
//
// MONITOR_CYCLE_WALK_EVENTS sets the events of each walk (default 500, or
// the row's), MONITOR_CYCLE_WALK_SEED repeats one walk of every row with
// that seed, MONITOR_CYCLE_WALK_SEEDS walks that many seeds from it. A
// failure prints the row (and a random row's configuration), the seed, the
// event and the last events (MONITOR_CYCLE_WALK_NOTES of them, default 40);
// MONITOR_CYCLE_WALK_HASH prints a hash of every walk's events, the same in
// every run. scripts/cyclewalk-long.sh runs many seeds of every row, and
// random configurations (--random N), in parallel.

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "camera/cameraloss.h"
#include "camera/cameraprobe.h"
#include "inspection/controlport.h"
#include "inspection/cyclecalls.h"
#include "inspection/failimage.h"
#include "platform/clock.h"
#include "support/cyclefixture.h"
#include "cyclewalk_known.h"
#include "cyclewalk_model.h"
#include "support/testmain.h"

#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>

namespace {

using cyclewalk::kMaxCameras;
using cyclewalk::WalkConfig;
using cyclewalk::WalkModel;

constexpr qint64 kHourMs = 3600000;
constexpr int kEvents = 500; // a walk's events, unless its row or the environment says
constexpr int kRandomRows = 100; // the default run's random configurations
constexpr int kPassMs = 3;
constexpr qint64 kFreeRunMs = 3500; // a judgement's wait for free-run pictures, and a margin
constexpr qint64 kRestartTryMs = 3000;
constexpr qint64 kDoorLockoutMs = 2000; // a door that triggers detection re-detects once in it
constexpr qint64 kDoorEdgeMarginMs = 100; // the passes between a door edge and the cycle's seeing it
constexpr qint64 kReopenFramesMs = 6000;
constexpr const char* kEventLoopPass = "a pass of the cycle ran from the event loop, inside a pass";

int EnvInt(const char* name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

// What the walk knows of every frame a camera took.
struct FrameInfo {
    int camera = -1;
    qint64 shotMs = 0;
    bool bad = false; // a part in the mould, or a defect, when it was taken
    bool triggered = false; // by the machine's pulse
    bool deliveredFree = false; // it came while the camera ran free
};

// A cause that allows one judgement of one detection, on pictures taken at
// or after sinceMs. It expires when the mould closes (but for a judgement
// already under way then).
struct Credit {
    int detection;
    qint64 sinceMs;
    QString why;
    qint64 grantedMs;
    int judged = -1; // the judgement it answers in the matching, -1 none yet
    // A detection the machine's input triggers is judged once its
    // countdown has ended: not before its delay after the input (and the
    // debounce).
    qint64 earliestMs = 0;
};

// A judgement as the matching sees it.
struct Answer {
    int detection;
    qint64 oldestMs; // its oldest picture
    qint64 atMs;
    int credit = -1;
};

// What an opening owes while detection runs: closing held at once, and
// every detection it triggers judged OK by every camera on pictures taken
// after it before closing is freed.
struct Duty {
    QString why;
    qint64 causeMs;
    qint64 holdByMs; // closing held by then (the pass its input is seen)
    int owed; // bit per detection (modes 1 and 2: per slot)
    int ok = 0; // the owed detections judged OK in full since
    bool held = false;
    int judged = 0; // the owed detections judged in full since
};

// One judgement: the cameras' pictures of one detection in one call.
struct Judgement {
    int detection = -1;
    QList<int> cameras;
    QList<int> frames;
};

class Walk;

// A camera as the real one: free run at its rate or a frame per pulse on its
// trigger line; each frame arrives exposure and read-out after it was taken;
// pulled, it takes nothing and its session is dead until the monitor reopens
// it.
class WalkCamera : public FakeCamera {
public:
    WalkCamera(Walk& walk, int cameraSlot)
        : FakeCamera(cameraSlot, 64, 48)
        , walk_(walk)
    {
        freeRun = false;
        frameSinceOpen = true;
    }
    bool TakeFrame() override { return CycleCamera::TakeFrame(); }
    void Detect(int d) override;

    // Takes the frames due by now and delivers those that have arrived.
    void Tick(qint64 now);
    // A pulse on the trigger line.
    void Pulse(qint64 now);
    void Close();
    void Open(qint64 now);

    bool plugged = true;
    bool open = true;
    bool dead = false; // pulled since it was opened: its session brings nothing
    bool bad = false; // the scene it sees
    int lateFrames = 0; // the next frames come late
    int periodMs = 50; // a frame every period while it runs free
    int latencyMs = 40; // exposure and read-out
    qint64 openedMs = 0;
    bool deliveredSinceOpen = false;

private:
    void Shoot(qint64 at, bool triggered);
    struct Shot {
        int id;
        qint64 arriveMs;
    };
    Walk& walk_;
    std::deque<Shot> inFlight_;
    qint64 nextFreeShotMs_ = 0;
};

class Walk {
public:
    Walk(const QString& row, const QString& settings, bool external, quint32 seed, int events);
    ~Walk();
    // Runs the walk; an empty text when every invariant held.
    QString Run();
    // Every event the walk noted, in order, with its time (kept when asked
    // for before Run), and a hash of them all: the same row, seed and events
    // give the same trace in every run, whatever the machine's load.
    void KeepTrace() { keepTrace_ = true; }
    const QStringList& Trace() const { return trace_; }
    quint64 TraceHash() const { return traceHash_; }
    // Sleeps a little real time at every event: a walk whose outcome depends
    // on real time does not repeat then.
    void Dawdle() { dawdle_ = true; }

    // For the cameras.
    int NewFrame(int camera, qint64 shotMs, bool triggered, bool bad);
    void Judged(WalkCamera* cam, int d, int frame);
    const FrameInfo& Frame(int id) const { return frames_[id]; }
    void FrameDelivered(int id, bool free) { frames_[id].deliveredFree = free; }
    qint64 Now() const { return Clock::monotonicMs(); }
    QRandomGenerator random;
    // Stop and Start while a re-check is under way (a generator of its own:
    // the walk's other draws stay as they were).
    QRandomGenerator recheckStops_;

private:
    // The machine and the operator.
    void Event();
    void Opening();
    void Door();
    void Machine();
    void OperatorStop();
    void OperatorStart();
    void Schedule(qint64 at, std::function<void()> fn);
    void RunSchedule();
    void Input(int input, bool on);
    void Pulse(int input, int ms);
    void Signal(int input, std::function<void()> given = {});
    void Note(const QString& text);
    // A pass and its checks.
    void Pass();
    void Check();
    void CheckJudgement(const Judgement& j);
    // A judgement's account: the duties and causes from index on that it
    // answers.
    struct Account {
        int detection;
        qint64 oldestMs;
        bool allGood;
        bool full;
    };
    void Settle(const Account& a, int fromDuty, int fromRequired);
    void Fail(const QString& what);
    // Causes: the detections an input triggers, by mode, and those a side
    // judgement may judge: the model's (cyclewalk_model.h).
    QList<int> Triggers(int input) const { return model_.Triggers(input); }
    QList<int> MouldDetections() const { return model_.MouldDetections(); }
    QList<int> AllDetections() const { return model_.AllDetections(); }
    void Grant(const QString& why, qint64 sinceMs, const QList<int>& detections, bool countsDown = false);
    bool Valid(const Credit& c, const Answer& a) const;
    bool Augment(int answer, QSet<int>& seen);
    void Expire();
    // The safety rule.
    void Owe(const QString& why, qint64 causeMs, int input);
    int OwedBit(int d) const { return model_.OwedBit(d); }
    bool OpeningHoldsClosing() const { return model_.OpeningHoldsClosing(); }
    // A camera is out from its fault (pulled, fallen silent, its trigger
    // lost) until the cameras are back.
    bool Faulted(int camera) const;
    bool AnyFaulted() const;
    // What the operator sees: the records the cycle writes, the latched
    // alarm's review.
    void Record(const QString& remark);
    // Causes that must be answered in their time.
    void Require(const QString& why, qint64 causeMs, qint64 dueMs, int detection, int kind);
    void CheckRequired();
    void Excuse(const QString& why);
    // The machine's input that starts a cycle, as the walk counts it
    // (skipping, the machine's cycle time).
    void CycleInput(int input, int ownFrom);
    void StartedCycle();
    // Stop or a latched alarm drops an input the walk counted as skipped
    // that the cycle had not taken yet (under its debounce, or behind a
    // countdown): the walk follows the skip button until skipping ends.
    void SkipInputMayBeDropped();
    // When the input time-out counted from a start seen now is due at the
    // latest (countdowns granted before sinceMs, or with an id below
    // ownFrom but the opening's own, may hold the start back).
    qint64 TimeoutDueMs(qint64 sinceMs, int ownFrom = -1) const;
    bool BoardOpen() const { return High(kInOpen); }
    bool High(int input) const
    {
        QMutexLocker lock(pMutexIO);
        return (gDataIn >> input) & 1;
    }
    // The camera-loss handling's return of the cameras, every 3 s.
    void Restart();
    bool FreesClamp(int d) const { return model_.FreesClamp(d); }
    int CutOutput(int d) const { return model_.CutOutput(d); }
    QList<int> Outputs() const;

    int previousCameraId_ = gCameraID;
    int previousNumCamera_ = numCamera;
    CycleFixture f_;
    WalkModel model_ { f_.para };
    int cameraCount_ = 2;
    QString settings_;
    QString row_;
    bool external_;
    quint32 seed_;
    int events_;
    int event_ = 0;
    QString failure_;
    QList<WalkCamera*> cams_;
    std::deque<FrameInfo> frames_; // grows without moving what it holds
    std::multimap<qint64, std::function<void()>> schedule_;
    QStringList notes_;
    QStringList trace_;
    bool keepTrace_ = false;
    quint64 traceHash_ = 14695981039346656037ull;
    bool dawdle_ = false;

    // The machine.
    bool open_ = false;
    int opening_ = 0;
    qint64 openedMs_ = 0;
    // 0 not yet, 1 out and coming back, 2 back (the machine may close).
    int ejection_ = 0;
    qint64 ejectorFreeSinceMs_ = -1;
    qint64 clampFreeSinceMs_ = -1;
    qint64 dwellMs_ = 200;
    int nextLater_ = 0;
    int risenSinceOpening_ = 0; // bit per input: rose since the mould last opened
    QList<QPair<int, int>> later_; // multi-detection mode: (input, its first detection)
    bool doorOpen_ = false;
    bool openPulse_ = false; // the mould-open input is a pulse
    int pulseMs_ = 100; // the machine's signals, longer than the debounce
    bool operatorStopped_ = false;
    bool skipAxis_ = false;
    bool levelHold_ = true; // closing is held as a level (no pulse mode)
    bool stopHolds_ = false; // stopping holds the mould
    // Skipping as the walk counts it: the cycles it has skipped, and the
    // skip button's text (true: it says "skip").
    bool skipping_ = false;
    int skipped_ = 0;
    qint64 skipEndedMs_ = -1; // the walk's count ended it, the button not yet told
    bool skipButtonStarts_ = true;
    // Cycles the cycle may have counted that the walk does not know of (a
    // start that found the mould open, an opening while the alarm was
    // latched): skipping may end that many cycles earlier. A loss while
    // skipping may drop an input the walk counted: then the walk follows the
    // button until skipping ends.
    int skipUncertain_ = 0;
    bool skipUntracked_ = false;
    qint64 skipCountedMs_ = -kHourMs; // the walk's last count of a skipped cycle
    // The machine's cycle: its last cycle-starting inputs while detection ran.
    qint64 lastCycleStartMs_ = -1;
    // The last door, loss, return, latch, release, Stop, Start or skip
    // command.
    qint64 irregularMs_ = 0;
    qint64 cycleMs_ = 0;

    // Loss handling.
    qint64 lastTryMs_ = -kRestartTryMs;
    bool reopened_ = false;
    qint64 reopenedMs_ = 0;

    // The invariants' bookkeeping.
    QList<Judgement> passJudgements_;
    std::map<int, Credit> credits_;
    std::map<int, Answer> answers_;
    int nextId_ = 0;
    QList<Duty> duties_;
    bool timeoutBox_ = false;
    qint64 lossDeclaredMs_ = -1;
    bool lossDeclared_ = false; // its record written, the cameras not back
    // What a loss left is the door's to judge: told by the loss's record and
    // boxes until the door opens after the cameras are back.
    bool lossAwaitsDoor_ = false;
    QRegularExpression lossRecord_;
    // The latched alarm's review on the screen (from the alarm's latch to
    // its release).
    bool latched_ = false;
    // The input time-out: when its box is due.
    qint64 timeoutDueMs_ = -1;
    bool timeoutFired_ = false; // its box shows until the next cycle
    // A loss holds closing until the mould is judged OK on new pictures
    // (also across the opening it came in, a stop and a start): the door
    // has it judged meanwhile.
    bool lossHold_ = false;
    int skippedOpening_ = -1; // the last opening the walk counted as skipped
    int reportedOpening_ = 0; // the last opening the board reported (its input rose)
    // The multi-detection sequence: an opening started it, its last
    // detection not judged yet; an opening that waits for its end.
    bool sequenceOpen_ = false;
    bool startAwaitsSequence_ = false;
    int backOpening_ = -1; // the opening whose ejector back was owed
    bool backUnseen_ = false; // ejector back rose since the cycle's last pass
    // The opening that owes its later signal's detection: seen while
    // detection ran, no side judgement (the door, a snapshot, a loss's
    // door) since that may have judged its mould.
    int owedOpening_ = -1;
    int faulted_ = 0; // bit per camera: out until the cameras are back
    // Bit per camera: its trigger of an opening lost (at triggerLostMs_),
    // until a picture it took on a later trigger is judged.
    int triggerLost_ = 0;
    qint64 triggerLostMs_[kMaxCameras] = {};
    int latePending_ = 0; // bit per camera: its late trigger has not come yet
    qint64 snapshotAskedMs_ = -kHourMs;
    qint64 stoppedMs_ = -1;
    int walkedSnapshots_ = 0;
    int previousOutputs_ = 0;
    // The detection whose NG latched the alarm where the latch alone held
    // closing (the alarm output on holds it): its OK releases that hold.
    int latchHeldClampBy_ = -1;
    // Out of sequence: the last detection was judged OK in full while
    // closing stayed held for another step of the opening.
    bool lastOkWhileHeld_ = false;
    // An OK of a detection that frees closing, in a pass that left closing
    // held: a rise of an opening's input under its debounce withholds the
    // freeing until the debounce finds no opening.
    qint64 withheldOkMs_ = -1;
    QList<int> watched_;
    bool pulseStopped_ = false; // the machine stopped on a clamp pulse, until the door
    // What must be answered: an opening's detections, a re-check, the
    // alarm after the last re-check, the door's judgement.
    struct Required {
        QString why;
        qint64 causeMs;
        qint64 dueMs;
        int detection; // -1: the alarm
        int kind;
    };
    QList<Required> required_;
    // The judgements since the last opening: with an external trigger the
    // pictures may start its cycle, and a detection without delay be judged,
    // before the board reports the opening.
    QList<Account> sinceOpening_;
    int recheckLeft_ = 0; // the re-checks the cycle's NG may still have
    // A mould NG left re-checks that are under way: the cycle looks at no
    // input until they end, so no cycle starts meanwhile.
    bool recheckUnderWay_ = false;
    QHash<int, qint64> freedAtMs_; // output -> when it was last freed
    qint64 lastCauseMs_ = 0; // the last event that may hold something
    qint64 doorSeenMs_ = -kHourMs; // the safety door last seen open
    bool latchedNow_ = false; // the alarm's review showed in this pass
    int recheckOwedNow_ = 0; // an NG of this pass left re-checks owed (their number)
    qint64 ngPulseMs_ = -1; // detection 0's last NG answered by the NG pulse
    qint64 clampWindowEndMs_ = -1; // the delay cut's clamp time: closing free until then
    bool windowMissed_ = false; // the machine missed that time and stands (until the next opening)
    bool cutoffStands_ = false; // the cut-off blocked the ejector before the machine ejected (until freed)
    bool startCutoff_ = false; // a start that judges nothing left the ejector to its cut-off (until freed)
    qint64 doorTakenMs_ = -kHourMs; // the last door edge the cycle took (the lockout's start)
    bool operatorThisPass_ = false;
    qint64 silentSinceMs_ = -1;
    qint64 freeSinceMs_[kMaxCameras] = { -1, -1, -1 };
    // The last door that asked for judgements: one that comes while a wait
    // for free-run pictures runs may have it go on once more.
    qint64 doorAskedMs_ = -1;
    qint64 cameraJudgements_ = 0;
    qint64 handedOver_ = 0;
};

void WalkCamera::Shoot(qint64 at, bool triggered)
{
    const int id = walk_.NewFrame(slot, at, triggered, bad);
    qint64 latency = latencyMs;
    if (lateFrames > 0) {
        --lateFrames;
        latency += walk_.random.bounded(100, 600);
    }
    inFlight_.push_back(Shot { id, at + latency });
}

void WalkCamera::Tick(qint64 now)
{
    if (!plugged || !open || dead) {
        inFlight_.clear();
        return;
    }
    if (!HardwareTriggered()) {
        // Free run: a frame every period, none taken before the camera
        // changed its mode (the first one up to a period after the change,
        // arriving exposure and read-out after that).
        if (nextFreeShotMs_ <= modeSinceMs)
            nextFreeShotMs_ = modeSinceMs + 1 + walk_.random.bounded(periodMs);
        while (nextFreeShotMs_ <= now) {
            Shoot(nextFreeShotMs_, false);
            nextFreeShotMs_ += periodMs;
        }
    }
    while (!inFlight_.empty() && inFlight_.front().arriveMs <= now) {
        const Shot shot = inFlight_.front();
        inFlight_.pop_front();
        walk_.FrameDelivered(shot.id, !HardwareTriggered());
        QMutexLocker lock(&mutex);
        std::memcpy(in.data(), &shot.id, sizeof shot.id);
        frameReady = true;
        frameInAtMs = shot.arriveMs;
        frameInShotMs = walk_.Frame(shot.id).shotMs;
        deliveredSinceOpen = true;
    }
}

void WalkCamera::Pulse(qint64 now)
{
    if (plugged && open && !dead && HardwareTriggered())
        Shoot(now, true);
}

void WalkCamera::Close()
{
    open = false;
    inFlight_.clear();
    frameSinceOpen = false;
    QMutexLocker lock(&mutex);
    frameReady = false;
}

void WalkCamera::Open(qint64 now)
{
    open = true;
    dead = false;
    openedMs = now;
    deliveredSinceOpen = false;
    // The open applies the trigger mode.
    ModeChanged();
}

void WalkCamera::Detect(int d)
{
    int id = -1;
    std::memcpy(&id, record.frameWork.data, sizeof id);
    const bool good = id >= 0 && !walk_.Frame(id).bad;
    verdicts = { good };
    walk_.Judged(this, d, id);
    FakeCamera::Detect(d);
}

Walk::Walk(const QString& row, const QString& settings, bool external, quint32 seed, int events)
    : random(seed)
    , recheckStops_(seed ^ 0x5709u)
    , row_(row)
    , external_(external)
    , seed_(seed)
    , events_(events)
{
    // The same walk whatever the machine's clocks say: the monotonic clock
    // on a whole hour, the wall clock at a fixed time.
    Clock::advance(kHourMs - Clock::monotonicMs() % kHourMs);
    Clock::setNow(QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC));
    WizardPara& p = f_.para;
    p.external_trigger = external;
    p.camera_lost_optimize = random.bounded(2);
    p.enable_prod_detect = 1;
    // The walk's own settings: "stopmold" (stopping holds the mould),
    // "openpulse" (the machine's mould-open input is a pulse that drops
    // before ejector back), "cams" (1 to 3 cameras), "period" and
    // "latency" (each camera's frame period and exposure with read-out, ms);
    // the rest are the cycle's.
    settings_ = settings;
    QStringList cycleSettings;
    QStringList periods;
    QStringList latencies;
    for (const QString& item : settings.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString key = item.section(QLatin1Char('='), 0, 0);
        const QString value = item.section(QLatin1Char('='), 1);
        if (key == QLatin1String("stopmold"))
            p.enable_stop_mold = value.toInt();
        else if (key == QLatin1String("openpulse"))
            openPulse_ = value.toInt() != 0;
        else if (key == QLatin1String("cams"))
            cameraCount_ = qBound(1, value.toInt(), kMaxCameras);
        else if (key == QLatin1String("period"))
            periods = value.split(QLatin1Char(','));
        else if (key == QLatin1String("latency"))
            latencies = value.split(QLatin1Char(','));
        else
            cycleSettings << item;
    }
    ApplyCycleSettings(p, cycleSettings.join(QLatin1Char(' ')));
    // The operator may skip cycles where the settings allow it.
    skipAxis_ = p.skip_detect_times > 0;
    p.skip_detect = skipAxis_ ? 1 : 0;
    pulseMs_ = qMax(100, p.debounce_time * 100 + 100);
    levelHold_ = model_.LevelHold();
    stopHolds_ = p.enable_stop_mold != 0;
    gCameraID = kCameraMind;
    numCamera = cameraCount_;
    // What the operator sees: every record the cycle writes.
    f_.WatchRecords([this](const QString& remark) { Record(remark); });
    {
        QString pattern = QRegularExpression::escape(LanStr(332));
        pattern.replace(QLatin1String("\\%1"), QLatin1String("%1")).replace(QLatin1String("\\%2"), QLatin1String("%2"));
        pattern.replace(QLatin1String("%1"), QLatin1String("([0-9]+)")).replace(QLatin1String("%2"), QLatin1String("([0-9]+)"));
        lossRecord_.setPattern(QLatin1Char('^') + pattern + QLatin1Char('$'));
    }
    f_.Start(0);
    f_.win->detectionThreads = 1;
    for (int c = 0; c < cameraCount_; ++c) {
        auto* cam = new WalkCamera(*this, c);
        cam->periodMs = qBound(10, periods.value(c, QStringLiteral("50")).toInt(), 1000);
        cam->latencyMs = qBound(1, latencies.value(c, QStringLiteral("40")).toInt(), 1000);
        cams_ << cam;
        f_.cameras << cam;
        f_.win->cycleCameras << cam;
    }
    AllocFailImages(cameraCount_);
    // The walk runs every pass itself, on its clock: a pass that the event
    // loop runs (inside one of the walk's) comes when real time lets it.
    QObject::connect(f_.win->timerRun, &QTimer::timeout, f_.win.get(),
        [this] { Fail(QLatin1String(kEventLoopPass)); });
    // The real loss handling; the cameras' return as the camera part brings
    // them back: a try every 3 s, reopened once all are plugged, back once
    // each delivers (triggered cameras: once open).
    CycleCalls& c = CycleLink();
    // The camera part knows a loss from its own record of it.
    c.cameraGone = [this] { return lossDeclared_; };
    c.lossReported = [this] { return f_.win->cameraLost.load(); };
    c.cameraCheck = [this](int s) { f_.win->CameraCheck(s); };
    c.cameraRestart = [this] { Restart(); };
    // The input time-out's box: what the operator sees.
    c.showWarning = [this](int row) {
        if (row == 335) {
            timeoutBox_ = true;
            lastCauseMs_ = Now();
            Note(QStringLiteral("the input time-out's box shows"));
            if (operatorStopped_)
                Fail(QStringLiteral("the input time-out's box shows while the operator has stopped detection"));
            timeoutDueMs_ = -1;
            timeoutFired_ = true;
        }
    };
    c.hideWarning = [this] { timeoutBox_ = false; };
    // The latched alarm's review: the screens turn to it when the alarm
    // latches and back when it is released.
    c.roiReset = [this](bool editing) {
        if (editing || latched_)
            return;
        latched_ = true;
        latchedNow_ = true;
        irregularMs_ = Now();
        timeoutDueMs_ = -1;
        startAwaitsSequence_ = false;
        SkipInputMayBeDropped();
        lastCauseMs_ = Now();
        Note(QStringLiteral("the alarm's review shows"));
        Excuse(QStringLiteral("the alarm latched"));
    };
    c.roiRestart = [this] {
        if (!latched_)
            return;
        latched_ = false;
        irregularMs_ = Now();
        Note(QStringLiteral("the alarm's review ends"));
        // The release arms the input time-out for the cycle that goes on
        // (and the inputs that waited for it may start cycles after it).
        if (!operatorStopped_ && f_.para.input_timeout_len > 0)
            timeoutDueMs_ = TimeoutDueMs(Now());
    };
    // The skip button's text.
    c.setSkipText = [this](int row) {
        skipButtonStarts_ = row == 573;
        if (skipButtonStarts_ && skipping_) {
            // Under external trigger the machine's pictures count an opening
            // before the board reports its input: that opening may be the
            // last one skipped.
            const bool byPictures
                = external_ && open_ && reportedOpening_ != opening_ && skippedOpening_ != opening_;
            if (byPictures)
                skippedOpening_ = opening_;
            if (!skipUntracked_ && skipped_ + skipUncertain_ + (byPictures ? 1 : 0) < f_.para.skip_detect_times)
                Fail(QStringLiteral("skipping ended after %1 of %2 cycles")
                         .arg(skipped_)
                         .arg(f_.para.skip_detect_times));
        }
        if (skipButtonStarts_) {
            if (skipping_)
                Note(QStringLiteral("skipping ends (%1 cycles and the start's)").arg(skipped_));
            skipping_ = false;
            skipUntracked_ = false;
            skipEndedMs_ = -1;
            Note(QStringLiteral("the skip button says \"skip\""));
        }
    };

    // The machine's later steps of the multi-detection mode.
    if (p.sys_fun == 4) {
        int previous = 0;
        for (int d = 0; d < gDNum && d < 8; ++d) {
            const int in = p.detect_enable[d] ? p.detect_input[d] : -1;
            if (in > 0 && in != previous)
                later_ << qMakePair(in, d);
            if (in >= 0)
                previous = in;
        }
    }
    previousOutputs_ = f_.Outputs();
}

Walk::~Walk()
{
    gisLost = 0;
    gLost = 0;
    gCameraID = previousCameraId_;
    numCamera = previousNumCamera_;
}

int Walk::NewFrame(int camera, qint64 shotMs, bool triggered, bool bad)
{
    FrameInfo info;
    info.camera = camera;
    info.shotMs = shotMs;
    info.triggered = triggered;
    info.bad = bad;
    frames_.push_back(info);
    return int(frames_.size()) - 1;
}

void Walk::Judged(WalkCamera* cam, int d, int frame)
{
    if (passJudgements_.isEmpty() || passJudgements_.last().detection != d
        || passJudgements_.last().cameras.contains(cam->slot))
        passJudgements_ << Judgement { d, {}, {} };
    Judgement& j = passJudgements_.last();
    j.cameras << cam->slot;
    j.frames << frame;
    // A picture the camera took on a trigger after the one it lost was
    // judged: the cycle is over that loss.
    if (frame >= 0 && frames_[frame].triggered && frames_[frame].shotMs > triggerLostMs_[cam->slot])
        triggerLost_ &= ~(1 << cam->slot);
}

void Walk::Note(const QString& text)
{
    notes_ << QStringLiteral("%1 ms: %2").arg(Now(), 8).arg(text);
    for (QChar ch : notes_.last())
        traceHash_ = (traceHash_ ^ ch.unicode()) * 1099511628211ull;
    if (keepTrace_)
        trace_ << notes_.last();
    static const int kept = EnvInt("MONITOR_CYCLE_WALK_NOTES", 40);
    if (notes_.size() > kept)
        notes_.removeFirst();
}

void Walk::Fail(const QString& what)
{
    if (!failure_.isEmpty())
        return;
    failure_ = QStringLiteral(
        "%1, seed %2 (MONITOR_CYCLE_WALK_SEED=%2), event %6, at %3 ms: %4\nlast events:\n  %5")
                   .arg(row_)
                   .arg(seed_)
                   .arg(Now())
                   .arg(what, notes_.join(QStringLiteral("\n  ")))
                   .arg(event_ + 1);
}

void Walk::Schedule(qint64 at, std::function<void()> fn)
{
    schedule_.emplace(at, std::move(fn));
}

void Walk::RunSchedule()
{
    while (!schedule_.empty() && schedule_.begin()->first <= Now()) {
        auto fn = std::move(schedule_.begin()->second);
        schedule_.erase(schedule_.begin());
        fn();
    }
}

void Walk::Input(int input, bool on)
{
    f_.SetInput(input, on);
    if (on) {
        lastCauseMs_ = Now();
        Note(QStringLiteral("input %1 rises").arg(input));
        risenSinceOpening_ |= 1 << input;
        const int ownFrom = nextId_;
        // A later signal of the machine triggers the detections the table
        // gives it; while an alarm is latched, ejector back releases it
        // (semi-automatic), judging what the alarm holds.
        if (input != kInOpen && input != kInSafety)
            Grant(QStringLiteral("input %1").arg(input), Now(), Triggers(input), true);
        if (input == kInBack && f_.para.semi_auto && latched_)
            Grant(QStringLiteral("release"), Now(), AllDetections());
        if (input == kInBack)
            backUnseen_ = true;
        const bool skipped = skipping_;
        CycleInput(input, ownFrom);
        // The turntable's other station opened: the machine ejects there
        // too, and gives ejector back, which judges that station's mould
        // where it waits for it (semi-automatic).
        if (f_.para.sys_fun == 2 && input == kInReserve && model_.StartsCycle(input) && open_
            && ejection_ == 2 && !model_.Triggers(kInBack).isEmpty()) {
            ejection_ = 0;
            ejectorFreeSinceMs_ = -1;
        }
        // Ejector back of the semi-automatic machine, or the separate
        // detection signal, belongs to the open mould: the mould detection
        // it triggers is owed, however long ago the mould-open input fell.
        const WizardPara& p = f_.para;
        if (input == kInBack && (p.sys_fun == 0 || p.sys_fun == 3) && (p.semi_auto || p.separate_detect_signal)
            && open_ && backOpening_ != opening_ && owedOpening_ == opening_ && !skipped && !operatorStopped_
            && !latched_ && !lossDeclared_ && !AnyFaulted()) {
            backOpening_ = opening_;
            const QList<int> ds = Triggers(kInBack);
            qint64 due = Now() + model_.LongestAnswerMs() * (2 + p.mold_redetect_times);
            for (int d : ds)
                due += model_.AnswerMs(d);
            for (int d : ds)
                Require(QStringLiteral("ejector back of opening %1").arg(opening_), Now(), due, d, 0);
            if (p.separate_detect_signal)
                Owe(QStringLiteral("the separate signal of opening %1").arg(opening_), Now(), kInBack);
        }
    } else {
        Note(QStringLiteral("input %1 falls").arg(input));
    }
}

void Walk::CycleInput(int input, int ownFrom)
{
    // Inputs are not taken while stopped, nor while a camera is lost or an
    // alarm is latched (an opening then may count once it is released:
    // skipping may end a cycle earlier).
    const WizardPara& p = f_.para;
    if (!model_.StartsCycle(input) || operatorStopped_ || lossDeclared_)
        return;
    if (latched_) {
        skipUncertain_ += skipping_ ? 1 : 0;
        return;
    }
    // An opening its pictures counted as the last one skipped starts no
    // cycle when the board reports it.
    if (input == kInOpen && skippedOpening_ == opening_ && !skipping_)
        return;
    // A later signal belongs to an open mould; with the mould closed it
    // starts nothing. (The turntable's other station opens by its own
    // input; out of sequence every input of a detection starts a cycle of
    // its own.)
    const bool own = (p.sys_fun == 2 && input == kInReserve) || (p.sys_fun == 4 && p.multi_not_sequential);
    // The cycle knows the mould open from the mould-open input's level; where
    // that input is low (or a pulse that may drop before the signal is
    // taken) it knows the signal as the opening's only by what the opening
    // still owes, which the walk does not see: the signal may start a cycle
    // or not. It may then end skipping a cycle earlier, or arm the time-out
    // anew (the box comes no later than from that start).
    if (input != kInOpen && !own && !(open_ && BoardOpen() && !openPulse_)) {
        skipUncertain_ += skipping_ ? 1 : 0;
        if (!skipping_ && timeoutDueMs_ >= 0 && !timeoutFired_ && p.input_timeout_len > 0)
            timeoutDueMs_ = qMax(timeoutDueMs_, TimeoutDueMs(Now(), ownFrom));
        if (open_ && !skipping_) {
            StartedCycle();
            if (!recheckUnderWay_ || latched_ || operatorStopped_)
                recheckLeft_ = p.sys_fun != 4 && !p.ok_ng_pulse ? p.mold_redetect_times : 0;
        }
        return;
    }
    if (skipping_) {
        // The cycles skipped, by the walk's own count.
        if (input == kInOpen)
            skippedOpening_ = opening_;
        skipCountedMs_ = Now();
        if (++skipped_ >= p.skip_detect_times && !skipUntracked_) {
            skipping_ = false;
            skipEndedMs_ = Now();
            Note(QStringLiteral("skipping ends (%1 cycles)").arg(skipped_));
        }
        return;
    }
    StartedCycle();
    // The input time-out counts from every cycle's start, also the one
    // that ends a time-out (it hides the box). In sequence an opening while
    // the last one's sequence is still under way waits for its end: the
    // time-out counts from then.
    const bool sequence = p.sys_fun == 4 && !p.multi_not_sequential && input == kInOpen;
    timeoutFired_ = false;
    if (p.input_timeout_len > 0 && sequence && sequenceOpen_) {
        timeoutDueMs_ = -1;
        startAwaitsSequence_ = true;
    } else if (p.input_timeout_len > 0) {
        timeoutDueMs_ = TimeoutDueMs(input == kInOpen ? openedMs_ : Now(), ownFrom);
    }
    if (sequence)
        sequenceOpen_ = true;
    // The re-checks of the mould detection are the cycle's (the input of a
    // cycle waits for re-checks under way to end).
    if (!recheckUnderWay_ || latched_ || operatorStopped_)
        recheckLeft_ = p.sys_fun != 4 && !p.ok_ng_pulse ? p.mold_redetect_times : 0;
}

qint64 Walk::TimeoutDueMs(qint64 sinceMs, int ownFrom) const
{
    // The cycle starts once the input's debounce has ended, or once the
    // countdowns and the waits for pictures under way have ended: a start
    // that comes meanwhile is looked at then. (The mould-open input's own
    // opening counts down from its start.)
    // A judgement asked for before the input's own (ownFrom: the first
    // credit the input granted), also after the opening or in the input's
    // own millisecond (the safety door, the turntable's other station, the
    // operator's start), is under way when the cycle sees the input: the
    // start waits for it too, but not for the opening's own.
    qint64 startMs = Now() + model_.Debounce();
    const QString own = QStringLiteral("opening %1").arg(opening_);
    for (const auto& [id, cr] : credits_) {
        const bool before = cr.grantedMs < sinceMs || (id < ownFrom && cr.why != own);
        if (cr.judged < 0 && before)
            startMs = qMax(startMs, cr.grantedMs + model_.AnswerMs(cr.detection));
    }
    return startMs + qint64(f_.para.input_timeout_len) * 1000 + cyclewalk::kMarginMs;
}

void Walk::SkipInputMayBeDropped()
{
    if ((skipping_ || skipEndedMs_ >= 0) && Now() - skipCountedMs_ <= model_.Debounce() + model_.LongestAnswerMs()) {
        skipUntracked_ = true;
        skipping_ = true;
        skipEndedMs_ = -1;
    }
}

void Walk::StartedCycle()
{
    // The machine's cycle time, between cycles that detection took (a
    // start that finds the mould open takes one too).
    if (skipping_)
        return;
    if (lastCycleStartMs_ >= 0)
        cycleMs_ = Now() - lastCycleStartMs_;
    lastCycleStartMs_ = Now();
}

void Walk::Record(const QString& remark)
{
    const QRegularExpressionMatch m = lossRecord_.match(remark);
    if (!m.hasMatch())
        return;
    const int camera = m.captured(2).toInt() - 1;
    Note(QStringLiteral("a camera loss is declared (camera %1)").arg(camera));
    // A loss is declared only when a camera failed: pulled, silent, or its
    // trigger lost.
    // (The SDK's report of a lost connection names no camera: it counts
    // where a camera is pulled, or was and its session is dead.)
    bool pulled = false;
    for (const WalkCamera* cam : cams_)
        pulled = pulled || !cam->plugged || cam->dead;
    if (!Faulted(camera) && !(f_.win->cameraLost && pulled))
        Fail(QStringLiteral("camera %1 declared lost while it works").arg(camera));
    lossDeclared_ = true;
    lossAwaitsDoor_ = true;
    irregularMs_ = Now();
    if (skipping_ || skipEndedMs_ >= 0) {
        // The inputs the loss dropped are the cycle's to know: the walk
        // follows the skip button until skipping ends.
        skipUntracked_ = true;
        skipping_ = true;
        skipEndedMs_ = -1;
    }
    lossDeclaredMs_ = Now();
    lossHold_ = true;
    // The loss drops the door's re-detection under way, and its lock-out
    // with it (a door just before the loss may be taken either side of it).
    if (Now() - doorTakenMs_ > kDoorEdgeMarginMs)
        doorTakenMs_ = -kHourMs;
    lastCauseMs_ = Now();
    timeoutDueMs_ = -1;
    startAwaitsSequence_ = false;
    owedOpening_ = -1;
    Excuse(QStringLiteral("a camera loss"));
}

bool Walk::Faulted(int camera) const
{
    return camera >= 0 && camera < cameraCount_ && ((faulted_ | triggerLost_) >> camera) & 1;
}

bool Walk::AnyFaulted() const
{
    return (faulted_ | triggerLost_) != 0 || reopened_;
}

void Walk::Require(const QString& why, qint64 causeMs, qint64 dueMs, int detection, int kind)
{
    required_ << Required { why, causeMs, dueMs, detection, kind };
}

void Walk::Excuse(const QString& why)
{
    // What the operator is told of, or what the operator did, ends what
    // the cycle owed in time: the alarm, a camera loss, Stop, Start.
    if (!required_.isEmpty())
        Note(QStringLiteral("%1 ends %2 causes owed").arg(why).arg(required_.size()));
    required_.clear();
}

void Walk::CheckRequired()
{
    const qint64 now = Now();
    for (int i = 0; i < required_.size(); ++i) {
        const Required& r = required_[i];
        const bool answered = r.kind == 1 ? latched_ : false;
        if (answered) {
            required_.removeAt(i--);
            continue;
        }
        if (now > r.dueMs)
            return Fail(r.kind == 1
                    ? QStringLiteral("no alarm %1 ms after %2 (at %3 ms)").arg(now - r.causeMs).arg(r.why).arg(r.causeMs)
                    : QStringLiteral("%1 (at %2 ms) not answered by a judgement of detection %3 in %4 ms")
                          .arg(r.why)
                          .arg(r.causeMs)
                          .arg(r.detection)
                          .arg(now - r.causeMs));
    }
}

void Walk::Pulse(int input, int ms)
{
    // One wire: a signal given while the input is on already makes no edge
    // and is no signal; the input falls when the one that raised it ends.
    if (High(input))
        return;
    Input(input, true);
    Schedule(Now() + ms, [this, input] { Input(input, false); });
}

void Walk::Signal(int input, std::function<void()> given)
{
    // A step of the machine's own cycle (ejector back, a step of the
    // multi-detection mode) is never lost in another signal on its input:
    // the machine gives it once the input is off.
    if (High(input)) {
        Schedule(Now() + 10, [this, input, given] { Signal(input, given); });
        return;
    }
    Pulse(input, pulseMs_);
    if (given)
        given();
}

void Walk::Grant(const QString& why, qint64 sinceMs, const QList<int>& detections, bool countsDown)
{
    for (int d : detections) {
        if (d < 0 || d >= gDNum || !f_.para.detect_enable[d])
            continue;
        Credit credit { d, sinceMs, why, Now() };
        // (Under external trigger the machine's pictures start the
        // opening's cycle without waiting for the input's debounce.)
        const bool byPictures = external_ && why.startsWith(QLatin1String("opening"));
        if (countsDown)
            credit.earliestMs = sinceMs + (byPictures ? 0 : model_.Debounce()) + model_.DelayMs(d) - kPassMs;
        credits_.emplace(nextId_++, credit);
    }
}

bool Walk::Valid(const Credit& c, const Answer& a) const
{
    return c.detection == a.detection && c.sinceMs <= a.oldestMs && c.grantedMs <= a.atMs && c.earliestMs <= a.atMs;
}

// Matches a judgement to a cause, moving earlier judgements to other causes
// they fit where that frees one (an augmenting path).
bool Walk::Augment(int answer, QSet<int>& seen)
{
    const Answer& a = answers_.at(answer);
    for (auto& [id, cr] : credits_) {
        if (seen.contains(id) || !Valid(cr, a))
            continue;
        seen.insert(id);
        if (cr.judged < 0 || Augment(cr.judged, seen)) {
            cr.judged = answer;
            answers_.at(answer).credit = id;
            return true;
        }
    }
    return false;
}

void Walk::Expire()
{
    // What was asked for ends with the opening, but for the judgements
    // that may be under way: asked for so short a time ago that their
    // countdown and their wait for pictures may still run.
    const qint64 now = Now();
    for (auto it = credits_.begin(); it != credits_.end();) {
        const Credit& cr = it->second;
        // Its countdown and its wait for pictures may still run.
        const bool recent = now - cr.grantedMs < model_.AnswerMs(cr.detection);
        if (cr.judged < 0 && recent) {
            ++it;
            continue;
        }
        if (cr.judged >= 0)
            answers_.erase(cr.judged);
        it = credits_.erase(it);
    }
}

void Walk::Owe(const QString& why, qint64 causeMs, int input)
{
    // Detection runs: not stopped by the operator, not skipping (the
    // walk's own count: this opening was one of the skipped).
    if (operatorStopped_ || skipping_ || skippedOpening_ == opening_)
        return;
    const WizardPara& p = f_.para;
    int owed = 0;
    const QList<int> ds = input < 0 ? AllDetections() : Triggers(input);
    for (int d : ds)
        owed |= OwedBit(d);
    // Out of sequence each input of the multi-detection mode is a cycle of
    // its own: it owes its own detections. A start owes what the opening's
    // input triggers and the steps whose signals the machine gave since the
    // opening; a step signalled after the start is a cycle of its own.
    if (p.sys_fun == 4 && p.multi_not_sequential) {
        if (input < 0) {
            owed = 0;
            for (int d : AllDetections()) {
                const int in = p.detect_input[d];
                if (in == kInOpen || (in > 0 && ((risenSinceOpening_ >> in) & 1)))
                    owed |= OwedBit(d);
            }
        }
        if (owed)
            duties_ << Duty { why, causeMs, -1, owed, 0, false, 0 };
        return;
    }
    // What the opening's own input triggers is judged in its time (or an
    // NG, the alarm, a loss or the operator takes over).
    if (input == kInOpen && !latched_ && !lossDeclared_)
        owedOpening_ = opening_;
    if (input == kInOpen && !latched_ && !lossDeclared_) {
        qint64 due = causeMs + model_.LongestAnswerMs() * (2 + p.mold_redetect_times);
        for (int d : ds)
            due += model_.AnswerMs(d);
        for (int d : ds)
            Require(why, causeMs, due, d, 0);
    }
    // The opening also owes what later signals of the same opening
    // trigger: the mould detection of the semi-automatic and two-station
    // machines, the multi-detection mode's later steps.
    if (p.sys_fun == 4)
        for (int d : AllDetections())
            owed |= OwedBit(d);
    else
        for (int d : MouldDetections())
            if (d < gDNum && p.detect_enable[d])
                owed |= OwedBit(d);
    // An NG that holds nothing is not owed as an OK.
    for (int d : AllDetections())
        if (!model_.NgHoldsClosing(d))
            owed &= ~OwedBit(d);
    const int holdMs = input < 0 ? kPassMs : p.debounce_time * 100 + 2 * kPassMs;
    // The separate detection signal's cycle holds closing itself.
    const bool holds = input == kInBack ? levelHold_ : OpeningHoldsClosing();
    duties_ << Duty { why, causeMs, holds ? Now() + holdMs : -1, owed, 0, false, 0 };
}

void Walk::Opening()
{
    const qint64 now = Now();
    ++opening_;
    open_ = true;
    openedMs_ = now;
    sinceOpening_.clear();
    windowMissed_ = false;
    cutoffStands_ = false;
    startCutoff_ = false;
    ejection_ = 0;
    ejectorFreeSinceMs_ = -1;
    nextLater_ = 0;
    risenSinceOpening_ = 0;
    // (The machine closes a while after its last signal: never inside the
    // debounce of it.)
    dwellMs_ = random.bounded(50, 600) + int(model_.Debounce());
    // The opening's cause: from the machine's trigger on.
    Grant(QStringLiteral("opening %1").arg(opening_), now, Triggers(kInOpen), true);
    lastCauseMs_ = now;
    // Now and then a part stays in the mould.
    if (random.bounded(100) < 15) {
        WalkCamera* cam = cams_[random.bounded(cameraCount_)];
        cam->bad = true;
        Note(QStringLiteral("a part stays in front of camera %1").arg(cam->slot));
    }
    QStringList pulsed;
    // A trigger lost at an opening leaves the camera out until a picture
    // it took on a later trigger is judged: the cycle's wait for the lost
    // one's picture may end after the next opening (also where a door
    // turned it to pictures taken after the door).
    if (external_) {
        // A late trigger of the last opening that has not come by this one
        // does not come: it is lost.
        for (WalkCamera* cam : cams_) {
            if ((latePending_ >> cam->slot) & 1) {
                triggerLost_ |= 1 << cam->slot;
                triggerLostMs_[cam->slot] = now - 1;
                Note(QStringLiteral("the late trigger of camera %1 is lost").arg(cam->slot));
            }
        }
        latePending_ = 0;
        for (WalkCamera* cam : cams_) {
            if (random.bounded(100) < 4) {
                triggerLost_ |= 1 << cam->slot;
                triggerLostMs_[cam->slot] = now;
                Note(QStringLiteral("the trigger of camera %1 is lost").arg(cam->slot));
                continue;
            }
            // Now and then the trigger comes late: the picture still comes
            // within the cycle's wait for it (half the machine's cycle, at
            // least a second) after the countdown.
            // (The cycle knows the machine's cycle from its last cycles;
            // where the last two cycles saw anything but the machine's own
            // inputs and the operator's snapshots, at least a second.)
            const qint64 cycle = qMin(cycleMs_, now - lastCycleStartMs_);
            const bool regular = irregularMs_ < lastCycleStartMs_ - cycleMs_;
            const qint64 wait
                = regular ? qMax<qint64>(1000, qMin<qint64>(cycle / 2, cyclewalk::kMachineWaitMs)) : 1000;
            const qint64 room = wait - cam->latencyMs - 300;
            if (cycleMs_ > 0 && lastCycleStartMs_ >= 0 && room > 100 && random.bounded(100) < 5) {
                qint64 late = random.bounded(int(room));
                // A frame that comes late comes up to 600 ms later still.
                if (cam->lateFrames > 0)
                    late = qMax<qint64>(0, late - 600);
                Note(QStringLiteral("the trigger of camera %1 comes %2 ms late").arg(cam->slot).arg(late));
                latePending_ |= 1 << cam->slot;
                const int opening = opening_;
                Schedule(now + late, [this, cam, opening] {
                    if (opening_ != opening)
                        return;
                    latePending_ &= ~(1 << cam->slot);
                    cam->Pulse(Now());
                });
                pulsed << QStringLiteral("%1 (late)").arg(cam->slot);
                continue;
            }
            cam->Pulse(now);
            pulsed << QString::number(cam->slot);
        }
    }
    Note(QStringLiteral("opening %1 (triggers %2)").arg(opening_).arg(pulsed.join(',')));
    // The board reports the opening a little after the trigger; a machine
    // whose mould-open signal is a pulse drops it again while the mould
    // stays open.
    const int opening = opening_;
    Schedule(now + random.bounded(1, 30), [this, opening] {
        reportedOpening_ = opening;
        Input(kInOpen, true);
        // Ejector back that rose since the cycle's last pass is seen with
        // the opening, in one pass: the cycle takes it for the opening's own
        // (its mould detection is judged on it; a later one re-arms nothing).
        if (backUnseen_)
            backOpening_ = opening;
        const int duties = int(duties_.size());
        const int required = int(required_.size());
        Owe(QStringLiteral("opening %1").arg(opening), openedMs_, kInOpen);
        // What was judged of it before the board reported it answers it.
        for (const Account& a : sinceOpening_)
            Settle(a, duties, required);
        if (openPulse_)
            Schedule(Now() + pulseMs_ + random.bounded(1500), [this, opening] {
                if (open_ && opening_ == opening)
                    Input(kInOpen, false);
            });
    });
}

void Walk::Door()
{
    Note(QStringLiteral("the operator opens the safety door"));
    doorOpen_ = true;
    pulseStopped_ = false;
    irregularMs_ = Now();
    owedOpening_ = -1;
    const bool lossLeft = lossAwaitsDoor_;
    // A door that triggers detection while skipping may hold the inputs
    // back behind its judgement: the walk follows the skip button then.
    // (So may it the input that ended the walk's count, which the cycle
    // has not taken yet: under its debounce, or behind a judgement.)
    if (f_.para.enable_trigger_safety) {
        SkipInputMayBeDropped();
        if (skipping_)
            skipUntracked_ = true;
    }
    if (!lossDeclared_)
        lossAwaitsDoor_ = false;
    // The safety door's lockout: a door that triggers detection re-detects
    // at most once in kDoorLockoutMs, from the edge the cycle took; the
    // edge is seen in a pass, so a door near the lockout's end may fall
    // either side (taken for a new lockout then, owing nothing).
    bool doorLockedOut = false;
    if (f_.para.enable_trigger_safety && !operatorStopped_) {
        const qint64 since = Now() - doorTakenMs_;
        doorLockedOut = since < kDoorLockoutMs + kDoorEdgeMarginMs;
        if (!doorLockedOut || since >= kDoorLockoutMs - kDoorEdgeMarginMs)
            doorTakenMs_ = Now();
    }
    // The door asks for judgements where it triggers detection, releases a
    // latched alarm or has what a camera loss left judged.
    bool cameraOut = lossDeclared_;
    for (const WalkCamera* cam : cams_)
        cameraOut = cameraOut || !cam->plugged || cam->dead;
    if (latched_ || lossLeft || (lossDeclaredMs_ >= 0 && lossDeclaredMs_ >= openedMs_) || lossHold_ || cameraOut) {
        doorAskedMs_ = Now();
        Grant(QStringLiteral("door"), Now(), AllDetections());
    } else if (f_.para.enable_trigger_safety) {
        doorAskedMs_ = Now();
        Grant(QStringLiteral("door"), Now(), MouldDetections());
        // A door that triggers detection has the open mould judged, once in
        // the safety door's lockout: an edge within 2 s of the last door the
        // cycle took is dropped (it frees nothing, so nothing is owed).
        if (open_ && BoardOpen() && !operatorStopped_ && !skipping_ && !AnyFaulted() && !doorLockedOut)
            Require(QStringLiteral("the door"), Now(),
                Now() + model_.LongestAnswerMs() * (2 + f_.para.mold_redetect_times), -2, 0);
    }
    Input(kInSafety, true);
    Schedule(Now() + 100, [this] {
        for (WalkCamera* cam : cams_) {
            if (cam->bad && random.bounded(100) < 70) {
                cam->bad = false;
                Note(QStringLiteral("the part in front of camera %1 is taken away").arg(cam->slot));
            }
        }
    });
    Schedule(Now() + random.bounded(300, 1500), [this] {
        doorOpen_ = false;
        Input(kInSafety, false);
    });
}

void Walk::Machine()
{
    const WizardPara& p = f_.para;
    const qint64 now = Now();
    if (!open_)
        return;
    const int mode = p.sys_fun;
    const int outputs = f_.Outputs();
    // With the OK/NG pulses the outputs are pulses, not levels the machine
    // waits on: it stops on a clamp pulse (below).
    const bool levels = !p.ok_ng_pulse;
    const auto Held = [outputs, levels](int output) { return levels && ((outputs >> output) & 1); };
    // "Self delay"/"All delay" free a cut output for the clamp time only,
    // and "cut on time" the ejector (the first detection's cut output) for
    // the ejector time: the machine takes the step it holds within it (it
    // acts on the pulse), and the output set again afterwards holds that
    // step of this opening no more.
    const auto Recut = [&](int output) {
        return model_.DelayRecut(output)
            || (output == kOutEjector && p.is_cut_ontime_thimble && p.thimble_pulse > 0);
    };
    const auto Holds = [&](int output) {
        return Held(output)
            && !(mode == 4 && output != kOutClamp && Recut(output) && freedAtMs_.value(output, -1) >= openedMs_);
    };
    // Ejection, once the mould is open and the ejector free: out and back,
    // with the signal that re-arms the mould detection (ejector back, or the
    // station's signal of the two-station machines) on input 2.
    if (ejection_ == 0 && now - openedMs_ >= 100) {
        if (Holds(kOutEjector)) {
            ejectorFreeSinceMs_ = -1;
        } else if (ejectorFreeSinceMs_ < 0) {
            ejectorFreeSinceMs_ = now;
        } else if (now - ejectorFreeSinceMs_ >= 50) {
            ejection_ = 1;
            Schedule(now + 200, [this, mode] {
                if (mode == 4)
                    ejection_ = 2;
                else
                    Signal(kInBack, [this] { ejection_ = 2; });
            });
        }
    }
    // The multi-detection mode's steps, each once its cut outputs let it.
    if (mode == 4 && nextLater_ < later_.size() && now - openedMs_ >= 100) {
        const int first = later_[nextLater_].second;
        bool free = true;
        for (int d = 0; d < first; ++d) {
            if (p.detect_enable[d] && Holds(CutOutput(d)))
                free = false;
        }
        if (free) {
            const int in = later_[nextLater_].first;
            ++nextLater_;
            Schedule(now + random.bounded(50, 300), [this, in] { Signal(in); });
        }
    }
    // Closing once everything is done and closing is free.
    const bool done = ejection_ == 2 && (mode != 4 || nextLater_ >= later_.size());
    if (!done || Held(kOutClamp)) {
        clampFreeSinceMs_ = -1;
        return;
    }
    // The machine acts on a clamp pulse: it stops until the operator has
    // seen to it (opened the safety door). Nor does it close while the
    // safety door stands open.
    if (pulseStopped_ || doorOpen_) {
        clampFreeSinceMs_ = -1;
        return;
    }
    if (clampFreeSinceMs_ < 0)
        clampFreeSinceMs_ = now;
    // Inside the delay cut's clamp time the machine closes at once (half
    // the time left at most), as it acts on a pulse.
    qint64 dwell = dwellMs_;
    if (clampWindowEndMs_ >= 0 && now < clampWindowEndMs_)
        dwell = qMin(dwell, qMax<qint64>(0, (clampWindowEndMs_ - clampFreeSinceMs_) / 2));
    if (now - clampFreeSinceMs_ < dwell)
        return;
    open_ = false;
    clampFreeSinceMs_ = -1;
    windowMissed_ = false;
    Note(QStringLiteral("the mould closes"));
    // The safety rule: the mould closes only on openings judged OK in full
    // (the two-station machines' product detections may come later).
    // Where closing is pulsed (or the settings hold nothing until a
    // verdict), the machine acts on the pulses: the opening's verdicts are
    // owed in their time, and an NG pulses the clamp, on which the machine
    // stops.
    for (const Duty& duty : duties_) {
        const int missing = model_.ClosingWaitsForVerdicts() ? duty.owed & ~duty.ok & (mode == 1 || mode == 2 ? 2 : ~0) : 0;
        if (missing)
            return Fail(QStringLiteral("the mould closes on %1 (from %2 ms), whose detections %3 were not "
                                       "judged OK in full")
                            .arg(duty.why)
                            .arg(duty.causeMs)
                            .arg(missing, 0, 2));
    }
    duties_.clear();
    for (int i = 0; i < required_.size(); ++i) {
        if (required_[i].kind == 4)
            required_.removeAt(i--);
    }
    f_.SetInput(kInOpen, false);
    Expire();
}

void Walk::Restart()
{
    const qint64 now = Now();
    if (now - lastTryMs_ < kRestartTryMs)
        return;
    lastTryMs_ = now;
    for (WalkCamera* cam : cams_) {
        if (!cam->plugged) {
            if (reopened_) {
                for (WalkCamera* c : cams_)
                    c->Close();
                reopened_ = false;
            }
            return;
        }
    }
    if (!reopened_) {
        f_.win->cameraLost = false;
        for (WalkCamera* cam : cams_) {
            // The loss handling closed it, also when the loss and the
            // return come in one pass.
            cam->Close();
            cam->Open(now);
        }
        reopened_ = true;
        reopenedMs_ = now;
        Note(QStringLiteral("the cameras are reopened"));
        if (!external_)
            return;
    }
    bool all = true;
    for (WalkCamera* cam : cams_)
        all = all && (external_ || cam->deliveredSinceOpen);
    if (all) {
        reopened_ = false;
        Note(QStringLiteral("the cameras are back"));
        // A loss that cut off no judgement leaves the open mould to be
        // judged again on the returned cameras' pictures.
        if (open_)
            Grant(QStringLiteral("the return"), Now(), MouldDetections());
        lossDeclared_ = false;
        irregularMs_ = Now();
        // A camera that failed again after it was reopened stays out.
        faulted_ = 0;
        for (const WalkCamera* cam : cams_)
            faulted_ |= (!cam->plugged || cam->dead ? 1 : 0) << cam->slot;
        triggerLost_ = 0;
        f_.win->FinishCameraRestart(cameraCount_);
        return;
    }
    if (now - reopenedMs_ >= kReopenFramesMs) {
        for (WalkCamera* c : cams_)
            c->Close();
        reopened_ = false;
    }
}

void Walk::Event()
{
    const WizardPara& p = f_.para;
    ZuZeWizard& w = *f_.win;
    const int roll = random.bounded(100);
    if (roll < 30) {
        if (!open_)
            Opening();
    } else if (roll < 45) {
        if (!doorOpen_)
            Door();
    } else if (roll < 52) {
        WalkCamera* cam = cams_[random.bounded(cameraCount_)];
        if (cam->plugged && !cam->dead && random.bounded(100) < 30) {
            // It stays listed and nobody reports it: only the pictures that
            // do not come tell.
            Note(QStringLiteral("camera %1 falls silent").arg(cam->slot));
            cam->dead = true;
            faulted_ |= 1 << cam->slot;
            lastCauseMs_ = Now();
        } else if (cam->plugged) {
            Note(QStringLiteral("camera %1 is pulled").arg(cam->slot));
            faulted_ |= 1 << cam->slot;
            cam->plugged = false;
            cam->dead = true;
            lastCauseMs_ = Now();
            if (p.camera_lost_optimize)
                w.cameraLost = true; // the SDK reports it
        } else {
            Note(QStringLiteral("camera %1 is plugged back").arg(cam->slot));
            cam->plugged = true;
        }
    } else if (roll < 57) {
        WalkCamera* cam = cams_[random.bounded(cameraCount_)];
        cam->lateFrames = random.bounded(1, 4);
        Note(QStringLiteral("the next frames of camera %1 come late").arg(cam->slot));
    } else if (roll < 63) {
        irregularMs_ = Now();
        // (Only a command that is taken excuses the outputs' changes of its
        // pass.)
        if (skipAxis_ && !latched_ && random.bounded(100) < 30) {
            operatorThisPass_ = true;
            // The skip command, as the button says: starts or ends skipping
            // and starts detection anew.
            const bool start = skipButtonStarts_;
            Note(QStringLiteral("the operator %1 skipping (mould %2)")
                     .arg(start ? "starts" : "ends")
                     .arg(open_ ? "open" : "closed"));
            w.skipActive = start;
            skipButtonStarts_ = !start;
            skipping_ = start;
            skipped_ = 0;
            skipEndedMs_ = -1;
            Excuse(QStringLiteral("the skip command"));
            recheckLeft_ = 0; // its Stop ends the cycle's re-checks
            recheckUnderWay_ = false;
            w.StopDetect();
            operatorStopped_ = false;
            duties_.clear();
            if (open_) {
                Grant(QStringLiteral("start"), Now(), AllDetections());
                lastCauseMs_ = Now();
            }
            w.StartDetect();
            w.skipCount = 0;
            timeoutDueMs_ = -1;
            sequenceOpen_ = startAwaitsSequence_ = false;
            // A start that finds the mould open takes its opening (one of
            // the skipped) where it is still open once its debounce ends:
            // skipping may end a cycle earlier then.
            skipUncertain_ = start && open_ && BoardOpen() ? 1 : 0;
            skipUntracked_ = false;
            // The start knows the mould open from the board's word.
            if (open_ && BoardOpen()) {
                Owe(QStringLiteral("the start"), Now(), -1);
                StartedCycle();
                // Its cycle has the mould detection's re-checks anew.
                recheckLeft_ = p.sys_fun != 4 && !p.ok_ng_pulse ? p.mold_redetect_times : 0;
            }
        } else if (!operatorStopped_ && !latched_) {
            OperatorStop();
        } else if (operatorStopped_) {
            OperatorStart();
        }
    } else if (roll < 67) {
        if (!operatorStopped_ && !latched_ && !lossDeclared_ && Now() - snapshotAskedMs_ > kFreeRunMs) {
            snapshotAskedMs_ = Now();
            int d = random.bounded(qMax(1, gDNum));
            if (p.sys_fun == 1 || p.sys_fun == 2)
                d %= 2;
            Note(QStringLiteral("the operator asks for a snapshot of detection %1").arg(d));
            lastCauseMs_ = Now();
            QList<int> ds { d };
            if (p.sys_fun == 1 || p.sys_fun == 2)
                ds << d + 2;
            Grant(QStringLiteral("snapshot"), Now(), ds);
            owedOpening_ = -1;
            w.manualReq = d;
            ++walkedSnapshots_;
        }
    } else if (roll < 75) {
        // A signal of the machine at any moment: the separate detection
        // signal, a station's input, a step of the multi-detection mode.
        QList<int> inputs;
        if (p.sys_fun == 1 || p.sys_fun == 2)
            inputs = { kInBack, kInReserve };
        else if (p.separate_detect_signal || p.semi_auto)
            inputs = { kInBack };
        else if (p.sys_fun == 4)
            for (const auto& l : later_)
                inputs << l.first;
        if (!inputs.isEmpty())
            Pulse(inputs[random.bounded(int(inputs.size()))], random.bounded(20, 300) + pulseMs_ - 100);
    } else if (roll < 80) {
        Note(QStringLiteral("a quiet spell"));
        const qint64 until = Now() + random.bounded(5000, 16000);
        while (Now() < until && failure_.isEmpty())
            Pass();
    }
}

void Walk::OperatorStop()
{
    ZuZeWizard& w = *f_.win;
    operatorThisPass_ = true;
    Note(QStringLiteral("the operator stops detection"));
    SkipInputMayBeDropped();
    operatorStopped_ = true;
    stoppedMs_ = Now();
    // What an opening owed is the operator's now.
    duties_.clear();
    Excuse(QStringLiteral("Stop"));
    timeoutDueMs_ = -1;
    sequenceOpen_ = startAwaitsSequence_ = false;
    recheckLeft_ = 0; // Stop ends the cycle's re-checks
    recheckUnderWay_ = false;
    w.StopDetect();
}

void Walk::OperatorStart()
{
    ZuZeWizard& w = *f_.win;
    operatorThisPass_ = true;
    Note(QStringLiteral("the operator starts detection (mould %1)").arg(open_ ? "open" : "closed"));
    operatorStopped_ = false;
    Excuse(QStringLiteral("Start"));
    if (open_) {
        Grant(QStringLiteral("start"), Now(), AllDetections());
        lastCauseMs_ = Now();
    }
    w.StartDetect();
    // The start knows the mould open from the board's word (while
    // skipping it may take the opening as one of the skipped).
    // A start that cannot see the mould open (its mould-open pulse has
    // gone) judges nothing: the ejector is the cut-off's as at any start.
    startCutoff_ = open_ && !BoardOpen();
    if (open_ && BoardOpen()) {
        Owe(QStringLiteral("the start"), Now(), -1);
        StartedCycle();
        skipUncertain_ += skipping_ ? 1 : 0;
        // Its cycle has the mould detection's re-checks anew.
        recheckLeft_ = f_.para.sys_fun != 4 && !f_.para.ok_ng_pulse ? f_.para.mold_redetect_times : 0;
    }
}

void Walk::Pass()
{
    // A dawdling walk also sleeps before the pass that takes a camera's
    // reported loss: what the loss handling does must not hang on real time.
    if (dawdle_ && f_.win->cameraLost && !lossDeclared_)
        QThread::usleep(4000);
    Clock::advance(kPassMs);
    const qint64 now = Now();
    RunSchedule();
    Machine();
    for (WalkCamera* cam : cams_) {
        // The loss handling closes every camera.
        if (lossDeclared_ && cam->open && !reopened_)
            cam->Close();
        cam->Tick(now);
    }
    passJudgements_.clear();
    f_.win->Run();
    backUnseen_ = false;
    Check();
    operatorThisPass_ = false;
}

void Walk::Settle(const Account& a, int fromDuty, int fromRequired)
{
    for (int k = fromDuty; k < duties_.size(); ++k) {
        Duty& duty = duties_[k];
        if (!(duty.owed & OwedBit(a.detection)) || a.oldestMs < duty.causeMs)
            continue;
        if (a.full)
            duty.judged |= OwedBit(a.detection);
        if (a.allGood && a.full)
            duty.ok |= OwedBit(a.detection);
        else if (!a.allGood && a.full && model_.NgAnsweredByPulse(a.detection))
            duty.ok |= OwedBit(a.detection); // the NG pulse answers it, the sequence goes on
        else if (!a.allGood)
            duty.ok &= ~OwedBit(a.detection);
    }
    // The causes it answers.
    const bool mould = MouldDetections().contains(a.detection);
    for (int i = fromRequired; i < required_.size(); ++i) {
        const Required& r = required_[i];
        // (The two-station machines judge either station's side.)
        const bool same = r.detection >= 0 && OwedBit(r.detection) == OwedBit(a.detection);
        if ((r.kind == 0 || r.kind == 4) && (same || (r.detection == -2 && mould)) && a.oldestMs >= r.causeMs)
            required_.removeAt(i--);
    }
}

void Walk::CheckJudgement(const Judgement& j)
{
    const WizardPara& p = f_.para;
    qint64 oldest = std::numeric_limits<qint64>::max();
    bool allGood = true;
    for (int i = 0; i < j.cameras.size(); ++i) {
        const int c = j.cameras[i];
        const int id = j.frames[i];
        if (id < 0) {
            Fail(QStringLiteral("camera %1 judged no picture for detection %2").arg(c).arg(j.detection));
            return;
        }
        const FrameInfo& fr = frames_[id];
        allGood = allGood && !fr.bad;
        oldest = qMin(oldest, fr.shotMs);
        // Invariant 4: a free-run frame is judged only when it came while
        // the camera ran free, never one that came late, after the camera
        // went back on its trigger.
        if (!fr.triggered && !fr.deliveredFree)
            Fail(QStringLiteral(
                "camera %1 judged free-run frame %2 taken at %3 ms, which came after the camera went "
                "back on its trigger")
                     .arg(c)
                     .arg(id)
                     .arg(fr.shotMs));
        if (fr.shotMs < cams_[c]->openedMs)
            Fail(QStringLiteral("camera %1 judged a frame taken before it was reopened").arg(c));
        ++cameraJudgements_;
    }
    // Invariant 3: the judgement answers a cause, and its pictures were taken
    // after it: judgements and causes matched one to one.
    const int answer = nextId_++;
    answers_.emplace(answer, Answer { j.detection, oldest, Now() });
    QSet<int> seen;
    if (!Augment(answer, seen)) {
        answers_.erase(answer);
        QStringList have;
        for (const auto& [id, cr] : credits_)
            have << QStringLiteral("%1 for %2 from %3 ms%4")
                        .arg(cr.why)
                        .arg(cr.detection)
                        .arg(cr.sinceMs)
                        .arg(cr.judged >= 0 ? QStringLiteral(" (answered)") : QString());
        Fail(QStringLiteral("detection %1 judged with no cause (pictures taken from %2 ms; causes: %3)")
                 .arg(j.detection)
                 .arg(oldest)
                 .arg(have.isEmpty() ? QStringLiteral("none") : have.join(QStringLiteral(", "))));
        return;
    }
    // The safety rule's account: an OK by every camera on pictures taken
    // after the opening; an NG undoes it.
    const bool full = j.cameras.size() == cameraCount_;
    if (allGood && full && MouldDetections().contains(j.detection))
        lossHold_ = false;
    const Account account { j.detection, oldest, allGood, full };
    sinceOpening_ << account;
    Settle(account, 0, 0);
    if (allGood && j.detection % 2 == 1)
        recheckUnderWay_ = false;
    if (allGood)
        return;
    if (model_.NgAnsweredByPulse(j.detection))
        ngPulseMs_ = Now();
    // An NG: the re-checks or the alarm take over what was owed in time.
    for (int i = 0; i < required_.size(); ++i) {
        if (required_[i].kind == 0 || required_[i].kind == 4)
            required_.removeAt(i--);
    }
    // The mould detection's NG of the cycle is checked again as many times
    // as set, then the alarm.
    const QString why = credits_.at(answers_.at(answer).credit).why;
    const bool cycles = why.startsWith(QLatin1String("opening")) || why.startsWith(QLatin1String("input"))
        || why == QLatin1String("re-check");
    // (With the clamp pulse a mould NG pulses the clamp instead: no re-checks,
    // no alarm.)
    const bool rechecked = p.sys_fun != 4 && !p.ok_ng_pulse && !p.mold_ng_clamp_pulse && j.detection % 2 == 1;
    recheckUnderWay_ = rechecked && recheckLeft_ > 0;
    if (rechecked && recheckLeft_ > 0) {
        --recheckLeft_;
        // (The alarm's review of this pass shows before its judgements are
        // looked at: latched before this pass is what excuses.)
        // A side judgement (a snapshot, the door, a start) latches on its
        // first NG: where one may be this judgement, it says nothing.
        bool side = false;
        for (const auto& [id, cr] : credits_) {
            const bool cycleCause = cr.why.startsWith(QLatin1String("opening"))
                || cr.why.startsWith(QLatin1String("input")) || cr.why == QLatin1String("re-check");
            side = side
                || (!cycleCause && (cr.judged < 0 || cr.judged == answer) && OwedBit(cr.detection) == OwedBit(j.detection)
                    && cr.sinceMs <= oldest);
        }
        if (cycles && !side && !operatorStopped_ && !(latched_ && !latchedNow_))
            recheckOwedNow_ = recheckLeft_ + 1;
        // Now and then the operator stops and starts again while the
        // re-check is under way: Start leaves no re-check standing (the
        // next openings are judged in their time).
        if (cycles && !operatorStopped_ && !latched_ && !skipping_ && recheckStops_.bounded(100) < 25) {
            const qint64 within = model_.DelayMs(j.detection) + 100;
            Schedule(Now() + recheckStops_.bounded(1, int(within)), [this] {
                if (operatorStopped_ || latched_ || skipping_)
                    return;
                OperatorStop();
                Schedule(Now() + recheckStops_.bounded(50, 400), [this] {
                    if (operatorStopped_)
                        OperatorStart();
                });
            });
        }
        QList<int> ds { j.detection };
        if (model_.TwoStations())
            ds << (j.detection ^ 2);
        Grant(QStringLiteral("re-check"), Now() + 1, ds);
        // (A re-check looks at the open mould: one that closed meanwhile,
        // as the pulse modes let it, has none.)
        if (cycles && !operatorStopped_ && !latched_ && open_)
            Require(QStringLiteral("the re-check of detection %1").arg(j.detection), Now() + 1,
                Now() + model_.AnswerMs(j.detection), j.detection, 4);
    } else if (rechecked && cycles && !operatorStopped_ && !latched_ && levelHold_) {
        Require(QStringLiteral("the last NG of detection %1").arg(j.detection), Now(), Now() + cyclewalk::kMarginMs,
            -1, 1);
    }
}

QList<int> Walk::Outputs() const
{
    QList<int> held;
    for (int k = 0; k < kOutCount; ++k) {
        if (f_.Out(k))
            held << k;
    }
    return held;
}

void Walk::Check()
{
    const WizardPara& p = f_.para;
    const qint64 now = Now();
    const int mode = p.sys_fun;

    for (const Judgement& j : passJudgements_) {
        Note(QStringLiteral("detection %1 judged on frames %2").arg(j.detection).arg([&] {
            QStringList s;
            for (int i = 0; i < j.frames.size(); ++i)
                s << QStringLiteral("%1%2")
                         .arg(j.frames[i])
                         .arg(j.frames[i] >= 0 && frames_[j.frames[i]].bad ? QStringLiteral("(NG)")
                                                                           : QString());
            return s.join(',');
        }()));
        if (operatorStopped_)
            return Fail(QStringLiteral("detection %1 judged while the operator has stopped detection")
                            .arg(j.detection));
        CheckJudgement(j);
        lastCauseMs_ = now;
        // The sequence's last detection ends it: an opening that waited is
        // taken now, and the time-out counts from it.
        if (mode == 4 && !p.multi_not_sequential && j.detection == gDNum - 1) {
            sequenceOpen_ = false;
            if (startAwaitsSequence_ && !latched_ && !lossDeclared_)
                timeoutDueMs_ = TimeoutDueMs(now);
            startAwaitsSequence_ = false;
        }
    }
    if (!failure_.isEmpty())
        return;
    // The re-checks come as many times as set, then the alarm latches, with
    // its output on (the safety door, opened while the mould stands open,
    // silences it for the cycle).
    if (High(kInSafety) || doorOpen_)
        doorSeenMs_ = now;
    if (latchedNow_) {
        bool otherNg = false;
        for (const Judgement& j : passJudgements_) {
            bool good = true;
            for (int id : j.frames)
                good = good && id >= 0 && !frames_[id].bad;
            otherNg = otherNg || (!good && !MouldDetections().contains(j.detection));
        }
        if (recheckOwedNow_ > 0 && !otherNg)
            return Fail(QStringLiteral("the alarm latched on an NG of the mould detection with %1 re-checks left")
                            .arg(recheckOwedNow_));
        if (!p.ok_ng_pulse && doorSeenMs_ < openedMs_ && !f_.Out(kOutAlarm))
            return Fail(QStringLiteral("the alarm latched with the alarm output off"));
    }
    latchedNow_ = false;
    recheckOwedNow_ = 0;

    // The result pictures: at most one hand-over per camera and judgement.
    if (const int queued = QueuedFailImageJobs()) {
        handedOver_ += queued;
        ClearFailImageQueue();
    }
    if (handedOver_ > cameraJudgements_)
        return Fail(QStringLiteral("%1 result pictures handed over for %2 judgements")
                        .arg(handedOver_)
                        .arg(cameraJudgements_));

    // Invariants 1 and 3 on the outputs.
    const int outputs = f_.Outputs();
    if (outputs != previousOutputs_)
        Note(QStringLiteral("outputs %1").arg(outputs, 3, 16, QLatin1Char('0')));
    // Closing, the ejector and the multi-detection mode's cut outputs (the
    // settings stay for the walk: found once).
    if (watched_.isEmpty()) {
        watched_ = { kOutClamp, kOutEjector };
        if (mode == 4) {
            for (int d = 0; d < gDNum && d < 8; ++d) {
                if (p.detect_enable[d] && !watched_.contains(CutOutput(d)))
                    watched_ << CutOutput(d);
            }
        }
    }
    const QList<int>& watched = watched_;
    if (lossDeclared_)
        lastCauseMs_ = qMax(lastCauseMs_, now - kPassMs); // the loss itself holds the clamp
    // After Stop nothing changes an output until Start.
    if (operatorStopped_ && !operatorThisPass_ && outputs != previousOutputs_)
        return Fail(QStringLiteral("outputs changed from %1 to %2 while the operator has stopped detection")
                        .arg(previousOutputs_, 3, 16, QLatin1Char('0'))
                        .arg(outputs, 3, 16, QLatin1Char('0')));
    // The safety rule: the alarm output on implies closing held; an opening
    // holds closing at once.
    const auto Out = [outputs](int output) { return ((outputs >> output) & 1) != 0; };
    // (Pre-cut holds closing as a level before the mould detection: no
    // pulse.)
    const bool clampPulses = p.mold_ng_clamp_pulse || p.ok_ng_pulse;
    // (In the multi-detection mode the cut modes hold closing as a level,
    // at the opening and again after a delay cut's clamp time: the clamp
    // pulse is the last detection's NG.)
    bool clampPulse = clampPulses;
    if (clampPulse && mode == 4 && !p.ok_ng_pulse) {
        clampPulse = false;
        for (const Judgement& j : passJudgements_) {
            bool good = true;
            for (int id : j.frames)
                good = good && id >= 0 && !frames_[id].bad;
            clampPulse = clampPulse || (FreesClamp(j.detection) && !good);
        }
    }
    if (clampPulse && open_ && Out(kOutClamp) && !((previousOutputs_ >> kOutClamp) & 1)) {
        pulseStopped_ = true;
        Note(QStringLiteral("the machine stops on the clamp pulse"));
    }
    if (levelHold_ && Out(kOutAlarm) && !Out(kOutClamp))
        return Fail(QStringLiteral("the alarm output is on with closing free"));
    for (Duty& duty : duties_) {
        if (duty.held || duty.holdByMs < 0)
            continue;
        // (The two-station machines free closing on the mould's OK; the
        // product may be judged later, the ejector held meanwhile.)
        if (Out(kOutClamp) || (duty.owed & ~duty.ok & (mode == 1 || mode == 2 ? 2 : ~0)) == 0)
            duty.held = true;
        else if (now > duty.holdByMs)
            return Fail(QStringLiteral("%1 (from %2 ms) did not hold closing at once")
                            .arg(duty.why)
                            .arg(duty.causeMs));
    }
    // Closing held in the pass the alarm latched, by the latch alone.
    if (!((previousOutputs_ >> kOutClamp) & 1) && Out(kOutClamp) && Out(kOutAlarm) && latched_) {
        for (const Judgement& j : passJudgements_) {
            for (int id : j.frames) {
                if (id >= 0 && frames_[id].bad)
                    latchHeldClampBy_ = j.detection;
            }
        }
    }
    for (int k : watched) {
        const bool was = (previousOutputs_ >> k) & 1;
        const bool is = (outputs >> k) & 1;
        // Out of sequence the steps of an opening may count down at once
        // (after a release, a start that finds the mould open): the last
        // detection's OK leaves closing held while another step is owed,
        // and the OK that completes them frees it.
        if (k == kOutClamp && mode == 4 && p.multi_not_sequential) {
            if (!was)
                lastOkWhileHeld_ = false;
            for (const Judgement& j : passJudgements_) {
                bool good = FreesClamp(j.detection) && j.cameras.size() >= cameraCount_;
                for (int id : j.frames)
                    good = good && id >= 0 && !frames_[id].bad;
                lastOkWhileHeld_ = lastOkWhileHeld_ || (good && was && is);
            }
        }
        if (k == kOutClamp) {
            for (const Judgement& j : passJudgements_) {
                if (!FreesClamp(j.detection))
                    continue;
                bool good = j.cameras.size() >= cameraCount_;
                for (int id : j.frames)
                    good = good && id >= 0 && !frames_[id].bad;
                withheldOkMs_ = good && was && is ? now : -1;
            }
        }
        if (was && !is) {
            freedAtMs_[k] = now;
            const int latchedBy = k == kOutClamp && !latched_ ? latchHeldClampBy_ : -1;
            if (k == kOutClamp)
                latchHeldClampBy_ = -1;
            if (operatorThisPass_)
                continue;
            // "Self delay"/"All delay" on the last detection: closing is free
            // for the clamp time only; the machine closes within it.
            if (k == kOutClamp && model_.ClampWindowMs() > 0) {
                clampWindowEndMs_ = now + model_.ClampWindowMs();
                windowMissed_ = false;
            }
            // Closing and the cut outputs: an OK judgement of the detection
            // that holds them, in this pass.
            // Where closing is pulsed, a timer ends the pulse after the
            // verdict.
            // (With the OK/NG pulses every output is a pulse.)
            const bool cut = k == kOutClamp ? levelHold_ : mode == 4 && !p.ok_ng_pulse;
            if (!cut)
                continue;
            bool ok = false;
            for (const Judgement& j : passJudgements_) {
                const bool holds = k == kOutClamp
                    ? FreesClamp(j.detection) || (latchedBy >= 0 && OwedBit(j.detection) == OwedBit(latchedBy))
                        || lastOkWhileHeld_
                    : CutOutput(j.detection) == k;
                if (!holds || j.cameras.size() < cameraCount_)
                    continue;
                bool good = true;
                for (int id : j.frames)
                    good = good && id >= 0 && !frames_[id].bad;
                ok = ok || good;
            }
            // The OK withheld while an opening's input was under its
            // debounce frees closing once the debounce found no opening.
            if (k == kOutClamp && withheldOkMs_ >= 0 && now - withheldOkMs_ <= model_.Debounce() + 2 * kPassMs)
                ok = true;
            if (k == kOutClamp)
                withheldOkMs_ = -1;
            // The end of detection 0's NG pulse (the NG answered without
            // an alarm) frees its cut output.
            if (!ok && k == CutOutput(0) && model_.NgAnsweredByPulse(0) && ngPulseMs_ >= 0
                && now - ngPulseMs_ >= model_.NgPulseMs() - kPassMs
                && now - ngPulseMs_ <= model_.NgPulseMs() + cyclewalk::kMarginMs)
                ok = true;
            if (!ok)
                return Fail(
                    QStringLiteral("output %1 freed without an OK judgement of the detection that holds it")
                        .arg(k));
            // Invariant 1 for every detection the freeing waits for: closing
            // only once every opening was judged OK in full.
            if (k == kOutClamp && model_.ClosingWaitsForVerdicts()) {
                for (const Duty& duty : duties_) {
                    // The two-station machines may judge the mould before
                    // the product, which holds the ejector meanwhile.
                    const int missing = duty.owed & ~duty.ok & (mode == 1 || mode == 2 ? 2 : ~0);
                    if (missing)
                        return Fail(
                            QStringLiteral("closing freed on %1 (from %2 ms), whose detections %3 were "
                                           "not judged OK in full")
                                .arg(duty.why)
                                .arg(duty.causeMs)
                                .arg(missing, 0, 2));
                }
            }
        }
        // The delay cut's clamp time ends: a machine still open missed it
        // and stands, as the settings make it (it acts on the next freeing).
        if (!was && is && k == kOutClamp && clampWindowEndMs_ >= 0) {
            if (open_ && now >= clampWindowEndMs_ - kPassMs) {
                windowMissed_ = true;
                Note(QStringLiteral("the machine missed the clamp time of the delay cut and stands"));
            }
            clampWindowEndMs_ = -1;
        }
        // (A cause whose input was under its debounce when the output was
        // freed is one since.)
        if (!was && is && freedAtMs_.contains(k) && lastCauseMs_ < freedAtMs_.value(k) - model_.Debounce() - kPassMs
            && !operatorThisPass_) {
            return Fail(QStringLiteral("output %1 held again %2 ms after it was freed, with no cause since")
                            .arg(k)
                            .arg(now - freedAtMs_.value(k)));
        }
    }
    // The cut-off blocks the ejector at every OK of the mould, once the
    // mould may close. A mould judged OK before the machine ejected the
    // opening's product (its delay ends before the ejection, the door's or
    // a snapshot's judgement) leaves the machine, which ejects before it
    // closes, standing as the settings make it: the mould's picture held
    // the product then, which a real mould detection judges NG, but the
    // walk's pictures do not show.
    // (Only where that OK let the mould close: closing held as a level
    // freed in this pass, else free after it; and only where it took the
    // ejector the product's OK had freed: free before this pass, or freed
    // by a product's OK in it; or the ejector a start that judged nothing
    // left blocked, the opening's product owed to no judgement.)
    const bool mayClose = !Out(kOutClamp) && (!levelHold_ || ((previousOutputs_ >> kOutClamp) & 1));
    if (p.mold_cutoff && mode != 4 && open_ && ejection_ == 0 && Out(kOutEjector) && mayClose
        && !cutoffStands_) {
        bool mouldOk = false;
        bool productOk = !((previousOutputs_ >> kOutEjector) & 1) || startCutoff_;
        for (const Judgement& j : passJudgements_) {
            bool good = j.cameras.size() >= cameraCount_;
            for (int id : j.frames)
                good = good && id >= 0 && !frames_[id].bad;
            mouldOk = mouldOk || (good && FreesClamp(j.detection));
            productOk = productOk || (good && !FreesClamp(j.detection));
        }
        if (mouldOk && productOk) {
            cutoffStands_ = true;
            Note(QStringLiteral("the mould was judged before the ejection: the cut-off stands the machine"));
        }
    }
    if (!Out(kOutEjector))
        cutoffStands_ = startCutoff_ = false;
    previousOutputs_ = outputs;

    // Invariant 2: never standing silently.
    // (With the OK/NG pulses nothing is held as a level.)
    // (A held ejector keeps no machine from closing: where closing is free
    // and the machine stands on its own stop at a clamp pulse, until the
    // operator sees to it, the ejector held, by the cut-off once the mould
    // may close, stands nothing.)
    const bool ownStop = pulseStopped_ && !Out(kOutClamp);
    bool held = false;
    for (int k : watched)
        held = held
            || (!p.ok_ng_pulse && Out(k) && !(windowMissed_ && model_.DelayRecut(k))
                && !(cutoffStands_ && k == kOutEjector) && !(ownStop && k == kOutEjector));
    // Told, as the operator sees it: the alarm (its output, which the
    // door's opening silences, or the latched alarm's review), a camera
    // loss's record and box while it lasts, and what it left for the door
    // in its opening, the input time-out's box, or the operator's own stop.
    const bool lossTold = lossDeclared_ || lossAwaitsDoor_;
    const bool told = Out(kOutAlarm) || latched_ || lossTold || timeoutBox_ || operatorStopped_;
    // A judgement under way ends in its time: the longest a judgement of
    // these settings takes (its countdown, its wait for pictures, its
    // re-checks) after the last cause or judgement.
    const qint64 longest = model_.LongestAnswerMs() * (2 + p.mold_redetect_times);
    if (open_ && held && !told) {
        if (silentSinceMs_ < 0)
            silentSinceMs_ = lastCauseMs_;
        silentSinceMs_ = qMax(silentSinceMs_, lastCauseMs_);
        if (now - silentSinceMs_ > longest)
            return Fail(
                QStringLiteral("the machine stands: mould open, outputs %1 held for %2 s with no judgement, "
                               "no alarm and nothing told")
                    .arg([&] {
                        QStringList s;
                        for (int k : Outputs())
                            s << QString::number(k);
                        return s.join(',');
                    }())
                    .arg((now - silentSinceMs_) / 1000));
    } else {
        silentSinceMs_ = -1;
    }

    // Causes required: answered in their time.
    CheckRequired();
    if (!failure_.isEmpty())
        return;
    // Stopping holds the mould where set, from the pass after Stop on.
    if (stopHolds_ && operatorStopped_ && now - stoppedMs_ > kPassMs && !Out(kOutClamp))
        return Fail(QStringLiteral("the operator stopped detection and closing is free (stopping holds the mould)"));
    // The input time-out fires and tells.
    if (timeoutDueMs_ >= 0 && now > timeoutDueMs_ && !operatorStopped_ && !skipping_ && !latched_
        && !lossDeclared_ && !timeoutBox_)
        return Fail(QStringLiteral("the input time-out (%1 s) did not fire").arg(p.input_timeout_len));
    // Skipping ends after its count.
    // (The cycle takes the input once the judgement under way, if any,
    // has ended.)
    if (skipEndedMs_ >= 0 && now - skipEndedMs_ > model_.Debounce() + model_.LongestAnswerMs())
        return Fail(QStringLiteral("skipping did not end after %1 cycles").arg(p.skip_detect_times));

    // Invariant 4: triggered cameras back on their trigger when no judgement
    // waits; none runs free longer than a judgement's wait for its pictures.
    if (external_) {
        for (WalkCamera* cam : cams_) {
            const int c = cam->slot;
            if (!cam->freeRunning) {
                freeSinceMs_[c] = -1;
                continue;
            }
            // A new judgement's wait switches the camera anew. A judgement
            // on the camera's picture ends a wait; the judgement that
            // follows it with the camera still running free (the door's
            // next detection after a loss, a snapshot) waits its own time:
            // none can pass without a picture of every camera, so a camera
            // that falls silent is lost within one wait.
            bool judgedNow = false;
            for (const Judgement& j : passJudgements_)
                judgedNow = judgedNow || j.cameras.contains(c);
            if (freeSinceMs_[c] < 0 || cam->modeSinceMs > freeSinceMs_[c] || judgedNow)
                freeSinceMs_[c] = now;
            bool waiting = false;
            for (const auto& [id, cr] : credits_)
                waiting = waiting || (cr.judged < 0 && now - cr.grantedMs < model_.AnswerMs(cr.detection));
            if (!waiting && !latched_ && !lossDeclared_)
                return Fail(QStringLiteral("camera %1 runs free with no judgement waiting").arg(c));
            // A door that asks for judgements during the wait turns it into
            // the door's, which asks for pictures taken after the door: where
            // every camera brought pictures meanwhile (one then pulled or
            // fallen silent), the wait goes on once, as long again.
            // (A judgement of another detection meanwhile does not end the
            // wait the door turned: it goes on from the door.)
            const qint64 freeRunMs = doorAskedMs_ > freeSinceMs_[c] ? 2 * kFreeRunMs : kFreeRunMs;
            if (now - freeSinceMs_[c] > freeRunMs && (doorAskedMs_ < 0 || now - doorAskedMs_ > 2 * kFreeRunMs))
                return Fail(
                    QStringLiteral("camera %1 runs free for %2 ms").arg(c).arg(now - freeSinceMs_[c]));
        }
    }
}

QString Walk::Run()
{
    Note(QStringLiteral("start (%1, lost-camera report %2)")
             .arg(external_ ? "external trigger" : "free run")
             .arg(f_.para.camera_lost_optimize));
    // Now and then the monitor starts before the board has reported its
    // inputs, and the first report finds the safety door open: no opening
    // of the door, which was open before. (A generator of its own, so that
    // the seeds of the walk's other events stay.)
    QRandomGenerator start(seed_ ^ 0x5eedu);
    if (start.bounded(4) == 0) {
        const bool door = start.bounded(2) == 1;
        {
            QMutexLocker lock(pMutexIO);
            gDataInKnown = false;
        }
        operatorThisPass_ = true;
        f_.win->StartDetect();
        Pass();
        const qint64 until = Now() + start.bounded(5, 60);
        while (Now() < until)
            Pass();
        Note(QStringLiteral("the board's first report (the door %1)").arg(door ? "open" : "closed"));
        {
            QMutexLocker lock(pMutexIO);
            const int word = door ? 1 << kInSafety : 0;
            gDataInRise |= word & ~gDataIn;
            gDataIn = word;
            gDataInKnown = true;
        }
        if (door) {
            doorOpen_ = true;
            Schedule(Now() + 800, [this] {
                doorOpen_ = false;
                Input(kInSafety, false);
            });
        }
        operatorThisPass_ = true; // the start ends with it
        Pass();
    }
    for (event_ = 0; event_ < events_ && failure_.isEmpty(); ++event_) {
        if (dawdle_ && event_ % 2 == 0)
            QThread::usleep(4000);
        Event();
        const int gap = random.bounded(100) < 10 ? 0 : random.bounded(1, 2500);
        const qint64 until = Now() + gap;
        while (Now() < until && failure_.isEmpty())
            Pass();
    }
    if (!failure_.isEmpty())
        Note(failure_.section(QLatin1Char('\n'), 0, 0));
    return failure_;
}

} // namespace

class TestCycleWalk : public QObject {
    Q_OBJECT
public:
    // The walks together run about a minute; longer ones (the environment)
    // need more than Qt Test's watchdog gives.
    TestCycleWalk() { qputenv("QTEST_FUNCTION_TIMEOUT", "3600000"); }

private slots:
    // The cycle's records and boxes take their texts from the language table.
    void initTestCase() { InitLanStr(); }
    void walk_data();
    void walk();
    void repeats_data();
    void repeats();
};

void TestCycleWalk::walk_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<bool>("external");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("events");
    struct Row {
        const char* name;
        const char* settings;
        quint32 freeRunSeed;
        quint32 triggerSeed;
        // the walk's length where its fault shows late (else kEvents)
        int freeRunEvents = 0;
        int triggerEvents = 0;
    };
    // Each seed found a fault here once (free run; external trigger):
    const Row rows[] = {
        // a camera loss while a product alarm was latched left the machine
        // standing after the release; a free-run frame that came late, after
        // the cameras went back on their trigger, was judged
        { "standard with the product detection", "delays=2,3", 58377, 46254, 850, 600 },
        // a rise of the mould-open input latched during a loss started a
        // cycle at a start with the mould closed; a late free-run frame
        { "standard without the product detection", "prod=0 delays=0,3", 76719, 23882 },
        // the mould detection waited for an ejector back that came while
        // detection stood; a start with the mould closed judged it
        { "standard, semi-automatic", "semi=1 delays=2,3", 21057, 34090, 1200 },
        // a snapshot asked for during a loss was taken later; a late
        // free-run frame
        { "standard, separate detection signal", "semi=1 sep=1 delays=2,3", 91537, 40694 },
        { "standard, the door triggers detection", "tsafe=1 delays=2,3", 64024, 17445 },
        // a judgement on a picture taken before its cause; a start with the
        // mould closed judged it
        { "standard, two re-checks", "redetect=2 delays=0,2", 93243, 6702 },
        // a start with the mould open after the station's signal stood; a
        // late free-run frame
        { "two-colour", "mode=1 station=3 delays=1,3,1,3", 38277, 33478 },
        // the release of a product alarm left the mould detection stopped;
        // a late free-run frame
        { "turntable", "mode=2 station=3 delays=1,3,1,3", 38740, 77016 },
        { "two-colour, re-checks", "mode=1 station=3 redetect=1 delays=1,3,1,3", 53421, 79243, 1200, 1000 },
        { "turntable, re-checks, the mould first", "mode=2 station=3 redetect=2 delays=5,1,5,1", 2339,
            71767 },
        // a snapshot's alarm over a mould that opened meanwhile left it
        // standing; closing held again just after a freeing verdict
        { "auto parts", "mode=3 delays=2,3", 35792, 90481, 600 },
        // a snapshot moved the sequence's place and it stood; a judgement
        // with a cause long gone
        { "multi-detection, three groups", "mode=4 count=3 rows=0,1,2 inputs=0,1,2 cut=0,0,0 delays=2,2,2",
            51176, 594, 1000 },
        // a snapshot's verdict freed another detection's cut output
        { "multi-detection, one group", "mode=4 count=3 rows=0,0,0 inputs=0 cut=1 delays=2,0,2", 96687, 33090,
            0, 800 },
        { "standard, debounce", "deb=2 delays=2,3", 1, 2 },
        { "standard, skipping", "skip=2 delays=2,3", 3, 4 },
        { "standard, the input time-out", "timeout=6 delays=2,3", 5, 6 },
        { "standard, the mould NG pulses the clamp", "mncp=1 mpulse=5 delays=2,3", 9, 10 },
        { "standard, a mould-open pulse", "openpulse=1 deb=1 delays=2,3", 11, 12 },
        { "semi-automatic, a mould-open pulse", "semi=1 openpulse=1 delays=2,3", 13, 14, 550 },
        // where the opening holds nothing, ejector back after the mould-open
        // input fell owes the mould detection
        { "semi-automatic, separate signal, a mould-open pulse", "semi=1 sep=1 openpulse=1 delays=2,3", 1, 2 },
        { "semi-automatic, pre-cut, a mould-open pulse", "semi=1 precut=3 openpulse=1 delays=2,3", 3, 4 },
        { "semi-automatic, the clamp pulse, a mould-open pulse", "semi=1 mncp=1 mpulse=5 openpulse=1 delays=2,3", 5,
            6 },
        { "standard, stopping holds the mould", "stopmold=1 redetect=1 delays=2,3", 15, 16 },
        { "two-colour, the door triggers detection", "mode=1 station=3 tsafe=1 delays=1,3,1,3", 17, 18 },
        { "turntable, the door triggers detection", "mode=2 station=3 tsafe=1 redetect=1 delays=5,1,5,1", 19,
            20, 900, 850 },
        { "auto parts, the door triggers detection", "mode=3 tsafe=1 semi=1 delays=2,3", 21, 22, 0, 750 },
        { "multi-detection, the door triggers detection",
            "mode=4 count=3 rows=0,0,0 inputs=0 cut=0 tsafe=1 delays=2,0,2", 23, 24, 750 },
        { "multi-detection, not in sequence",
            "mode=4 count=3 rows=0,1,2 inputs=0,1,2 cut=0,0,0 notseq=1 delays=2,2,2", 25, 26, 550 },
    };
    // Single walks that found a fault of their own.
    struct Found {
        const char* name;
        const char* settings;
        bool external;
        quint32 seed;
        int events;
    };
    const Found found[] = {
        // the door's judgement ran the cameras free while the mould opened,
        // so they took no picture of the machine's trigger, and the opening's
        // wait declared a camera lost
        { "two-colour, the door's free run over an opening, external trigger",
            "mode=1 station=3 tsafe=1 delays=1,3,1,3", true, 303, 100 },
        // a camera loss while the operator had stopped detection restarted
        // it, and the return judged
        { "turntable, a loss while stopped, external trigger", "mode=2 station=3 redetect=2 delays=5,1,5,1",
            true, 101, 100 },
        // the door's judgement of the last detection freed closing while
        // the opening's first detections were still to be judged
        { "multi-detection, the door over an opening's sequence, free run",
            "mode=4 count=3 rows=0,0,0 inputs=0 cut=0 tsafe=1 delays=2,0,2", false, 3000, 30 },
        // the station's signal came with the opening: the right side judged
        // the machine's one picture, and the left side's wait for another
        // declared a working camera lost
        { "turntable, the station's signal with the opening, external trigger",
            "mode=2 station=3 redetect=2 delays=5,1,5,1", true, 103, 1700 },
        // a start with the mould open and the door in the same pass: the
        // door's mould judgement freed closing, the start's product
        // detection never judged
        { "standard, a start and the door in one pass, free run", "tsafe=1 delays=2,3", false, 104, 12 },
        // the door's mould judgement NG latched in the opening's pass; the
        // opening's product detection never counted, and the release's
        // mould detection freed closing
        { "standard, separate detection signal, the door at the opening, free run", "semi=1 sep=1 delays=2,3",
            false, 109, 65 },
        // a snapshot's NG latched in the opening's pass; after the release's
        // OK closing and the ejector stayed held with nothing under way
        { "standard, semi-automatic, a snapshot at the opening, free run", "semi=1 delays=2,3", false, 114, 2010 },
        // the mould detection's NG latched while the product detection still
        // waited for its pictures; the release's mould OK freed closing with
        // the product detection never judged
        { "standard with the product detection, a mould alarm before the product's judgement, external trigger",
            "delays=2,3", true, 114, 1850 },
        // the release judged the first detection and the door's judgement of
        // the last one freed closing, the middle one still to come
        { "multi-detection, the door's release over an opening's sequence, free run",
            "mode=4 count=3 rows=0,0,0 inputs=0 cut=0 tsafe=1 delays=2,0,2", false, 110, 2140 },
        // another detection's judgement took the opening's one triggered
        // picture; the opening's detection waited for another and declared a
        // working camera lost
        { "multi-detection, not in sequence, one picture for two, external trigger",
            "mode=4 count=3 rows=0,1,2 inputs=0,1,2 cut=0,0,0 notseq=1 delays=2,2,2", true, 101, 2425 },
        // the door's mould judgement NG latched during the opening's
        // countdown, which was gone after it; the release's mould OK freed
        // closing
        { "auto parts, the door during the opening's countdown, free run", "mode=3 tsafe=1 semi=1 delays=2,3",
            false, 101, 3875 },
        // Random configurations the long script found (their seed draws the
        // same walk): an opening in the pass the door opens not held at once;
        // skipping ended a cycle early with a late trigger; the first
        // station's opening under its debounce behind the other station's
        // countdown not held at once.
        { "random 1133: multi-detection, the door at an opening, external trigger",
            "mode=4 count=3 rows=0,1,1 inputs=0,1 cut=0,0 prod=0 delays=2,1,0 tsafe=1 skip=2 cams=3 period=169,102,196 latency=151,33,51", true, 1133, 1000 },
        { "random 1116: two-colour, skipping with a late trigger, external trigger",
            "mode=1 station=3 prod=1 delays=1,5,3,1 tsafe=1 redetect=1 skip=3 cams=1 period=86 latency=67", true, 1116, 1000 },
        { "random 1002: turntable, an opening behind the other station's countdown, external trigger",
            "mode=2 station=3 prod=1 delays=5,2,3,2 deb=3 cams=1 period=109 latency=189", true, 1002, 1000 },
        // a product NG without the alarm held the ejector for an NG pulse of
        // no length, which nothing ended: the mould stood open
        { "random 7502: turntable, a product NG without the alarm and no pulse length, free run",
            "mode=2 station=2 prod=1 delays=0,2,5,2 tsafe=1 mncp=1 mpulse=2 esna=1 cams=2 period=198,176 latency=116,27", false, 7502, 200 },
        // The pictures started the opening's cycle; its input, confirmed
        // after the debounce during the countdown while the mould closed,
        // started a second cycle that waited for pictures the machine never
        // triggered: a working camera declared lost.
        { "random 7030: standard, the pictures' opening confirmed during the countdown, external trigger",
            "mode=0 prod=1 semi=0 delays=3,4 deb=2 tsafe=1 mncp=1 mpulse=3 okng=1 noeject=1 tpulse=7 skip=2 cams=2 period=129,64 latency=97,28", true, 7030, 200 },
        // The next opening's trigger came just before the last judgement of
        // this one, its picture after it: the opening's wait took no picture
        // taken before that judgement, and declared a working camera lost.
        { "random 6587: auto parts, the next opening triggered just before the last judgement, external trigger",
            "mode=3 prod=1 semi=0 delays=5,3 redetect=2 mncp=1 mpulse=3 okng=1 cams=1 period=123 latency=97", true, 6587, 700 },
        // The opening's pictures still on their way (frames that came late)
        // when the mould, not held by the OK/NG pulses, closed and opened
        // again: the wait ended at the next opening and declared a working
        // camera lost.
        { "random 20746: standard, the opening's pictures on their way at the next opening, external trigger",
            "mode=0 prod=1 semi=1 delays=0,0 okng=1 timeout=4 openpulse=1 cams=3 period=241,231,43 latency=40,82,154 cutthimble=1", true, 20746, 3600 },
        // The opening's pictures started its cycle and latched the alarm;
        // its own input, confirmed after its debounce while latched, counted
        // as an opening while latched: the release judged it again, the
        // cameras running free with nothing of the walk's waiting.
        { "random 21332: standard, the pictures' opening confirmed while its alarm is latched, external trigger",
            "mode=0 prod=0 semi=0 delays=4,1 deb=3 openpulse=1 cams=3 period=185,105,56 latency=103,140,164", true, 21332, 40 },
        // A trigger that came late, shortly before the mould closed, and the
        // next opening soon after: its picture counted as the next opening's
        // and the working camera as lost.
        { "random 50004: auto parts, a late trigger's picture shortly before the mould closed, external trigger",
            "mode=3 prod=1 semi=0 delays=5,2 tsafe=1 mncp=1 mpulse=8 skip=2 esna=1 cams=1 period=247 latency=171 alarmcutclamp=1", true, 50004, 660 },
        // A trigger that came late, after the station's signal had the mould
        // judged OK on pictures of its own: its picture started a cycle that
        // held closing again, and the machine stood.
        { "random 60536: two colours, a late trigger's picture after the station's judgement, external trigger",
            "mode=1 station=3 prod=0 delays=4,1,0,3 redetect=2 timeout=8 cams=1 period=129 latency=21", true, 60536, 40 },
        // A late trigger's picture, taken just before the mould closed and
        // come once it had, started a cycle, and the next opening's cycle
        // judged it: closing freed on a picture of the last opening.
        { "random 80055: turntable with the left station, a late trigger's picture come just after the mould closed, external trigger",
            "mode=2 station=0 prod=1 delays=1,1,0,4 redetect=1 cams=1 period=66 latency=116", true, 80055, 2100 },
        // The opening's pictures came before the board reported it and
        // started its cycle; the second detection still waited when the
        // mould opened again: those pictures did not count as brought, and
        // the next opening's took a working camera for one that missed
        // the trigger.
        // A late trigger fired once the mould had closed, shortly before the
        // next opening: its picture came after the board reported that
        // opening and counted as a missed trigger, the working camera as lost.
        { "random 60065: multi-detection, a late trigger's picture just before the next opening, external trigger",
            "mode=4 count=4 rows=0,0,1,1 inputs=0,1 cut=5,5 prod=1 delays=2,0,1,2 timeout=9 cams=3 period=226,149,63 latency=186,107,183", true, 60065, 4200 },
        { "random 60290: standard, the opening's pictures before its cycle, the next opening during the second detection, external trigger",
            "mode=0 prod=1 semi=0 delays=5,5 deb=3 mncp=1 mpulse=2 stopmold=1 openpulse=1 cams=3 period=178,195,212 latency=188,95,70", true, 60290, 2400 },
        // A trigger lost; the mould closed and opened again before the wait
        // for its picture ended: the wait took the next opening's picture,
        // whose own cycle then had none and declared a working camera lost.
        { "random 6326: standard, a trigger lost and the next opening's picture, external trigger",
            "mode=0 prod=1 semi=0 delays=0,4 redetect=3 esna=1 openpulse=1 cams=2 period=146,104 latency=199,154 alarmcutclamp=1", true, 6326, 1000 },
        // The door shortly before the deadline of a wait asked for pictures
        // taken after it: the working camera had no time for one.
        { "random 6046: turntable with the left station, the door before a wait's deadline, free run",
            "mode=2 station=0 prod=0 delays=0,0,3,4 deb=2 tsafe=1 redetect=3 okng=1 cams=1 period=170 latency=170", false, 6046, 1900 },
        // the opening's input, confirmed by its debounce while the cycle its
        // pictures started counted down, started a second cycle once the
        // mould-open pulse had fallen
        { "random 7063: standard, the opening's debounce behind its pictures' cycle, external trigger",
            "mode=0 prod=1 semi=0 delays=4,4 deb=3 tsafe=1 cutontime=1 timeout=9 openpulse=1 cams=3 period=244,210,176 latency=23,62,108", true, 7063, 100 },
        // a start with the mould open after the station's signal, during a
        // camera loss, left the mould detection's countdown to the next
        // opening, which the mould-open input does not trigger
        { "random 6380: two-colour, a start during a loss after the station's signal, external trigger",
            "mode=1 station=3 prod=0 delays=2,1,3,4 deb=2 timeout=8 esna=1 stopmold=1 cams=2 period=233,213 latency=85,139", true, 6380, 100 },
        // the other station's opening, confirmed by its debounce behind a
        // countdown, outlived a camera loss and started a cycle at the
        // return, the mould long closed
        { "random 7848: turntable, a station's opening confirmed before a loss, external trigger",
            "mode=2 station=2 prod=1 delays=3,2,1,5 deb=1 mncp=1 mpulse=6 okng=1 skip=1 stopmold=1 cams=1 period=249 latency=155", true, 7848, 1400 },
        // the next step's signal, risen during the step before's countdown,
        // triggered it at that step's verdict, before its debounce ended
        { "random 7815: multi-detection, the next step's signal under its debounce, free run",
            "mode=4 count=3 rows=0,1,1 inputs=0,1 cut=3,1 prod=1 delays=0,3,2 deb=2 redetect=3 noeject=1 tpulse=3 skip=2 openpulse=1 cams=1 period=81 latency=63", false, 7815, 900 },
        // the next step's signal, confirmed during the step before's
        // countdown, triggered it and stayed confirmed: after the last
        // step's alarm and its release, it triggered the next opening's step
        { "random 6788: multi-detection, the next step's confirmed signal after a latch, free run",
            "mode=4 count=2 rows=0,1 inputs=0,1 cut=5,2 prod=1 delays=0,2 deb=2 redetect=2 esna=1 stopmold=1 cams=2 period=159,238 latency=49,196", false, 6788, 3000 },
        // The opening's own mould-open pulse, confirmed while the sequence
        // its pictures started ran, started a second cycle once it had
        // fallen (the time-out counted from it, the sequence judged again).
        // The input time-out stayed off after a re-check of the mould
        // detection, and after a release in the latched pass.
        { "random 7604: turntable, the time-out after a re-check, external trigger",
            "mode=2 station=0 prod=0 delays=1,1,4,2 redetect=2 timeout=6 openpulse=1 cams=1 period=81 latency=138", true, 7604, 900 },
        { "random 6172: separate detection signal, the time-out after a release, external trigger",
            "mode=0 prod=1 semi=1 sep=1 delays=5,5 tsafe=1 timeout=6 skip=2 openpulse=1 cams=2 period=107,249 latency=18,98", true, 6172, 300 },
        { "random 7874: multi-detection, the opening's pulse behind its pictures' sequence, external trigger",
            "mode=4 count=4 rows=0,1,2,3 inputs=0,1,2,3 cut=2,2,5,5 prod=1 delays=2,1,1,0 deb=3 redetect=2 timeout=4 openpulse=1 cams=2 period=239,212 latency=114,56", true, 7874, 1300 },
        // detection 0's NG pulse without alarm, with no pulse length, held
        // its cut output (the ejector) for good: the machine stood untold
        { "random 7487: multi-detection, the first detection's NG pulse of no length, free run",
            "mode=4 count=2 rows=0,0 inputs=0 cut=1 prod=1 delays=2,0 deb=1 skip=3 esna=1 cams=3 period=92,139,192 latency=78,44,30", false, 7487, 300 },
        // a start with the mould open while a camera was out took the open
        // mould for a new opening and forgot the steps the machine gave while
        // detection stood: the next start's sequence waited for them for good
        { "random 6689: multi-detection, a start with the mould open during a loss, free run",
            "mode=4 count=4 rows=0,0,1,1 inputs=0,1 cut=3,2 prod=1 delays=2,1,1,0 esna=1 stopmold=1 cams=2 period=248,193 latency=27,51 cutthimble=1", false, 6689, 800 },
        // the end of the ejector time blocked an ejector that is not
        // controlled, and no judgement freed it again
        { "random 7391: auto parts, the ejector time with the ejector not controlled, free run",
            "mode=3 prod=1 semi=0 delays=4,4 deb=2 redetect=2 noeject=1 tpulse=6 cams=1 period=157 latency=162 cutthimble=1", false, 7391, 550 },
        // Out of sequence, the release of an alarm (a start with the mould
        // open) restarted the steps whose inputs came meanwhile all at once:
        // a later step's OK of the last detection freed closing while the
        // opening's own detection still counted down; a restart ran ahead of
        // the next detection of the opening's group, which was never judged.
        { "random 1124: multi-detection, not in sequence, the release restarts the later steps, external trigger",
            "mode=4 count=4 rows=0,1,1,1 inputs=0,1 cut=4,4 notseq=1 prod=1 delays=3,1,0,1 tsafe=1 cams=2 period=51,188 latency=65,139", true, 1124, 2000 },
        { "random 6585: multi-detection, not in sequence, a start restarts a later step, external trigger",
            "mode=4 count=4 rows=0,0,1,1 inputs=0,1 cut=0,1 notseq=1 prod=1 delays=1,0,1,3 esna=1 stopmold=1 cams=3 period=206,39,208 latency=96,33,33", true, 6585, 1000 },
        { "random 6078: multi-detection, not in sequence, three cameras, external trigger",
            "mode=4 count=3 rows=0,0,1 inputs=0,1 cut=0,1 notseq=1 prod=1 delays=1,2,3 cams=3 period=180,179,170 latency=22,181,156", true, 6078, 1000 },
        // The door's judgement of the last detection freed closing while
        // the mould's opening was under its debounce.
        { "random 6109: multi-detection, the door at an opening under its debounce, external trigger",
            "mode=4 count=2 rows=0,0 inputs=0 cut=3 prod=1 delays=0,0 deb=3 tsafe=1 esna=1 cams=1 period=154 latency=112", true, 6109, 1300 },
        // Out of sequence, a later step's input that waited behind the first
        // detection's countdown (its NG answered by the pulse) was taken in
        // the pass the group's next detection went on: the later step's
        // cycle dropped that detection, and the release of the later step's
        // alarm freed closing on it.
        { "random 6532: multi-detection, not in sequence, the NG pulse and a later step, external trigger",
            "mode=4 count=3 rows=0,0,1 inputs=0,1 cut=4,0 notseq=1 prod=1 delays=2,1,0 deb=2 esna=1 openpulse=1 cams=1 period=96 latency=107 cutoff=1", true, 6532, 1200 },
        // Out of sequence with detection 0 off, a start with the mould open
        // held nothing and judged none of the steps whose inputs came while
        // detection stood: the mould closed on them.
        { "random 7026: multi-detection, not in sequence, detection 0 off, a start with the mould open, external trigger",
            "mode=4 count=3 rows=0,1,1 inputs=0,1 cut=3,4 notseq=1 prod=0 delays=2,2,1 deb=3 tsafe=1 noeject=1 tpulse=4 cams=3 period=152,95,50 latency=144,67,64", true, 7026, 1200 },
        // the OK of a snapshot between cycles set the delay cut's output
        // again after the clamp time, a hold nothing but the next cycle freed
        { "random 6355: multi-detection, a delay cut after a snapshot, free run",
            "mode=4 count=4 rows=0,0,0,0 inputs=0 cut=3 prod=1 delays=1,0,2,2 tsafe=1 mncp=1 mpulse=5 timeout=8 skip=3 esna=1 stopmold=1 openpulse=1 cams=2 period=33,104 latency=135,159", false, 6355, 900 },
        // with the OK/NG pulses the first detection's verdict did not go on
        // with the next one on the same input: the next opening's rise
        // triggered it, and that opening's own first detection went unjudged
        { "random 6635: multi-detection, the OK/NG pulses in one group, free run",
            "mode=4 count=4 rows=0,0,1,2 inputs=0,1,2 cut=0,0,3 prod=1 delays=1,2,2,0 okng=1 cutontime=1 esna=1 cams=3 period=66,231,76 latency=50,150,196", false, 6635, 100 },
        // detection 0 unused: a start with the mould open, the next step's
        // signal given while detection stood, triggered nothing
        { "random 6954: multi-detection, detection 0 unused, a start with the mould open, free run",
            "mode=4 count=4 rows=0,1,1,2 inputs=0,1,2 cut=4,1,3 prod=0 delays=0,1,0,0 redetect=2 stopmold=1 cams=1 period=241 latency=41", false, 6954, 300 },
        // not in sequence, a release judged the last detection before the
        // group's second one, which then was never triggered
        { "random 6776: multi-detection, not in sequence, the last detection first after a release, free run",
            "mode=4 count=3 rows=0,0,1 inputs=0,1 cut=1,1 notseq=1 prod=1 delays=0,0,3 tsafe=1 redetect=2 skip=3 cams=2 period=60,240 latency=185,123 cutthimble=1", false, 6776, 400 },
        // a skipped opening judged no product, so nothing freed the ejector
        // the cut-off held since the last mould's OK: the machine could not
        // eject
        { "random 7530: turntable, a skipped opening after the cut-off, free run",
            "mode=2 station=2 prod=1 semi=1 delays=0,3,3,2 tsafe=1 skip=2 openpulse=1 cams=1 period=56 latency=134 cutoff=1", false, 7530, 250 },
        // the door's mould OK, while the opening still waited for ejector
        // back, blocked the ejector for the cut-off: the machine could not
        // eject, so ejector back never came
        { "random 7733: auto parts, the door's mould OK before ejector back with the cut-off, free run",
            "mode=3 prod=1 semi=1 delays=2,3 tsafe=1 cams=3 period=199,85,175 latency=114,169,105 cutoff=1", false, 7733, 2250 },
        // a start found the mould open with ejector back given while
        // stopped, and a camera loss took that opening to the door; the
        // restart of the mould detection stayed behind and counted the next
        // opening's mould down before its ejector back
        { "random 6342: auto parts, a loss over a start's open mould, semi-automatic, free run",
            "mode=3 prod=1 semi=1 delays=1,2 skip=1 stopmold=1 cams=1 period=148 latency=24", false, 6342, 250 },
        // The end of the first detection's NG pulse cleared the NG outputs,
        // one of them a later step's cut output: it freed that step unjudged.
        { "random 7638: multi-detection, the NG pulse's end and a later step's cut output, free run",
            "mode=4 count=4 rows=0,1,2,2 inputs=0,1,2 cut=0,3,5 prod=1 delays=0,3,2,1 tsafe=1 noeject=1 tpulse=8 timeout=6 skip=3 esna=1 stopmold=1 cams=1 period=154 latency=66", false, 7638, 1000 },
        // Pre-cut set the clamp output where it is the mould NG's pulse: the
        // machine stopped on a pulse no NG had asked for.
        { "random 6264: standard, pre-cut with the clamp pulse on a mould NG, external trigger",
            "mode=0 prod=1 semi=0 delays=4,3 deb=1 tsafe=1 redetect=2 mncp=1 mpulse=3 precut=5 stopmold=1 cams=3 period=178,201,241 latency=71,184,194", true, 6264, 500 },
        // With the OK/NG pulses the opening set the first detection's cut
        // output, the ejector's, as a level: a rise the machine takes for
        // an OK pulse.
        { "random 7144: multi-detection, OK/NG pulses, free run",
            "mode=4 count=2 rows=0,1 inputs=0,1 cut=3,1 prod=1 delays=2,0 deb=3 mncp=1 mpulse=8 okng=1 esna=1 cams=2 period=149,43 latency=125,39 alarmcutejector=1", false, 7144, 2700 },
        // a camera loss over a start's open mould took it for a new opening
        // and forgot the station's signal the machine had given: the next
        // start judged the product and waited for a signal already given
        { "random 7255: two-colour, a loss over a start's open mould, free run",
            "mode=1 station=0 prod=1 delays=0,3,3,3 deb=3 tsafe=1 redetect=1 stopmold=1 cams=2 period=34,245 latency=182,156", false, 7255, 700 },
        // a snapshot's mould OK while skipping blocked the ejector for the
        // cut-off; the opening that came during a camera loss was not one
        // of the skipped, and no product judgement freed the ejector
        { "random 7333: auto parts, a snapshot's mould OK while skipping, external trigger",
            "mode=3 prod=1 semi=0 delays=0,1 skip=1 stopmold=1 openpulse=1 cams=1 period=70 latency=71 cutoff=1", true, 7333, 500 },
        // the first detection's NG pulse without alarm set and, at its end,
        // freed output 4, a later detection's cut output, unjudged
        { "random 6851: multi-detection, the NG pulse over a later detection's cut output, free run",
            "mode=4 count=4 rows=0,1,2,3 inputs=0,1,2,3 cut=4,5,0,5 prod=1 delays=3,0,0,1 deb=1 mncp=1 mpulse=4 noeject=1 tpulse=7 esna=1 openpulse=1 cams=1 period=235 latency=62", false, 6851, 200 },
        // A door opened and closed while the first detection of an opening
        // whose trigger was lost waited for its picture; its NG latched the
        // alarm, and the door's edge, looked at only then, silenced it.
        { "random 7856: multi-detection, a door behind a wait for pictures and the alarm it latched, external trigger",
            "mode=4 count=3 rows=0,0,1 inputs=0,1 cut=2,4 prod=1 delays=2,3,0 redetect=1 cams=1 period=155 latency=46", true, 7856, 1500 },
        // After a start, the door's judgement waited for a dead camera's
        // pictures; the pulsed opening behind it had dropped its input when
        // the separate detection signal was confirmed, which then held no
        // closing: the mould closed unjudged.
        { "random 6255: standard, separate detection signal behind the door's wait, external trigger",
            "mode=0 prod=1 semi=1 sep=1 delays=1,5 deb=2 tsafe=1 timeout=4 openpulse=1 cams=2 period=197,144 latency=120,143", true, 6255, 1200 },
        // A start with the mould open during a camera loss; after the return
        // the door joined the mould detection's countdown (its ejector
        // back), and the product the loss had cut off was never judged.
        { "random 9985: semi-automatic, separate detection signal, a door joining the mould detection after a loss",
            "mode=0 prod=1 semi=1 sep=1 delays=5,0 tsafe=1 stopmold=1 cams=2 period=96,51 latency=34,109", false, 9985, 300 },
        // A door joined the opening's countdown, a camera loss dropped it;
        // the next door, after the return, fell within the lock-out of the
        // dropped one: nothing judged what the loss left.
        { "random 9076: auto parts, a door within the lock-out of one a camera loss dropped, external trigger",
            "mode=3 prod=1 semi=0 delays=1,5 tsafe=1 timeout=6 cams=1 period=85 latency=166", true, 9076, 900 },
        // The first opening after a start was judged on pictures of its own;
        // its late trigger fired once the mould had closed, and that picture
        // started a cycle that waited for a picture of the closed mould: a
        // working camera declared lost.
        { "random 9032: standard, a late trigger's picture after the mould closed, external trigger",
            "mode=0 prod=0 semi=0 delays=3,4 tsafe=1 noeject=1 tpulse=3 precut=5 cams=1 period=85 latency=65 cutoff=1", true, 9032, 2700 },
        // An opening confirmed behind the door's judgement, then Stop and
        // ejector back; a camera loss while stopped took the confirmed
        // opening for a new rise and forgot the ejector back: the start
        // with the mould open never judged the mould.
        { "random 10199: auto parts, semi-automatic, a camera loss while stopped over a confirmed opening, free run",
            "mode=3 prod=1 semi=1 delays=5,0 deb=2 tsafe=1 noeject=1 tpulse=6 stopmold=1 cams=2 period=51,188 latency=117,104", false, 10199, 2000 },
        // A second separate detection signal rose while the mould
        // detection counted down; its debounce ended after the mould's OK,
        // which kept closing held for it, and the pulsed mould-open input
        // had dropped: the signal was taken for no opening's, and the
        // machine stood with closing held.
        { "random 30133: semi-automatic, separate detection signal confirmed after the mould's OK, external trigger",
            "mode=0 prod=1 semi=1 sep=1 delays=5,2 deb=3 cutontime=1 stopmold=1 openpulse=1 cams=1 period=211 latency=79", true, 30133, 1900 },
        // A snapshot's alarm latched at the right station as the left
        // station's signal came; the release judged the mould detection
        // that signal re-armed at the snapshot's station, the right one.
        { "random 30102: two-colour, a station's signal while a snapshot's alarm is latched, free run",
            "mode=1 station=3 prod=1 delays=3,0,3,3 deb=3 tsafe=1 skip=2 esna=1 cams=2 period=169,238 latency=65,122", false, 30102, 2300 },
        // While skipping, a snapshot's alarm latched at the right station;
        // the mould opened and the left station's signal came while latched.
        // The release judged the mould again at the snapshot's station.
        { "random 70156: two-colour, skipping, a station's signal while a snapshot's alarm is latched, free run",
            "mode=1 station=2 prod=1 delays=5,3,4,0 deb=1 skip=2 cams=2 period=208,101 latency=134,120", false, 70156, 150 },
        // Out of sequence, the mould opened and the last detection's input
        // rose while its judgement waited for pictures; its NG latched the
        // alarm and the input's debounce ended while latched. The release
        // counted the signal down and its confirmed rise started a cycle
        // after it: one signal judged twice.
        { "random 20933: multi-detection out of sequence, a step's input confirmed while latched, free run",
            "mode=4 count=4 rows=0,0,0,1 inputs=0,1 cut=2,1 notseq=1 prod=1 delays=2,2,1,3 deb=3 redetect=1 cams=1 period=117 latency=72", false, 20933, 3300 },
        // The last step's signal on input 4 came and went while a middle
        // step's alarm was latched; left waiting, its rise was debounced
        // only at the release, found gone, and the last step never came.
        { "random 9209: multi-detection, the last step's signal on input 4 while latched, free run",
            "mode=4 count=4 rows=0,1,2,3 inputs=0,1,2,3 cut=1,0,3,1 prod=0 delays=3,1,0,0 deb=2 tsafe=1 cams=1 period=60 latency=176", false, 9209, 1900 },
        // While skipping, a snapshot's alarm latched as the mould closed and
        // held closing; the release left it held for the next opening's
        // judgement, and the next opening was a skipped one.
        { "random 10050: multi-detection, the release of a snapshot's alarm while skipping, free run",
            "mode=4 count=2 rows=0,0 inputs=0 cut=1 prod=1 delays=0,0 deb=2 tsafe=1 timeout=10 skip=3 openpulse=1 cams=2 period=203,34 latency=87,187 alarmcutejector=1", false, 10050, 1800 },
        // A camera loss held closing over a mould its pulsed input no longer
        // showed open; the door the loss waited for came while a snapshot's
        // alarm was latched and only released it: nothing judged the mould.
        { "random 10871: multi-detection, the loss's door taken by a latched alarm, external trigger",
            "mode=4 count=3 rows=0,0,0 inputs=0 cut=1 prod=1 delays=0,1,1 deb=3 mncp=1 mpulse=5 skip=2 stopmold=1 openpulse=1 cams=2 period=130,67 latency=107,121 cutthimble=1", true, 10871, 2400 },
        // Out of sequence, a later step's input came again after a camera
        // loss and its cycle had the last detection owed: the door was
        // refused, and the opening's own detection the loss left was never
        // judged.
        { "random 10795: multi-detection out of sequence, the loss's door behind a later step's cycle, external trigger",
            "mode=4 count=4 rows=0,1,2,3 inputs=0,1,2,3 cut=4,3,3,4 notseq=1 prod=1 delays=0,2,0,0 cams=2 period=182,42 latency=99,107", true, 10795, 1800 },
        // Out of sequence, another step's input came right after the OK of
        // a group's first detection: its cycle started first, made the
        // group's judged detection owed again and dropped the group's next
        // detection on the same input, the last one: closing stayed held.
        { "random 20264: multi-detection out of sequence, another input before a group's next detection, external trigger",
            "mode=4 count=4 rows=0,1,2,2 inputs=0,1,2 cut=1,5,4 notseq=1 prod=1 delays=2,3,2,0 tsafe=1 cams=1 period=199 latency=175", true, 20264, 350 },
        // In sequence, the mould opened again while the last steps were
        // owed; the next step's signals of that opening came before its rise
        // was taken, which then forgot them: its sequence waited for a signal
        // already given.
        { "random 20432: multi-detection, the signals of an opening waiting behind the sequence, free run",
            "mode=4 count=4 rows=0,1,2,2 inputs=0,1,2 cut=5,2,4 prod=1 delays=1,2,1,1 cams=2 period=41,202 latency=101,110", false, 20432, 800 },
        // Out of sequence, a camera loss held closing over a mould its pulsed
        // input no longer showed open and left nothing else; a later step's
        // cycle owed the last detection on its own input, and the door that
        // would have the mould judged was refused.
        { "random 20716: multi-detection out of sequence, the loss's hold and a later step's cycle, free run",
            "mode=4 count=4 rows=0,1,1,2 inputs=0,1,2 cut=4,1,5 notseq=1 prod=0 delays=1,1,1,1 deb=1 cutontime=1 esna=1 stopmold=1 openpulse=1 cams=3 period=79,157,110 latency=188,37,70", false, 20716, 900 },
        // The other station opened, and ejector back came after it, behind
        // the countdown whose NG latched the alarm; after the release both
        // were taken in ascending order: ejector back found no cycle, and
        // the station's cycle held closing waiting for it.
        { "random 9111: turntable, semi-automatic, ejector back taken before the station's opening, free run",
            "mode=2 station=2 prod=0 semi=1 delays=2,1,1,1 deb=2 cams=2 period=74,205 latency=48,101", false, 9111, 1000 },
        // A product NG latched the alarm during the mould NG's clamp pulse;
        // its release kept closing held, the mould-open pulse having
        // dropped, though the mould stood open for the pulse.
        { "random 9349: turntable, clamp pulse, a product alarm over the mould NG's pulse, free run",
            "mode=2 station=0 prod=1 delays=5,1,5,2 mncp=1 mpulse=6 noeject=1 tpulse=2 openpulse=1 cams=3 period=228,150,156 latency=116,133,149 alarmcutejector=1", false, 9349, 1700 },
        // In sequence, the last step's signal waited behind the countdowns
        // while the mould closed and opened again; the machine gave it again
        // for the next opening before it was taken, and both rises were
        // taken as one: the next opening's last step was never judged.
        { "random 40466: multi-detection, a step's signal given again for the next opening while the first waited, free run",
            "mode=4 count=4 rows=0,1,1,2 inputs=0,1,2 cut=2,5,4 prod=1 delays=1,1,1,1 noeject=1 tpulse=8 stopmold=1 cams=2 period=116,209 latency=109,86 alarmcutclamp=1", false, 40466, 400 },
        // A camera lost the trigger of an opening; the machine, closing on
        // the OK/NG pulses, opened again, and the next opening's picture
        // came a few ms before the board reported that opening: the lost
        // opening was judged on it, and the next one declared the working
        // camera lost.
        { "random 40433: auto parts, a trigger lost and the next opening's picture before the board's report, external trigger",
            "mode=3 prod=1 semi=0 delays=3,3 okng=1 cams=1 period=187 latency=19 alarmcutclamp=1", true, 40433, 3100 },
        { "random 40432: auto parts, a trigger lost and the next opening's picture before the board's report, external trigger",
            "mode=3 prod=1 semi=0 delays=0,4 okng=1 esna=1 stopmold=1 openpulse=1 cams=3 period=207,202,206 latency=108,94,18", true, 40432, 3600 },
        // The same after the mould NG's pulse had ended: the product NG's
        // latch held closing, and its release kept it held.
        { "random 30003: turntable, clamp pulse, a product alarm after the mould NG's pulse, free run",
            "mode=2 station=0 prod=1 delays=5,1,1,5 deb=1 mncp=1 mpulse=4 skip=3 openpulse=1 cams=1 period=90 latency=41", false, 30003, 2800 },
        // In sequence, the mould opened while a step latched the alarm, a
        // step of the latched sequence still owed: the release went on with
        // that sequence and forgot the opening, its first detection's cut
        // output held for good.
        { "random 60117: multi-detection in sequence, an opening while a step latched, external trigger",
            "mode=4 count=4 rows=0,1,2,2 inputs=0,1,2 cut=3,2,1 prod=1 delays=3,3,2,1 noeject=1 tpulse=3 esna=1 openpulse=1 cams=2 period=212,77 latency=76,94", true, 60117, 3100 },
    };
    for (const Found& r : found)
        QTest::newRow(r.name) << QString::fromLatin1(r.settings) << r.external << r.seed << r.events;
    // Random configurations: each row draws every setting the cycle reads
    // from its seed (cyclewalk_model.h), a new one for every seed walked.
    for (int k = 1; k <= kRandomRows; ++k)
        QTest::newRow(qPrintable(QStringLiteral("random configuration %1").arg(k)))
            << QStringLiteral("random") << false << quint32(k) << kEvents;
    for (const Row& r : rows) {
        for (bool external : { false, true }) {
            const QString row = QStringLiteral("%1, %2").arg(
                QLatin1String(r.name), external ? "external trigger" : "free run");
            const int events = external ? r.triggerEvents : r.freeRunEvents;
            QTest::newRow(qPrintable(row))
                << QString::fromLatin1(r.settings) << external << (external ? r.triggerSeed : r.freeRunSeed)
                << (events > 0 ? events : kEvents);
        }
    }
}

void TestCycleWalk::walk()
{
    QFETCH(QString, settings);
    QFETCH(bool, external);
    QFETCH(quint32, seed);
    QFETCH(int, events);
    seed = quint32(EnvInt("MONITOR_CYCLE_WALK_SEED", int(seed)));
    events = EnvInt("MONITOR_CYCLE_WALK_EVENTS", events);
    // MONITOR_CYCLE_WALK_SEEDS walks that many seeds from the first and
    // reports every one that fails.
    const int seeds = EnvInt("MONITOR_CYCLE_WALK_SEEDS", 1);
    QStringList failed;
    QString first;
    const bool random = settings == QLatin1String("random");
    for (int k = 0; k < seeds; ++k) {
        QString walked = settings;
        bool walkedExternal = external;
        if (random) {
            const WalkConfig config = cyclewalk::RandomConfig(seed + quint32(k));
            walked = config.settings;
            walkedExternal = config.external;
        }
        const QString name = random ? QStringLiteral("%1 (\"%2\", %3)")
                                          .arg(QString::fromLatin1(QTest::currentDataTag()), walked,
                                              walkedExternal ? "external trigger" : "free run")
                                    : QString::fromLatin1(QTest::currentDataTag());
        Walk walk(name, walked, walkedExternal, seed + quint32(k), events);
        const QString failure = walk.Run();
        if (qEnvironmentVariableIsSet("MONITOR_CYCLE_WALK_HASH"))
            std::printf("%s: seed %u trace %016llx\n", QTest::currentDataTag(), seed + quint32(k),
                (unsigned long long)walk.TraceHash());
        if (failure.isEmpty())
            continue;
        std::printf("%s\n", qPrintable(failure));
        std::fflush(stdout);
        failed << QString::number(seed + quint32(k));
        if (first.isEmpty())
            first = failure.section(QLatin1Char('\n'), 0, 0);
    }
    if (seeds > 1)
        std::printf("%s: %lld of %d seeds failed%s%s\n", QTest::currentDataTag(), qint64(failed.size()),
            seeds, failed.isEmpty() ? "" : ": ", qPrintable(failed.join(QLatin1Char(' '))));
    // Faults the cycle still has, shown by these rows at their own seeds and
    // events (cyclewalk_known.h names each fault): the row is skipped
    // when it fails the check named (the failure's text); a row that fails
    // another check fails plainly (that is news), and one that passes is
    // reported, to leave this list.
    const auto known = KnownCycleFaults();
    const bool ownWalk = !qEnvironmentVariableIsSet("MONITOR_CYCLE_WALK_SEED")
        && !qEnvironmentVariableIsSet("MONITOR_CYCLE_WALK_EVENTS") && seeds == 1;
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    if (ownWalk && known.contains(tag)) {
        const KnownFault fault = known.value(tag);
        if (failed.isEmpty())
            std::printf("%s: passes; the cycle fault \"%s\" is mended here: the row leaves the known list\n",
                qPrintable(tag), fault.fault);
        else if (first.contains(QLatin1String(fault.check)))
            QSKIP(qPrintable(QStringLiteral("cycle fault: %1 (%2)").arg(QLatin1String(fault.fault), first)));
    }
    QVERIFY2(failed.isEmpty(), qPrintable(first));
}

void TestCycleWalk::repeats_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<bool>("external");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("events");
    // Walks with camera losses (reported and silent), the door's judgements
    // and snapshots, under both trigger modes.
    QTest::newRow("turntable, the door triggers detection, external trigger")
        << QStringLiteral("mode=2 station=3 tsafe=1 redetect=1 delays=5,1,5,1") << true << 20u << 850;
    QTest::newRow("standard with the product detection, external trigger")
        << QStringLiteral("delays=2,3") << true << 46254u << 400;
    QTest::newRow("multi-detection, the door triggers detection, free run")
        << QStringLiteral("mode=4 count=3 rows=0,0,0 inputs=0 cut=0 tsafe=1 delays=2,0,2") << false << 23u << 400;
    QTest::newRow("standard, skipping, free run") << QStringLiteral("skip=2 delays=2,3") << false << 3u << 400;
}

void TestCycleWalk::repeats()
{
    // A walk repeats itself exactly: the same events at the same times and
    // the same outcome, also when real time runs differently beside it (the
    // second walk dawdles). Else a seed would not tell what a failure was.
    QFETCH(QString, settings);
    QFETCH(bool, external);
    QFETCH(quint32, seed);
    QFETCH(int, events);
    const QString row = QString::fromLatin1(QTest::currentDataTag());
    QStringList traces[2];
    for (int k = 0; k < 2; ++k) {
        Walk walk(row, settings, external, seed, events);
        walk.KeepTrace();
        if (k == 1)
            walk.Dawdle();
        const QString failure = walk.Run();
        QVERIFY2(!failure.contains(QLatin1String(kEventLoopPass)), qPrintable(failure));
        traces[k] = walk.Trace();
    }
    for (int i = 0; i < qMax(traces[0].size(), traces[1].size()); ++i) {
        const QString a = traces[0].value(i, QStringLiteral("(the end)"));
        const QString b = traces[1].value(i, QStringLiteral("(the end)"));
        QVERIFY2(a == b,
            qPrintable(QStringLiteral("seed %1: the walks part at their event line %2:\n  first:  %3\n  second: %4")
                           .arg(seed)
                           .arg(i)
                           .arg(a, b)));
    }
}

MONITOR_TEST_MAIN(TestCycleWalk)
#include "tst_cyclewalk.moc"
