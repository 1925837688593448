#pragma once
// The main window: builds every component at start-up and runs the detection
// cycle. Its members are spread over the subsystems that own them; each
// subsystem keeps its part of the implementation in a .cpp of its own folder
// (app/ for the operation log and counters, inspection/ for the cycle, ...).

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QVector>
#include <QWidget>
#include <QColor>

#include "inspection/cycletimer.h"
#include "widgets/accesslevel.h"

#include <QList>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>

class CammerWidget;
class CycleCamera;
class ColorButton;
class DrawROIWidget;
class DrawUserWidget;
class EditCavitywidget;
class HardwareConfigurationWidget;
class HelpWidget;
class IOStatusWidget;
class IndexButton;
class QLineEdit;
class SaveFialImageThread;
class QTimer;
class WizardParaWidget;
class OtherNetWidget;

class ZuZeWizard;
class DetectPool;

// The main window, set by its constructor before anything nested runs.
extern ZuZeWizard* gpWin;

class ZuZeWizard : public QWidget {
    Q_OBJECT
public:
    explicit ZuZeWizard(QWidget* parent = nullptr);

    // Builds the bare object without the start-up, so that tests can drive
    // single members on a window whose parts they set up themselves.
    struct Bare {};
    explicit ZuZeWizard(Bare, QWidget* parent = nullptr);
    // On the panel the window lives until the machine goes down; tests end
    // it. The camera views stop their capture first, while the window they
    // report to is still whole.
    ~ZuZeWizard() override;

    // --- Operation log, daily archive and counters (app/) ---
public slots:
    // Appends one row (time of day, access-level text, remark) to table
    // RECORD of RECORD.db and mirrors it to the network link. Any thread may
    // call it; the row is written on the thread that owns "dbRecord", with
    // the time of the call.
    void InsertRecord(QString s);
    // Deletes today's rows; the archived days stay.
    void ClearRecord();
    // Closes the SN.db, PARAM.db and RECORD.db connections before a reboot.
    void FLushAll();
    // Starts a new day's RECORD.db when the date has changed, archiving the
    // old one under its day in "./RECORD".
    void SlotCheckDate();
    // Loads the counters of the eight camera slots from count.txt, after
    // finishing a result that was being saved when the program stopped.
    void CountRead();
    // Rewrites count.txt from the counters. Any thread may call it; it never
    // waits for a result that the result-image thread is saving.
    void CountWrite();
    // Rewrites saveImageCount.txt.
    void SaveCountWrite();

public:
    // The log's part of the start-up: makes "./RECORD", reads the record
    // date and the image counter, checks the date once and creates
    // timerCheckDate (60,000 ms, started by the caller).
    void InitRecord();

    QString recordDate;           // the day RECORD.db belongs to, "yyyy-MM-dd"
    QDir recordDir;               // "./RECORD", the archived days
    qint64 saveImageCount = 0;    // running number of saved result images
    QTimer* timerCheckDate = nullptr;
    // Two-station modes: 1 while the left mould's detections are current.
    // Set by the parameter loading.
    int leftStation = 1;

private:
    void insertRecordAt(const QDateTime& time, const QString& remark);
    bool startNewRecordDay(const QString& oldDay);

public:


    // --- Touch toolkit: text entry, access level, backlight (widgets/) ---
    // The line edit that has the focus, or null; the on-screen keyboards type
    // only into it.
    QLineEdit* focusEdit = nullptr;
    // The login level of the panel, granted by the shared password box.
    AccessLevel accessLevel = AccessUnlogged;
    // 1 while the backlight is off.
    int isLCDOff = 0;
    // Switches the backlight off after the screen-off time; made by start-up.
    QTimer* timerLCD = nullptr;


    // --- Start-up (inspection/) ---
public:
    // Touch held for three seconds on a panel without cameras (TSClibrate),
    // automatic logout (TimerLogout); both restarted by the touch filter.
    QTimer* timerTouchHold = nullptr;
    QTimer* timerLogout = nullptr;
    // 1 once a three-second touch has armed the touch calibration.
    int isCalibrateArmed = 0;
    // Entry i is the opaque grey i: shows 8-bit grey images.
    QVector<QRgb> grayColorTable;
    // The result-image recorder thread.
    SaveFialImageThread* saveFailThread = nullptr;

    // The connections "dbIn", "dbRecord" and "dbT" and their query objects.
    QSqlDatabase dbIn;
    QSqlDatabase dbRecord;
    QSqlDatabase dbT;
    QSqlQuery paramQuery;
    QSqlQuery snQuery;


public slots:
    // Touch held three seconds without a camera family: arms the calibration.
    void TSClibrate();
    // Automatic logout.
    void TimerLogout();
    // Screen-off time passed: the backlight goes off.
    void TimerLCD();

private:
    // CreateCameraSlots, or what a test puts in its place.
    void buildCameraSlots();
    // Points the main screen's links at this window's cycle and camera views.
    void linkMainScreen();
    // Points the cycle's links at this window's screens, the shared boxes
    // and the camera-loss handling.
    void linkCycle();
    // Points the network link's report sources at this window.
    void linkNetwork();
public:
    // The link entries the start-up left empty, by table and name; the
    // constructor logs them, and a test of the real start-up wants none.
    static QStringList UnsetLinks();
    // Copies the run state, cycle time and release state for readers on
    // other threads (the link's reports on the result-image thread); each
    // pass of the cycle calls it.
    void PublishLinkState();
    std::atomic<int> linkRunState_ { 1 };
    std::atomic<int> linkCycleTenths_ { 0 };
    std::atomic<int> linkReleaseState_ { 0 };

private:
    void runUpdateScript();
    void openDatabases();
    void askAboutCameras();
    void makeFolders();
    // --- Detection cycle (inspection/) ---
public:
    // The cycle's part of the start-up: creates its timers and sets the
    // start-up values. The constructor calls it after the cameras, the I/O
    // port and the result-image slots exist, before StartDetect() and the
    // first timerRun->start(5).
    void InitCycle();
    // The open cameras, slot c at index c; the constructor fills it.
    QList<CycleCamera*> cycleCameras;
    int CycleCameraCount() const { return int(cycleCameras.size()); }

    // One pass of the cycle; re-arms timerRun.
    void Run();
    void CheckInput(int input);
    void TimerCheckInput(int input);
    // One 100 ms tick of detection slot's countdown, or the detection.
    void TimerUp(int slot);
    void TimerShow();
    void StartDetect();
    void StopDetect();
    void SetStopDetect();
    void ResetRun();
    void SlotFPS();
    void InCheck();
    void SlotTImerSafeDoor();
    // Verdicts.
    void RunAlgorithm(int camera, int slot);
    // RunAlgorithm for each camera of the list, in that order: the motion
    // corrections and detections run at once on the detection pool, each
    // camera on its own buffers, and everything else (outputs, records,
    // reports) follows in camera order after all are done, exactly as one
    // camera after the other would leave it.
    void RunAlgorithms(const QList<int>& cameras, int slot);
    // Threads that run the detections of one pass: 1 runs them one after
    // the other on the GUI thread. Starts at one per camera slot (8).
    int detectionThreads = 8;
    void CheckNG();
    // Draws the result pictures of the last verdict and hands them to the
    // recorder, if they are still owed. CheckNG leaves them until the pass's
    // outputs have gone to the board (the machine does not wait for a
    // picture); whatever changes what they show (a detection, a cycle or a
    // snapshot that starts, the alarm's re-detection, a camera loss) draws
    // them first.
    void DrawOwedPictures();
    void ReCheck();
    void BackTrain();
    void CheckArea(bool);
    void OutTimerOutNG();
    void OutTimerNotAllowClose();
    void OutTimerNotAllowThimble();
    void OutTimerSysFunc4Output();
    // The re-detection of a latched alarm as the ROI panel's re-detect
    // command runs it, without the editor's part: re-runs detection curDetect
    // on the cameras whose alarm is not handled and judges it.
    void RedetectLatched();
    // The alarm review's re-detection takes pictures taken after its
    // request: true when they are there (the re-detection runs now); false
    // when the cycle waits for them and presses the re-detect command again
    // once they are in.
    bool LatchedPicturesReady();
    // Fires every cycle timer whose time has come (each pass does).
    void FireDueCycleTimers();
    // A judgement is under way: a countdown, a wait for pictures (a
    // detection's, the re-checks', the release's, the snapshot's), a
    // re-check or a snapshot asked for.
    bool JudgementUnderWay() const;

    // What a camera loss leaves to judge, from the loss until the last
    // detection it left is judged (the cameras' return lies in between):
    // the loss (DropDetections, DropLossEdges; the hold also CameraCheck and
    // a wait for pictures that ends without them, PicturesFor) fills it,
    // the door takes its queue from it (DoorRedetect, NextDoorJudgement, a
    // latch puts a door judgement back, a release goes on with it) and
    // each judgement of a slot settles its part (JudgedForLoss); a new
    // opening (StartCycle), Start, the internal restarts (ResumeDetect) and
    // Stop replace it whole.
    struct LossState {
        // Closing is held for the loss (it came while detection ran). The
        // machine may close again only after the mould was judged on new
        // pictures: by the next cycle, by the safety door's re-detection,
        // which runs for it whether or not the door is set to trigger
        // detection, or, where the loss cut off no judgement, by the mould
        // detection the return starts.
        bool holdsClamp = false;
        // Detection slots the loss left unjudged (bit s).
        int pending = 0;
        // The slots the safety door still judges, one after the other.
        int doorQueue = 0;
    };
    LossState loss_;

    int runState = 1; // 1 detecting, 2 resampling, 3 stopped
    int viewState = 0; // 0 monitoring, 1 result shown, 2 alarm latched, 3 editing
    int countdownState = 3; // 1 counting, 2 detected, 3 waiting
    int imageState[8][8] = {}; // [camera][detection]
    int curDetect = 0;
    int shownDetect = 0;
    int pendingCams[8] = {}; // per slot, bit c: camera c still to run
    int reCheckLeft[8] = {};
    // The re-checks of an NG (mold_redetect_times; how many are left is
    // the opening's, reCheckLeft): from the NG with re-checks left, which
    // fills it afresh (CheckNG), to the re-checked detection's OK (CheckNG),
    // the latch (LatchAlarm), Start and the internal restarts (ResumeDetect)
    // and Stop, which replace it whole.
    struct RecheckState {
        bool active = false;
        // The detection the re-checks judge again.
        int detect = 1;
    };
    RecheckState reCheck_;
    float delayLeft[8] = {}; // seconds, shown by the views
    bool inputConfirmed[8] = {};
    int simTrigInput = -1;
    int nextTrigInput = -1;
    int resetDelayDet = -1;
    int manualReq = 2; // gDNum: none
    bool manualSnap = false;
    int doorRedetect = 0;
    int detectMethod = 0; // DetectMethod
    bool ngOutputs[4] = {};
    qint64 cycleStartMs = 0; // monotonic time of the last cycle start
    int cycleInterval = 0; // tenths of a second between the last two starts
    // The machine's cycle as the wait for its pictures reads it: between
    // the last two openings, never shortened by a snapshot or the separate
    // detection signal's cycle.
    qint64 lastOpeningMs_ = 0;
    qint64 openingIntervalMs_ = 0;
    bool noInputWarning = false;
    bool skipActive = false;
    int skipCount = 0;
    qint64 frameCount[8] = {};
    qint64 lastFrameCount[8] = {};
    int fps[8] = {};
    int staleSeconds[8] = {};
    bool alarmByManual = false;
    bool lastResultNG = false;
    qint64 alarmTimeMs = 0; // monotonic time of the last latching NG
    bool saveTestImages = false;
    bool gisReTrain = false;
    bool gisReShape = false;
    // Multi-detection mode.
    int multiDetIdx = 1;
    int pendingCutOut = -1;
    bool pendingCut = false;

    QTimer* timerRun = nullptr;
    CycleTimer* timerCheckInput[8] = {};
    CycleTimer* timerUp[8] = {};
    CycleTimer* timerShow = nullptr;
    CycleTimer* timerInCheck = nullptr;
    CycleTimer* timerSafeDoor = nullptr;
    CycleTimer* timerFPS = nullptr;
    CycleTimer* timerOutNG = nullptr;
    CycleTimer* timerNotAllowClose = nullptr;
    CycleTimer* timerNotAllowThimble = nullptr;
    CycleTimer* timerSysFunc4Output = nullptr;

private:
    // The result pictures CheckNG owes (DrawOwedPictures); empty when none.
    std::function<void()> owedPictures_;
    // Run's parts.
    bool RunInputs();
    // The safety door's re-detection: the mould detection runs at once, at
    // most once in 2 s.
    void DoorRedetect();
    // The door's next judgement of loss_.doorQueue (lowest slot first).
    void NextDoorJudgement();
    // A detection's delay is counting.
    bool DelayRuns() const;
    bool StartsCycle(int pos) const;
    // Input pos starts the separate detection signal's cycle: the mould
    // detection's within the same opening, not a new opening.
    bool MouldOnlyCycle(int pos) const;
    void StartCycle(int pos);
    // started: this input started the cycle.
    bool TriggerDetections(int pos, bool started);
    // Takes the operator's request of a snapshot (manualReq).
    void ManualSnapshot();
    void LatchedAlarmInputs();
    void StoppedInputs();
    // Keeps laterSinceOpening_ and riseMs_ with the edges of the inputs.
    void NoteEdge(int input, bool edge);
    // Takes the rises of inputs 0 to inputs - 1 that wait to be looked at,
    // and drops them.
    void DropWaitingEdges(int inputs);
    void TakeFrames(bool delivered[8]);
    // Frame intake outside a pass, before a cycle timer fires on its own.
    void IntakeFrames();
    // Which picture a judgement judges (docs/architecture.md, "Which picture
    // each judgement judges"). Opening: a detection triggered by the mould
    // opening (input 0, or the pictures that stand for it); Later: one
    // triggered by a later input (a re-arm, a separate detection signal, a
    // second station, a later detection of the multi-detection mode).
    enum class Judgement { Opening, Later, Recheck, Door, Latched, Snapshot };
    // The wait of one judgement for its pictures: one per detection slot,
    // one for the re-checks, one for the latched alarm's release.
    struct PictureWant {
        bool active = false;
        Judgement kind = Judgement::Opening;
        qint64 sinceMs = 0; // a picture delivered at or after this
        qint64 deadlineMs = 0; // none by then: the camera counts as lost
        bool freeRun = false; // triggered cameras run free for it
        // An opening's judgement whose cameras ran free since the opening
        // (the machine's trigger may have found them running free, or a
        // side judgement's frames replaced its picture) takes a picture of
        // its own, the cameras running free, from sinceMs on.
        bool ownPicture = false;
        // When the wait began, and a door turned it to pictures taken after
        // the door (keeping its deadline).
        qint64 startedMs = 0;
        bool turned = false;
    };
    static constexpr int kRecheckWant = 8;
    static constexpr int kLatchedWant = 9;
    static constexpr int kSnapshotWant = 10;
    static constexpr int kWants = 11;
    // The rule, in one place: true when every camera has the picture
    // judgement `kind` judges (started on the first call, for pictures
    // delivered from sinceMs on). A judgement whose picture the machine's
    // trigger does not bring has triggered cameras run free for it; a camera
    // that brings none in time counts as lost. Ending the wait (here, or by
    // EndWant) puts the cameras back on their trigger.
    bool PicturesFor(int want, Judgement kind, qint64 sinceMs);
    // Judges detection slot s at once, without delay, on pictures delivered
    // from now on.
    void JudgeNow(int s, Judgement kind);
    // The machine's trigger brings the picture of this judgement.
    bool MachineBrings(Judgement kind) const;
    bool PictureFits(const CycleCamera* cam, const PictureWant& w) const;
    // The camera ran free at some moment since the mould was last seen
    // closed: the machine's trigger of this opening is not to be counted on.
    bool RanFreeSinceOpening(const CycleCamera* cam) const;
    void EndWant(int want);
    void EndWants();
    // Notes a judgement: when it came, and when its newest frame was taken.
    void NoteJudgement();
    // How long a judgement waits for its pictures before a camera counts as
    // lost: for the machine's trigger half the last cycle (1 to 10 s), else
    // three frame times (at least 1 s).
    qint64 FreshWaitMs(bool machine) const;
    // The mould-open input as the board reports it now; InputsKnown: the
    // board has reported its inputs at all.
    bool MouldOpenNow() const;
    bool InputsKnown() const;
    // StartDetect without the judgement of a mould found open (a cleared
    // alarm, the end of resampling); holdOutput (0-8) stays active through
    // the reset.
    void ResumeDetect(int holdOutput = -1);
    // What a detection start holds while the mould it found open is judged:
    // closing (the last detection's cut output in the multi-detection
    // mode), or nothing where the verdicts only pulse the clamp.
    bool StartJudgesOpening() const;
    int StartHold() const;
    // The opening a detection start finds is judged at once: every detection
    // of the opening, the mould detection too where the machine has given
    // its later signal (ejector back) already.
    void TakeStartOpening();
    // A start before the board reported its inputs holds closing; once it
    // has, the mould found open is judged, one found closed freed.
    void DecideStart();
    // A camera loss ends the cycle's detections: none waits for the cameras.
    void DropDetections();
    // While a camera is lost: the inputs that rose are dropped (the loss's
    // door answers only a door opened after it); a mould that opened
    // meanwhile owes every detection of its opening to the door.
    void DropLossEdges();
    // The opening's input (and the turntable's other station, the separate
    // detection signal's cycle) holds closing, and what its mode holds, in
    // the pass it is seen, whatever judgement is under way; its cycle starts
    // once the inputs are looked at again.
    void HoldWaitingOpening();
    // Input pos starts a cycle that holds as an opening does: input 0, the
    // turntable's other station, the separate detection signal.
    bool OpeningInput(int pos) const;
    // A rise of input pos belongs to an opening under way: the mould-open
    // input is high, or the opening owes the detection pos triggers (or pos
    // needs none: the opening itself, the door, the turntable's stations,
    // the multi-detection mode's steps).
    bool SignalOfOpening(int pos) const;
    // An opening was seen at input pos (its input, or the open mould a
    // start found) and its cycle has not started yet.
    bool OpeningWaitsAt(int pos) const;
    bool OpeningWaits() const;
    // An opening waits, or its rise is under its debounce (or waits to be
    // debounced): no verdict frees what its cycle will hold (slot 0: the
    // ejector, which the separate detection signal's cycle does not hold;
    // otherwise closing).
    bool OpeningComing(int slot = -1) const;
    // Starts the debounce of an opening's rise, or of a later signal's, as
    // it is seen, whatever judgement keeps the inputs from being looked at.
    void DebounceWaitingRises();
    // The outputs the cycle started by input pos holds (StartCycle's).
    void HoldOutputsOf(int pos, bool product);
    // The operator's snapshot: its own wait and its own picture; it takes
    // nothing an opening needs (its pending cameras, countdowns, sequence
    // place, re-checks, triggered pictures) and frees nothing an opening
    // still owes.
    void JudgeSnapshot();
    // After a side judgement: the opening's pending cameras as they were
    // before it, and a re-check its alarm stopped owed again (LatchAlarm
    // notes it with the countdowns it stopped).
    void RestorePendingAfterSide(const int (&before)[8]);
    // Detection slots an opening (or a loss, or the re-checks) still owes a
    // judgement of.
    int OwedSlots() const;
    // A verdict of slot may free its outputs: no side judgement (snapshot,
    // release of a snapshot's alarm) frees what an opening still owes.
    bool MayFree(int slot, bool waitForOpening = true) const;
    // With the separate detection signal the opening's product detection
    // holds only the ejector and the mould detection's cycle closing: an
    // opening whose product detection is still to be judged (pending,
    // counting, left by a loss or a latch, waiting, or come while the alarm
    // was latched) keeps closing held whatever else is judged OK.
    bool SeparateProductOwed() const;
    // Slot was judged: what a camera loss left of it is judged too, and the
    // loss's hold on closing ends with the last of it.
    void JudgedForLoss(int slot);
    // The cameras are back from a loss that cut off no judgement (the
    // opening was judged in full before it): the mould detection is judged
    // again, on pictures taken after the return, and its OK ends the loss's
    // hold on closing.
    void JudgeAfterReturn();
    // Cameras that ran free for a judgement wait for the machine's trigger
    // again.
    void RestoreTriggers();
    // Starts detection slot s's countdown of w tenths; with no delay (w 0)
    // the detection runs at once. kind: the judgement the detection is.
    void StartDelay(int s, int w, Judgement kind);
    // The judgement of a detection triggered by input pos.
    static Judgement KindOfInput(int pos);
    // A snapshot latched the alarm: the detection's cut output, or the
    // clamp or ejector, is held; the release goes on at the opening's
    // station.
    void SnapshotLatched(int d, int station);
    // How long before the board reports the mould opening the machine's
    // trigger may have brought the opening's pictures (the I/O thread's poll
    // and the board's answer).
    static constexpr qint64 kOpeningLagMs = 200;
    // Input pos triggers a detection or starts a cycle in this mode.
    bool DetectionInput(int pos) const;
    // RunAlgorithm's steps before and after the camera's detection; the
    // first returns the detection number, or -1 when nothing is to detect.
    int PrepareAlgorithm(CycleCamera* cam, int slot);
    void FinishAlgorithm(CycleCamera* cam, int det);
    CycleCamera* CameraOfSlot(int camera) const;
    void WriteAlarmRecord(bool withManualPrefix);
    int SlotOf(int detection) const;
    int MouldSlot() const;
    // The turntable's station whose mould stands open: the one station a
    // single-station setting uses, else input 0's level (1 the left).
    int OpenStation() const;
    bool NoRecheckLeft(int slot) const;
    void LatchAlarm();
    void ClearAlarm(int slot);
    // After the release of an alarm the cycle goes on with the detections
    // still to come.
    void ContinueAfterRelease();
    // The signal that triggers detection input `in` has come since the
    // mould opened.
    bool SignalGiven(int in) const;
    // A rise of input pos still counts: the opening it signals in is under
    // way (the mould stands open, or the opening still owes the detection
    // the input triggers: the mould-open input may be a pulse), or the
    // input needs none (the opening itself, the door, the turntable's
    // stations, the multi-detection mode's steps).
    bool MouldOpenFor(int pos) const;
    // Multi-detection mode.
    bool MultiStartsCycle(int pos) const;
    bool OpeningAwaitsSequence(int pos) const;
    bool MultiTrigger(int pos, bool started);
    void MultiSetCuts(int from);
    void MultiOk();
    void MultiNextInput();
    bool MultiStepOwed(int except) const;
    int MultiGroup(int d) const;
    int MultiCutMode(int d) const;
    int CutOutput(int d) const;
    // The output is the cut output of a used detection (multi-detection mode).
    bool MultiCutOutput(int out) const;

    int passCount_ = 0; // tR: passes since start-up or the last camera restart
    int trigImages_ = 0; // cTrigImage
    // External trigger: the opening under way as its input 0 (or the
    // pictures that stand for it) was taken (RunInputs fills it afresh),
    // until the mould-open input, seen high since, falls again or the board
    // has not reported the opening within kOpeningLagMs of the pictures'
    // cycle (RunInputs); Start and Stop replace it whole.
    struct PicturesOpening {
        // The cameras' pictures started the opening's cycle, at sinceMs.
        bool started = false;
        qint64 sinceMs = 0;
        // The mould-open input has been seen high since: it falling again
        // ends that opening.
        bool seenOpen = false;
    };
    PicturesOpening picturesOpening_;
    // External trigger: the machine's pictures taken up to this time belong
    // to an opening whose own input was taken (its cycle started, or it was
    // skipped); one that comes late stands for no new opening.
    qint64 trigFloorMs_ = -1;
    int lastDelay_ = 0; // tenths
    int delayTenths_[8] = {};
    int heartbeat_ = 0;
    int rawImageIndex_ = 0;
    bool framesCopiedThisPass_ = true;
    int deliveredOutsidePass_ = 0; // bit c: camera c's frame came in by a timer's intake
    qint64 delayEndMs_[8] = {}; // monotonic end of each slot's delay
    bool awaitingFrames_[8] = {}; // the delay ended; a camera has no fresh picture yet
    // Per detection slot: the judgement it is, and from when its pictures
    // count (the end of its delay, or just after the door's or snapshot's
    // request).
    Judgement slotKind_[8] = {};
    qint64 slotSinceMs_[8] = {};
    PictureWant want_[kWants];
    // Per camera: when the camera took the frame in its working buffer.
    qint64 frameShotMs_[8] = {};
    // The last judgement, and the time from which a machine-triggered
    // picture belongs to the current opening (opening_.floorMs): after the
    // newest picture the last judgement before it started judged, and not
    // long before the mould was last seen closed (the board reports the
    // opening a little after the trigger).
    qint64 lastJudgedMs_ = -1;
    // The newest frame the last judgement judged was taken then.
    qint64 lastJudgedShotMs_ = -1;
    qint64 closedSeenMs_ = 0;
    // The pass that first saw the mould closed after it was last seen open:
    // a picture the machine took before it is of an opening that was seen.
    qint64 closingSeenMs_ = 0;
    bool openSeen_ = false;
    // What the run carries from one pass to a later one, from Start to
    // Stop: Start (StartDetect) fills it afresh and Stop (StopDetect)
    // replaces it whole.
    struct RunState {
        // A detection start waits for the board's first report of the
        // inputs (StartDetect until DecideStart).
        bool startUndecided = false;
        // Until the first cycle after a detection start, a camera's return
        // from a loss (FinishCameraRestart) or a release that judges a mould
        // opened while latched (ContinueAfterRelease), the next opening's
        // pictures are taken with the cameras running free: the machine's
        // trigger of an opening under way came before the start, or while a
        // camera was out (StartCycle takes it into opening_).
        bool freeUntilCycle = false;
        // The countdowns (bit s) a release (ContinueAfterRelease), or a
        // start with the mould open (TakeStartOpening), starts again once no
        // delay counts (RunInputs takes them).
        int releaseRestarts = 0;
        // External trigger: the opening skipped last was taken by its input
        // and its pictures have not come yet (a late trigger): when they
        // come they are that opening's, no opening of their own (RunInputs).
        bool skippedOwesPictures = false;
    };
    RunState run_;
    // The machine's pictures of the opening under way, from its cycle's
    // start (StartCycle fills it afresh; the separate detection signal's
    // cycle is the same opening's and keeps it) to the next opening's.
    struct OpeningPictures {
        // A machine-triggered picture belongs to the opening from floorMs
        // on: after the last judgement before it started, and not long
        // before the mould was last seen closed (the board reports the
        // opening a little after the trigger).
        qint64 floorMs = 0;
        // A change of trigger mode since modeFloorMs: the camera ran free
        // since the opening's trigger.
        qint64 modeFloorMs = 0;
        // The opening's pictures are taken with the cameras running free
        // (run_.freeUntilCycle was set when it started).
        bool freeRun = false;
        // The mould of the opening whose input started the cycle, by the
        // board's word: 0 not seen open yet, 1 seen open, 2 seen closed
        // after that, 3 open again (the next opening), 4 a wait for this
        // opening's picture has seen that, 5 one ended there (a camera
        // missed the trigger); -1 for a cycle another input started.
        int mouldSinceStart = -1;
        // Seen open again: the opening's pictures were taken before the
        // mould was first seen closed (the machine triggers the next
        // opening once it has closed), or before it was last seen closed
        // less the board's lag (a mould-open pulse falls while the mould
        // stands open), the next opening's after.
        qint64 closedMs = 0;
        qint64 beforeMs = std::numeric_limits<qint64>::max();
        // The cameras (bit per slot) that brought the machine's picture of
        // this opening.
        int brought = 0;
        // Seen open again then (the pass that saw it): a picture taken
        // since the mould was first seen closed and before that, less than
        // the board's lag before, may be a late trigger's of this opening
        // or the next opening's. The cameras (bit per slot) that brought
        // only such a picture: a later one shows it was this opening's.
        qint64 againMs = std::numeric_limits<qint64>::max();
        int unsure = 0;
        // A mould NG of this opening gave the clamp pulse: the machine
        // stops on the pulse, so the mould has stood open since, whatever a
        // mould-open pulse does.
        bool mouldPulsed = false;
    };
    OpeningPictures opening_;
    // The inputs that rose since the mould last opened (bit i: input i).
    int laterSinceOpening_ = 0;
    // The multi-detection mode's inputs that rose while the mould's new
    // opening waited to be taken (behind the sequence before it): that
    // opening's once it is taken.
    int laterBehindOpening_ = 0;
    // When each input's last rise was seen (the pass that took it).
    qint64 riseMs_[8] = {};
    // Later signals (bit i: input i) whose rise held as an opening's while
    // it waited: taken, they count as that opening's.
    int heldRises_ = 0;
    // Out of sequence: the last detection was judged OK while another step
    // of the opening was still owed; closing goes free with that one's OK.
    // A new opening, Start and Stop clear it.
    bool clampAwaitsSteps_ = false;
    // What a latched alarm keeps from the latch to its release. The latch
    // (LatchAlarm, with SnapshotLatched for a snapshot's) fills it afresh;
    // the release (ContinueAfterRelease, ClearAlarm), Start and Stop
    // replace it whole.
    struct LatchState {
        // The countdowns (bit s) the latch stopped: the release starts them
        // again.
        int stopped = 0;
        // The latch stopped the mould detection's countdown.
        bool mouldStopped = false;
        // Latched by the operator's snapshot: its release is a side
        // judgement too. The turntable's snapshot judges the station open at
        // the time; the opening under way goes on at its own station once
        // the release has judged the snapshot's detection.
        bool bySnapshot = false;
        int station = 1;
        // The latch holds closing (the alarm output on implies it); it was
        // free before: the release frees it again.
        bool heldClamp = false;
        // It took over a clamp pulse under way, or came after the opening's
        // pulse had ended: the mould stood open for the pulse, which frees
        // closing by its time whatever the mould-open input does (a pulse
        // of its own).
        bool heldPulse = false;
        // The mould opened while the alarm was latched (its rise, its
        // confirmed debounce, or one that waited when the alarm latched).
        bool openedWhile = false;
        // The turntable: the other station (input 3) opened while the alarm
        // was latched, or its rise waited when it latched.
        bool otherStationWhile = false;
    };
    LatchState latch_;
    // Outputs (bit 0 the ejector, bit 1 closing) a verdict left held for
    // an opening under its debounce: a debounce that finds no opening
    // frees them (CheckInput).
    int freeAfterDebounce_ = 0;
    // The side judgements asked for, each judged beside the opening with a
    // wait of its own, from its request to its verdict; one may wait while
    // another is judged. Each one's own end clears its part; a camera loss
    // (DropDetections), a latch and Stop (SetStopDetect) and Start replace
    // the whole.
    struct SideJudgements {
        // The operator's snapshot asked for (detection number, -1 none) and
        // from when its pictures count: ManualSnapshot to JudgeSnapshot.
        int snapshotDetect = -1;
        qint64 snapshotSinceMs = 0;
        // The safety door's re-detection of the mould on its own (no
        // countdown of it under way, no loss's queue) is a side judgement:
        // DoorRedetect to its verdict (TimerUp).
        bool doorStandalone = false;
        // The latched alarm's release waits for its pictures (the door or
        // the ejector back, LatchedAlarmInputs, or the review's command,
        // LatchedPicturesReady, until they are in; its wait ends with the
        // waits, EndWants, and with the release, ClearAlarm); they are there
        // while the cycle presses the re-detect command.
        bool latchedRedetect = false;
        bool latchedPicturesReady = false;
    };
    SideJudgements side_;
    // One side judgement's verdict (the snapshot's, JudgeSnapshot; the door's
    // on its own, TimerUp; the release of a snapshot's alarm,
    // RedetectLatched): it is being judged, and the slots an opening owed
    // before it (its verdict frees none of them). Filled at the verdict's
    // start, replaced whole at its end.
    struct SideVerdict {
        bool judging = false;
        int owed = 0;
    };
    SideVerdict sideVerdict_;
    // The operator stopped detection: nothing changes an output or starts
    // a judgement until the operator starts it again (a latched alarm also
    // stops detection, runState 3, but its release goes on).
    bool stoppedByOperator_ = false;
    int fpsSeen_[8] = {}; // per camera: its last frame speed above 0
    DetectPool* detectPool_ = nullptr; // deleted with the window
    int lostLinkState_ = 0; // 1 loss shown, 2 reconnection shown

public:


    // --- Operator commands, layout and zoom (inspection/) ---
public slots:
    // The side menu's commands. Each does nothing while a screen covers the
    // main screen; the ones that change production ask for the login and a
    // confirmation first, and a refusal changes nothing.
    void SlotStartStop();
    void SlotReTrain();
    void SlotStartSkipDetect();
    void SlotSystemPara();
    void SlotAdjustArea();
    void SlotManualTrig0();
    void SlotManualTrig1();
    void SlotMuliManualTrig();
    // A manual snapshot of detection d in the cycle's next pass.
    void SlotManualTrig(int detection);
    // Resampling once the operator has agreed: detection runs (started when
    // stopped), the results are cleared, every template but the first is
    // deleted, the enabled detections of every camera take new templates
    // with their ignore points cleared, and the record "Resampling template"
    // is written; the serial numbers are stored through
    // gStartupHooks.saveSN when it is set.
    void StartResampling();

    // Lays the camera views out for numCamera and curCamera: the grid of all
    // cameras or one camera on the whole screen; resets the zoom.
    void ChangeCammer();
    // Back from an enlarged camera to the grid.
    void SlotReturn();
    // The zoom and pan buttons.
    void MEnlargeScale();
    void MRecovery();
    void MReductionScale();
    void SlotMoveT();
    void SlotMoveB();
    void SlotMoveL();
    void SlotMoveR();
    // timerZoomHide: collapses the expanded zoom buttons.
    void MTimerScale();
    // timerDrawHint: stops itself and repaints.
    void SlotDrawHint();
    // Side-menu buttons that open screens.
    void SlotHelp();
    void SlotShowStatisticsWidget();
    void SlotAccount();

public:
    // Zoom in (delta > 0, x 1.2 up to 32), out (delta < 0, / 1.2 down to 1)
    // or back to 1 (delta 0) about the zoom centre.
    void MScale(int delta);
    // Pans the zoomed image by (dx, dy) x zoomScale view pixels.
    void SlotMove(int dx, int dy);
    // 0 zoom buttons hidden, 1 only zoom-in, 2 all seven.
    void MShowHide(int mode);
    // The access level for an action that needs a login, asking for the
    // password when nobody is logged in; 0 when refused. With password
    // protection off: 2 without asking.
    int CheckPassword();
    // 1 when the master password is given (or was), else 0.
    int CheckRoot();

    // Start-up steps of the main screen: the I/O status panel and the side
    // menu; the zoom buttons and their timers.
    void CreateMainScreen();
    void CreateZoomButtons();
    // The camera a command works on: curCamera, or camera 0 while the grid
    // is shown.
    int CommandCamera() const;

    // The camera slot shown enlarged, or numCamera while the grid is shown.
    int curCamera = 0;
    // Image pixels to view pixels of one cell, and screen to cell.
    float scaleImageW = 1.0f;
    float scaleImageH = 1.0f;
    float scaleShowW = 1.0f;
    float scaleShowH = 1.0f;
    // Translation (view pixels) and magnification of the enlarged image.
    double zoomOffsetX = 0.0;
    double zoomOffsetY = 0.0;
    double zoomScale = 1.0;
    // 0 zoom buttons hidden, 1 only zoom-in shown, 2 all seven shown.
    int zoomMode = 0;
    // The point zooming keeps in place, in view pixels; set by the camera
    // view when it is touched.
    int zoomCentreX = 0;
    int zoomCentreY = 0;
    // EnlargeScale, Origin, ReductionScale, MoveUp, MoveDown, MoveLeft,
    // MoveRight, from top to bottom.
    ColorButton* zoomButtons[7] = {};
    QTimer* timerZoomHide = nullptr;
    QTimer* timerDrawHint = nullptr;
    IndexButton* indexButton = nullptr;
    IOStatusWidget* ioStatusWidget = nullptr;

protected:
    // A press on the main window hides the on-screen keyboards.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Takes the focus, so that an edit that had it finishes its entry.
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool screensCover(bool withSetB) const;
    void startDetectManually();
    void reportRunState();
    void loadDemoFrame();
    int snapshotPicture = 0;

public:


    // --- Digital I/O (inspection/) ---


    // --- Camera acquisition (camera/) ---
public:
    // The start-up step for the cameras: numCamera = 0, then for each slot 0
    // to 7 clears its noFrameSeconds and creates its CammerWidget, which
    // opens the camera bound to the slot and counts it in numCamera.
    void CreateCameraSlots();
    // Handles a loss noticed on a slot, whatever the camera family (a camera
    // that brought no picture in time is lost, listed or not): counts it,
    // records it, blocks clamping, tells the operator and closes every
    // camera. Nothing while a loss is being handled already.
    void CameraCheck(int slot);
    // An SDK reported a lost connection (cameraLost): a Hikvision report
    // counts only when a camera is missing from the device list, else it is
    // dropped; a report that counts is handled by CameraCheck(slot).
    void CameraReportCheck(int slot);
    // Tries to bring every camera back (the detection loop calls it every
    // 3 s while gisLost is set); announces the reconnection only once every
    // slot below numCamera really reopened.
    void CameraRestart();
    // Rewrites the stored binding of cameras to slots in SN.db: 1 clears all
    // eight, 0 stores the serial number of each open camera i in slot
    // gCamNO[i]. A family without serial numbers keeps the stored binding.
    void SaveSN(int flag);
    // Every camera is back: ends the loss ("Camera Restart", the return box),
    // the next opening is judged on pictures taken running free and the
    // frame watchdog starts afresh.
    void FinishCameraRestart(int used);
    // The reachability check of a reconnection (network cameras): 0 none,
    // 1 running on its worker, 2 done, for the next CameraRestart to count.
    int ReachCheckState() const { return reachCheck_->load(); }

    CammerWidget* cammerWidget[8] = {};
    bool cameraOpen[8] = {};
    // Set by the cameras' connection callbacks on the SDKs' threads; cleared
    // by CameraRestart as it reopens the cameras (a report after that keeps
    // the loss going until the cameras are really back, or starts a new one
    // once they are) and by a report found to be no loss.
    std::atomic<bool> cameraLost { false };
    // Per slot, consecutive one-second checks without a new frame.
    int noFrameSeconds[8] = {};
private:
    // The loss is over once every reopened camera delivers: its capture
    // loop runs and a new frame has come (cameras the machine triggers: the
    // loop runs). Reopened cameras that stay silent for this long are closed
    // again and counted anew.
    static constexpr qint64 kReopenFramesMs = 6000;
    // Every camera is reopened and started; the loss ends with their frames.
    bool reopened_ = false;
    QElapsedTimer reopenedAt_;
    // Every used slot's camera is one the machine triggers.
    bool HardwareTriggeredCameras(int used) const;
    void CloseCameras(int used);
    // A lost connection reported by an SDK is a loss: Hikvision only when a
    // camera is missing from the device list. A report that is no loss is
    // dropped (cameraLost cleared).
    bool ReportedLossConfirmed();
    // The loss box (lost-camera box or the warning), shown again when the
    // operator closed it while the loss lasts.
    void ShowCameraLoss();

    // The network cameras' reachability check before a reconnection pings
    // them: it runs on a worker, and CameraRestart goes on with the count
    // once it is done. 0 none, 1 running, 2 done.
    // Shared with the worker, which may outlive a window of a test.
    std::shared_ptr<std::atomic<int>> reachCheck_ = std::make_shared<std::atomic<int>>(0);

public:


    // --- Camera view and ROI editing (roi/) ---
public:
    // The start-up step of the editor: creates the ROI editing panel
    // (hidden) and links it and the camera views to the main screen and the
    // cycle. After the camera slots.
    void CreateRoiEditor();
    // Puts the built camera views below numCamera into cycleCameras and links
    // them to the main screen (gMainScreenLinks). After the camera slots.
    void LinkCameraViews();
    // The camera view of slot c when it is built and below numCamera, else
    // null.
    CammerWidget* View(int c) const;

    DrawROIWidget* drawROIWidget = nullptr;
    // The start-up step of the cavity names: creates their screen (hidden),
    // sets up CavityDatabase.db and labels the cavity check boxes. After the
    // camera views are linked.
    void CreateCavityEditor();
    EditCavitywidget* editCavitywidget = nullptr;
    // The editor's shared state: the draw tool (0 none, 1 rectangle, 2
    // polygon or free hand, 4 ring), free-hand drawing instead of tapped
    // points, the copy-area mode and the detection being edited.
    int drawTool = 0;
    bool freeHand = false;
    bool copyAreaMode = false;
    int editDetect = 0;
    // The image point under the finger and the pixel value there (a 32-bit
    // word for colour cameras, the grey byte otherwise).
    int pointX = 0;
    int pointY = 0;
    unsigned pointValue = 0;


    // --- Settings screens (settings/) ---
public:
    // The start-up step of the settings: creates the settings screen, the
    // help viewer and the hardware-configuration viewer (hidden) and links
    // them to the commands, the camera setters and the detection cycle.
    void CreateSettingsScreen();

    WizardParaWidget* wizardParaWidget = nullptr;
    HelpWidget* helpWidget = nullptr;
    HardwareConfigurationWidget* hardwareConfigurationWidget = nullptr;
    // The camera renumbering screen, hidden until the settings show it.
    class WidgetChangeCamera* widgetChangeCamera = nullptr;
    // The custom I/O names of the multi-detection mode, after the settings.
    class CustomIONameWidget* customIONameWidget = nullptr;


    // --- User accounts (accounts/) ---
public:
    // The start-up step of the accounts: creates the account panel (hidden)
    // with the account store, and the five account dialogs, and links the
    // panel and the automatic logout to them.
    void CreateAccountScreens();

    DrawUserWidget* drawUserWidget = nullptr;


    // --- Detection engine (detection/) ---
public:
    // Proposes one defect ROI for detection d of the current camera (its
    // editing store) from the difference of its first templates; afterwards
    // no drawing tool is active and no ROI selected. Nothing without a
    // difference or without a single current camera.
    void AutogenerationRegion(int d);


    // --- Data-network link (netlink/) ---
public:
    // The start-up step of the link's screens: creates the other-network-
    // settings dialog (hidden) and gives it the client's product and memo
    // answers. After the settings screen.
    void CreateOtherNetWidget();
    OtherNetWidget* otherNetWidget = nullptr;


    // --- Result-image recorder (inspection/) ---
public:
    // The folders of the result pictures [camera][detection][0 NG, 1 OK]:
    // "./alarmimage//camera%1//detect%2//NG" and "...//OK" with the camera and
    // detection numbers counted from 1. Set by MakeResultDirs for the open
    // cameras; the recorder thread only reads them.
    QDir resultDir[8][8][2];
    // The start-up step for the folders: sets resultDir of the cameras 0 to
    // cameras - 1 and creates the folders that are missing.
    void MakeResultDirs(int cameras);
};
