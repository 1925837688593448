// The detection cycle driver: the pass of Run every 3 ms, input debounce,
// cycle start by machine mode, the delay countdowns, the result display,
// starting and stopping detection, the frame counter and the input time-out.

#include "inspection/mojuwizard.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "camera/cameraprobe.h"
#include "detection/cammerrecongnize.h"
#include "inspection/controlport.h"
#include "inspection/cyclecalls.h"
#include "inspection/cyclecamera.h"
#include "inspection/cycleio.h"
#include "inspection/iothread.h"
#include "inspection/ledlamps.h"
#include "platform/clock.h"

#include <cstring>
#include <limits>
#include <optional>

namespace {

using cycleio::P;
using cycleio::SetOut;
using cycleio::Flash;

int Trigger(int input, bool keepNext = false)
{
    return gpControlIO ? gpControlIO->IOInTrigger(input, keepNext) : 0;
}

int Level(int input)
{
    return gpControlIO ? gpControlIO->IOState(0, input) : 0;
}

// A call through the links; an empty entry is logged by name.
template <typename F, typename... A> void Call(const F& f, A... args)
{
    f(args...);
}

template <typename F> bool Ask(const F& f)
{
    return bool(f());
}

bool TwoStation(int mode)
{
    return mode == 1 || mode == 2;
}

// Input pos is the trigger input `in` of a detection. 255 stands for both
// stations' inputs of a two-station machine: 2 and 3 in mode 1, 0 and 3 in
// mode 2.
bool IsTriggerInput(int in, int pos, int mode)
{
    if (in == pos)
        return true;
    if (in != 255)
        return false;
    return mode == 1 ? pos == 2 || pos == 3 : mode == 2 && (pos == 0 || pos == 3);
}

} // namespace

void ZuZeWizard::InitCycle()
{
    timerRun = new QTimer(this);
    timerRun->setSingleShot(true);
    timerRun->setTimerType(Qt::PreciseTimer);
    connect(timerRun, &QTimer::timeout, this, &ZuZeWizard::Run);
    // A camera's new frame while a judgement is under way, and a change of
    // the board's inputs, run the pass now instead of at its next turn: a
    // detection that waits for its pictures judges them as they come, an
    // input is acted on as it is reported. Only a pass that waits its
    // regular turn is brought forward; one held off after a camera loss
    // keeps its wait, and one not armed (nothing runs the cycle) stays so.
    const auto passNow = [this] {
        if (!timerRun->isActive() || timerRun->interval() > 5)
            return;
        timerRun->stop();
        Run();
    };
    connect(
        &FrameSignals::instance(), &FrameSignals::framePublished, this,
        [this, passNow] {
            if (JudgementUnderWay())
                passNow();
        },
        Qt::QueuedConnection);
    if (gpControlIO && gpControlIO->ioThread)
        connect(gpControlIO->ioThread, &IOThread::inputsChanged, this, passNow, Qt::QueuedConnection);
    for (int i = 0; i < 8; ++i) {
        timerCheckInput[i] = new CycleTimer(
            true, [this, i] { TimerCheckInput(i); }, this);
        timerUp[i] = new CycleTimer(
            false, [this, i] { TimerUp(i); }, this);
    }
    timerShow = new CycleTimer(
        true, [this] { TimerShow(); }, this);
    timerInCheck = new CycleTimer(
        true, [this] { InCheck(); }, this);
    timerSafeDoor = new CycleTimer(
        true, [this] { SlotTImerSafeDoor(); }, this);
    timerFPS = new CycleTimer(
        false, [this] { SlotFPS(); }, this);
    timerOutNG = new CycleTimer(
        true, [this] { OutTimerOutNG(); }, this);
    timerNotAllowClose = new CycleTimer(
        true, [this] { OutTimerNotAllowClose(); }, this);
    timerNotAllowThimble = new CycleTimer(
        true, [this] { OutTimerNotAllowThimble(); }, this);
    timerSysFunc4Output = new CycleTimer(
        true, [this] { OutTimerSysFunc4Output(); }, this);
    // A timer that fires between passes works on the newest frames too.
    for (CycleTimer* t : { timerShow, timerInCheck, timerSafeDoor, timerFPS, timerOutNG, timerNotAllowClose,
             timerNotAllowThimble, timerSysFunc4Output })
        t->SetIntake([this] { IntakeFrames(); });
    for (int i = 0; i < 8; ++i) {
        timerCheckInput[i]->SetIntake([this] { IntakeFrames(); });
        timerUp[i]->SetIntake([this] { IntakeFrames(); });
    }

    runState = 1;
    viewState = 0;
    countdownState = 3;
    reCheck_ = RecheckState {};
    std::memset(pendingCams, 0, sizeof pendingCams);
    manualReq = gDNum;
    simTrigInput = nextTrigInput = resetDelayDet = -1;
    multiDetIdx = gDNum - 1;
    if (P().sys_fun == 4)
        curDetect = gDNum - 1;
    else
        curDetect = P().enable_prod_detect ? 0 : 1;
    shownDetect = curDetect;
    cycleStartMs = lastOpeningMs_ = Clock::monotonicMs();
    timerFPS->start(1000);
}

void ZuZeWizard::FireDueCycleTimers()
{
    // In the order a real clock would have fired them: pulses and the
    // display first, countdowns last.
    for (CycleTimer* t : { timerOutNG, timerNotAllowClose, timerNotAllowThimble, timerSysFunc4Output,
             timerSafeDoor, timerShow, timerInCheck, timerFPS })
        if (t)
            t->Due();
    for (int i = 0; i < 8; ++i) {
        if (timerCheckInput[i])
            timerCheckInput[i]->Due();
    }
    for (int i = 0; i < 8; ++i) {
        if (timerUp[i])
            timerUp[i]->Due();
    }
}

int ZuZeWizard::SlotOf(int detection) const
{
    const int mode = P().sys_fun;
    if (mode == 4)
        return detection;
    return TwoStation(mode) ? detection % 2 : detection;
}

int ZuZeWizard::MouldSlot() const
{
    return P().sys_fun == 4 ? gDNum - 1 : 1;
}

int ZuZeWizard::OpenStation() const
{
    // With one station the other's detections are off: it is never judged,
    // whatever input 0 shows.
    const int option = P().station_option;
    if (option == 0 || option == 1)
        return option == 0 ? 1 : 0;
    return Level(kInOpen);
}

bool ZuZeWizard::NoRecheckLeft(int slot) const
{
    return slot < 0 || slot >= 8 || reCheckLeft[slot] <= 0;
}

void ZuZeWizard::Run()
{
    const WizardPara& p = P();
    CycleCalls& calls = CycleLink();
    framesCopiedThisPass_ = true;
    // The board sees the outputs where the pass ends, not a free that a later
    // step of the same pass holds again.
    std::optional<ControlPort::OutputBatch> outputs(std::in_place, gpControlIO);

    // 1. The lost-link box: shown once per loss, told of the reconnection.
    if (p.io_lost_notice) {
        const bool visible = calls.lostLinkVisible();
        if (!visible)
            lostLinkState_ = 0;
        // A box that tells of the reconnection tells of a new loss again.
        if ((!visible || lostLinkState_ == 2) && gisLostCom == 1) {
            Call(calls.showLostLink, 589);
            lostLinkState_ = 1;
            InsertRecord(QStringLiteral("IO通讯异常"));
        } else if (visible && gisLostCom == 0 && lostLinkState_ == 1) {
            Call(calls.showLostLink, 590);
            lostLinkState_ = 2;
        }
    }

    // 2, 3. Camera loss reports and the one white balance.
    if (p.camera_lost_optimize && Ask(calls.lossReported)) {
        for (CycleCamera* cam : cycleCameras)
            CameraReportCheck(cam->slot);
    }
    if (++passCount_ == 50) {
        for (CycleCamera* cam : cycleCameras)
            cam->SetWB();
    }

    // 4. A lost camera holds the machine until it is back (a stopped
    // detection does not hold it, nor does skipping, which judges nothing).
    if (Ask(calls.cameraGone)) {
        passCount_ = 0;
        DropDetections();
        DropLossEdges();
        manualReq = gDNum; // a snapshot asked for meanwhile is not taken later
        if (runState != 3 && !skipActive) {
            SetOut(kOutClamp, 1);
            Flash();
            loss_.holdsClamp = true;
        }
        outputs.reset(); // the hold goes out before the cameras restart
        Call(calls.cameraRestart);
        timerInCheck->stop();
        timerRun->start(3000);
        return;
    }

    DecideStart();

    // 5. Frame intake, then the timers that are due: a countdown that ends
    // in this pass judges the frames this pass took, however late the pass.
    bool delivered[8] = {};
    for (int c = 0; c < 8; ++c)
        delivered[c] = (deliveredOutsidePass_ >> c) & 1;
    deliveredOutsidePass_ = 0;
    TakeFrames(delivered);
    if (Ask(calls.cameraGone)) {
        timerRun->start(3);
        return;
    }
    // The board's last word, not the inputs as last taken: those stand
    // while a countdown runs, and an opening reported meanwhile is no
    // closed mould.
    if (!MouldOpenNow()) {
        closedSeenMs_ = Clock::monotonicMs();
        if (openSeen_)
            closingSeenMs_ = closedSeenMs_;
        openSeen_ = false;
        if (opening_.mouldSinceStart == 1) {
            opening_.mouldSinceStart = 2;
            opening_.closedMs = closedSeenMs_;
        }
    } else {
        openSeen_ = true;
        if ((opening_.mouldSinceStart == 0 || opening_.mouldSinceStart == 2) && ++opening_.mouldSinceStart == 3) {
            opening_.beforeMs = qMax(opening_.closedMs, closedSeenMs_ - kOpeningLagMs);
            opening_.againMs = Clock::monotonicMs();
        }
    }
    FireDueCycleTimers();
    if (Ask(calls.cameraGone)) {
        timerRun->start(3);
        return;
    }
    // Detections that wait for fresh pictures.
    for (int s = 0; s < 8; ++s) {
        if (awaitingFrames_[s] && timerUp[s]->isActive())
            TimerUp(s);
    }
    if (Ask(calls.cameraGone)) {
        timerRun->start(3);
        return;
    }

    // A snapshot asked for while detection stands (stopped, or an alarm
    // latched) is not taken later, at a moment nobody asked for. One asked
    // for while detection runs waits for its own pictures beside whatever
    // the cycle judges.
    if (runState == 3)
        manualReq = gDNum;
    if (manualReq != gDNum)
        ManualSnapshot();
    if (side_.snapshotDetect >= 0 && runState != 3)
        JudgeSnapshot();
    DebounceWaitingRises();
    bool stopped = true;
    if (stoppedByOperator_) {
        StoppedInputs();
    } else if (viewState == 2) {
        LatchedAlarmInputs();
    } else if (reCheck_.active) {
        HoldWaitingOpening();
        // A re-check judges a picture taken after the NG it checks, of the
        // detection that was NG (another detection may have been judged
        // meanwhile).
        const int slot = SlotOf(reCheck_.detect);
        if (slot >= 0 && slot < 8 && reCheckLeft[slot] > 0
            && PicturesFor(kRecheckWant, Judgement::Recheck, Clock::monotonicMs() + 1)) {
            --reCheckLeft[slot];
            curDetect = reCheck_.detect;
            ReCheck();
        }
    } else {
        stopped = RunInputs();
    }
    // The input time-out waits while detection stands (stopped, an alarm
    // latched); a re-check is part of the cycle it checks, and a release
    // in this pass has armed it anew for the cycle that goes on.
    if (stopped && (runState == 3 || viewState == 2))
        timerInCheck->stop();

    // The pass has decided its outputs: they go out before the display's
    // refresh, which copies whole frames.
    outputs.reset();

    // 10. Display refresh and the outputs.
    if (!p.external_trigger && framesCopiedThisPass_) {
        for (CycleCamera* cam : cycleCameras) {
            if (cam->slot < 0 || cam->slot >= 8 || !delivered[cam->slot] || !cam->ShowsLive())
                continue;
            if (cam->frameShow && cam->view && cam->view->frameWork.data)
                std::memcpy(cam->frameShow, cam->view->frameWork.data, size_t(cam->frameBytes));
            cam->RepaintView();
        }
    }
    Flash();
    Call(calls.repaintIoPanel);
    PublishLinkState();
    timerRun->start(3);
}

void ZuZeWizard::TakeFrames(bool delivered[8])
{
    for (CycleCamera* cam : cycleCameras) {
        if (cam->slot < 0 || cam->slot >= 8 || !cam->TakeFrame())
            continue;
        cam->frameSinceOpen = true;
        // When the camera took the frame, not when it came or was taken
        // over: a frame on its way, or one that came while the cycle was
        // busy, is as old as its picture.
        frameShotMs_[cam->slot] = cam->frameShotMs;
        if (cam->TakenOnTrigger(cam->frameShotMs) && cam->frameShotMs >= opening_.floorMs) {
            const int bit = 1 << cam->slot;
            if (cam->frameShotMs < opening_.beforeMs)
                opening_.brought |= bit;
            else if (opening_.unsure & bit)
                opening_.brought |= bit; // the next opening's after a late trigger's
            else if (cam->frameShotMs < opening_.againMs && !(opening_.brought & bit))
                opening_.unsure |= bit;
        }
        // A picture the machine triggered since the last judgement stands
        // for the mould opening, while detection runs: one taken while it
        // stood, or while an alarm was latched, stands for nothing.
        if (runState != 3 && cam->HardwareTriggered() && cam->TakenOnTrigger(cam->frameShotMs)
            && cam->frameShotMs > lastJudgedMs_ && cam->frameShotMs > trigFloorMs_)
            trigImages_ |= 1 << cam->slot;
        ++frameCount[cam->slot];
        delivered[cam->slot] = true;
    }
}

void ZuZeWizard::IntakeFrames()
{
    if (Ask(CycleLink().cameraGone))
        return;
    bool delivered[8] = {};
    TakeFrames(delivered);
    for (int c = 0; c < 8; ++c) {
        if (delivered[c])
            deliveredOutsidePass_ |= 1 << c;
    }
}

ZuZeWizard::Judgement ZuZeWizard::KindOfInput(int pos)
{
    return pos == kInOpen ? Judgement::Opening : Judgement::Later;
}

bool ZuZeWizard::MachineBrings(Judgement kind) const
{
    // The machine triggers the cameras once, as the mould opens: the
    // detections of the opening judge that picture. Every other judgement
    // needs a picture of a later moment, which no trigger brings while the
    // machine stands or waits. Cameras running free bring every picture.
    return kind == Judgement::Opening && !opening_.freeRun && P().external_trigger;
}

bool ZuZeWizard::PictureFits(const CycleCamera* cam, const PictureWant& w) const
{
    const int c = cam->slot;
    if (c < 0 || c >= 8)
        return true;
    // Never a frame of a camera before it was (re)opened.
    if (!cam->frameSinceOpen)
        return false;
    const qint64 shot = frameShotMs_[c];
    const bool onTrigger = cam->TakenOnTrigger(shot);
    // The machine's picture of this opening: taken on the camera's trigger,
    // after the mould was last seen closed. A frame the camera took running
    // free never stands for it, whenever it came.
    // One taken once the mould was seen closed counts only once the board
    // had time to report the next opening, whose trigger may have brought
    // it: a picture that comes just before that report is not this one's.
    if (MachineBrings(w.kind) && !w.ownPicture) {
        if (opening_.mouldSinceStart == 2 && shot >= opening_.closedMs
            && Clock::monotonicMs() - shot < kOpeningLagMs)
            return false;
        return onTrigger && shot >= opening_.floorMs && shot < opening_.beforeMs;
    }
    // Any other, and an opening's own picture: one taken after the
    // judgement's trigger and delay; by a camera on its trigger, one taken
    // on it (never a free-run frame that came late).
    if (shot < w.sinceMs)
        return false;
    return !cam->HardwareTriggered() || onTrigger;
}

bool ZuZeWizard::RanFreeSinceOpening(const CycleCamera* cam) const
{
    return cam->freeRunning || cam->modeSinceMs >= opening_.modeFloorMs;
}

qint64 ZuZeWizard::FreshWaitMs(bool machine) const
{
    qint64 wait = 1000;
    for (const CycleCamera* cam : cycleCameras) {
        const int c = cam->slot;
        if (c < 0 || c >= 8)
            continue;
        if (cam->HardwareTriggered() && machine) {
            // The machine triggers the camera once a cycle, before the
            // detection is due: a picture that has not come within half a
            // cycle does not come.
            wait = qMax(wait, qBound(qint64(1000), openingIntervalMs_ / 2, qint64(10000)));
        } else if (cam->HardwareTriggered() || cam->freeRunning) {
            // Switched to run free: its first frames come at its own speed.
            wait = qMax<qint64>(wait, 3000);
        } else {
            // Three frame times at the camera's own speed.
            wait = qMax<qint64>(wait, fpsSeen_[c] > 0 ? 3000 / fpsSeen_[c] : 3000);
        }
    }
    return wait;
}

bool ZuZeWizard::PicturesFor(int key, Judgement kind, qint64 sinceMs)
{
    if (key < 0 || key >= kWants)
        return false;
    PictureWant& w = want_[key];
    const qint64 now = Clock::monotonicMs();
    if (!w.active) {
        w.active = true;
        w.kind = kind;
        w.sinceMs = sinceMs;
        w.freeRun = false;
        w.startedMs = now;
        w.deadlineMs = now + FreshWaitMs(MachineBrings(kind));
    }
    CycleCamera* missing = nullptr;
    for (CycleCamera* cam : cycleCameras) {
        if (!PictureFits(cam, w)) {
            missing = cam;
            break;
        }
    }
    if (!missing) {
        EndWant(key);
        return true;
    }
    // The machine triggers once as the mould opens. A camera that ran free
    // since then took no picture of that trigger, or a side judgement's
    // frames replaced it: the opening's judgement takes a picture of its
    // own, newer than anything the side judgement took, and no camera that
    // missed the trigger counts as lost for it.
    const bool machine = MachineBrings(w.kind) && !w.ownPicture;
    if (machine) {
        for (CycleCamera* cam : cycleCameras) {
            if (!PictureFits(cam, w) && RanFreeSinceOpening(cam)) {
                w.ownPicture = true;
                w.sinceMs = qMax(w.sinceMs, now + 1);
                w.deadlineMs = now + FreshWaitMs(false);
                break;
            }
        }
    }
    // The picture a trigger does not bring is taken with the camera running
    // free.
    if (!MachineBrings(w.kind) || w.ownPicture) {
        for (CycleCamera* cam : cycleCameras) {
            if (cam->HardwareTriggered())
                cam->RunFree(true);
            w.freeRun = w.freeRun || cam->freeRunning;
        }
    }
    // The machine triggers once as the mould opens: the next opening's
    // picture is not this one's. This one's may still be on its way once
    // the mould opened again (a camera's frames can take longer than the
    // machine's quickest cycle), but not from a camera that brought a later
    // one: where that camera brought this opening's before, the next one's
    // replaced it and nothing failed, and the opening takes a picture of
    // its own; where it did not, it missed this opening's trigger. A
    // camera whose only later picture was taken just before the board
    // reported the next opening (opening_.unsure: a late trigger's, or the
    // next opening's) waits until its next picture shows which, or until
    // the wait's deadline.
    if (MachineBrings(w.kind) && !w.ownPicture && opening_.mouldSinceStart >= 3) {
        if (opening_.mouldSinceStart == 3)
            opening_.mouldSinceStart = 4;
        bool missed = false;
        bool replaced = false;
        for (const CycleCamera* cam : cycleCameras) {
            const int c = cam->slot;
            if (c < 0 || c >= 8 || !cam->frameSinceOpen || frameShotMs_[c] < opening_.beforeMs)
                continue;
            if ((opening_.brought >> c) & 1)
                replaced = true;
            else if (!((opening_.unsure >> c) & 1))
                missed = true;
        }
        if (missed && opening_.mouldSinceStart == 4) {
            opening_.mouldSinceStart = 5;
            w.deadlineMs = qMin(w.deadlineMs, now);
        } else if (!missed && replaced) {
            w.ownPicture = true;
            w.sinceMs = qMax(w.sinceMs, now + 1);
            w.deadlineMs = now + FreshWaitMs(false);
            for (CycleCamera* cam : cycleCameras) {
                if (cam->HardwareTriggered())
                    cam->RunFree(true);
                w.freeRun = w.freeRun || cam->freeRunning;
            }
            return false;
        }
    }
    if (now < w.deadlineMs)
        return false;
    // A door shortly before the deadline asked for pictures taken after it:
    // a camera that brought pictures while the wait ran has not failed, its
    // next one may simply not be there yet. The wait goes on, once, as long
    // as a camera switched to run free may take.
    if (w.turned) {
        w.turned = false;
        bool delivered = true;
        for (const CycleCamera* cam : cycleCameras) {
            const int c = cam->slot;
            if (!PictureFits(cam, w) && !(c >= 0 && c < 8 && cam->frameSinceOpen && frameShotMs_[c] >= w.startedMs))
                delivered = false;
        }
        if (delivered) {
            w.startedMs = now;
            w.deadlineMs = now + FreshWaitMs(false);
            return false;
        }
    }
    // No picture in time: the camera counts as lost, and the machine may not
    // close on a mould nobody has seen (skipping judges no mould).
    if (runState != 3 && !skipActive) {
        SetOut(kOutClamp, 1);
        Flash();
        loss_.holdsClamp = true;
    }
    w.deadlineMs = now + FreshWaitMs(MachineBrings(w.kind) && !w.ownPicture);
    // The lost camera is the one silent longest: a working camera whose
    // next picture is not yet there for a cause that renewed the wait
    // (a door) just before its deadline has not failed.
    auto lastShot = [this](const CycleCamera* cam) {
        return cam->frameSinceOpen && cam->slot >= 0 && cam->slot < 8 ? frameShotMs_[cam->slot]
                                                                       : std::numeric_limits<qint64>::min();
    };
    for (CycleCamera* cam : cycleCameras) {
        if (lastShot(cam) < lastShot(missing) && !PictureFits(cam, w))
            missing = cam;
    }
    Call(CycleLink().cameraCheck, missing->slot);
    return false;
}

void ZuZeWizard::NoteJudgement()
{
    // A judgement takes the frames the cameras hold: a picture taken after
    // the newest of them was not judged, also one taken before the
    // judgement that came after it (the next opening's, triggered just
    // before the last judgement of this one).
    lastJudgedMs_ = Clock::monotonicMs();
    lastJudgedShotMs_ = -1;
    for (const CycleCamera* cam : cycleCameras) {
        if (cam->slot >= 0 && cam->slot < 8 && cam->frameSinceOpen)
            lastJudgedShotMs_ = qMax(lastJudgedShotMs_, frameShotMs_[cam->slot]);
    }
}

void ZuZeWizard::EndWant(int key)
{
    if (key < 0 || key >= kWants || !want_[key].active)
        return;
    const bool freed = want_[key].freeRun;
    want_[key] = PictureWant {};
    if (!freed)
        return;
    for (const PictureWant& other : want_) {
        if (other.active && other.freeRun)
            return; // still wanted free by another judgement
    }
    RestoreTriggers();
}

void ZuZeWizard::EndWants()
{
    for (int k = 0; k < kWants; ++k)
        EndWant(k);
    side_.latchedRedetect = false;
    RestoreTriggers();
}

bool ZuZeWizard::MouldOpenNow() const
{
    if (!gpControlIO || !pMutexIO)
        return false;
    return (gDataIn.load(std::memory_order_acquire) >> kInOpen) & 1; // one word: no lock needed
}

bool ZuZeWizard::InputsKnown() const
{
    if (!gpControlIO || !pMutexIO)
        return true; // no board: nothing to wait for
    QMutexLocker lock(pMutexIO);
    return gDataInKnown;
}

void ZuZeWizard::RestoreTriggers()
{
    for (CycleCamera* cam : cycleCameras) {
        if (cam->freeRunning)
            cam->RunFree(false);
    }
}

void ZuZeWizard::DropDetections()
{
    EndWants();
    // The side judgements asked for are not judged later.
    side_ = SideJudgements {};
    // Nor is the door's re-detection: its lock-out keeps one opening of the
    // door from judging twice, and the loss left that one unjudged. The next
    // door, however soon, judges what the loss left.
    timerSafeDoor->stop();
    freeAfterDebounce_ = 0; // the loss holds closing
    // While detection runs, what the lost cycle left to judge is judged at
    // the door once the cameras are back, before anything it blocked is
    // freed (the loss holds the clamp). Stopped, or with an alarm latched,
    // no judgement was under way: the detections stay pending, and the
    // alarm's release or the start carries the cycle on as before the loss.
    // A judgement the loss cut off, and what the door had still to judge,
    // are left too.
    const bool running = runState != 3;
    if (running) {
        loss_.pending |= loss_.doorQueue;
        loss_.doorQueue = 0;
    }
    for (int d = 0; d < 8; ++d) {
        if (running) {
            const bool cutOff = timerUp[d] && timerUp[d]->isActive() && slotKind_[d] != Judgement::Snapshot;
            if (pendingCams[d] != 0 || cutOff)
                loss_.pending |= 1 << d;
            pendingCams[d] = 0;
        }
        if (timerUp[d])
            timerUp[d]->stop();
        delayLeft[d] = 0;
        delayTenths_[d] = 0;
        awaitingFrames_[d] = false;
    }
}

void ZuZeWizard::DropLossEdges()
{
    const WizardPara& p = P();
    const bool running = runState != 3 && !skipActive;
    // The open mould a start found waits no more: it is the loss's too, with
    // the mould detection its later signal owed.
    const bool startOpening = simTrigInput == kInOpen;
    simTrigInput = -1;
    resetDelayDet = -1;
    // So does an opening under its debounce, or confirmed and waiting: the
    // input may have fallen again by the return. Every other rise under its
    // debounce or confirmed waits no more either, as its edge does not (the
    // turntable's other station, a later signal): none starts a cycle at the
    // return, openings after it.
    for (int i = 0; i < 8; ++i) {
        const bool debounced = timerCheckInput[i]->isActive() || inputConfirmed[i];
        timerCheckInput[i]->stop();
        inputConfirmed[i] = false;
        const bool rise = Trigger(i);
        const bool edge = rise || debounced || (i == kInOpen && startOpening);
        // The open mould a start found is no new opening: the signals the
        // machine gave since it opened (while detection stood) stay its own.
        // Nor is an opening under its debounce or confirmed: its rise was
        // noted when it came, and the signals given since are its own.
        const int later = laterSinceOpening_;
        NoteEdge(i, rise || debounced);
        if (i == kInOpen && !rise)
            laterSinceOpening_ = later;
        if (i != kInOpen || !edge || !running)
            continue;
        // The mould opened while a camera was out: closing stays held (the
        // loss holds it) and the door judges every detection of the
        // opening, the mould detection last, on pictures taken after it.
        for (int d = 0; d < gDNum && d < 8; ++d) {
            if (p.detect_enable[d])
                loss_.pending |= 1 << SlotOf(d);
        }
        HoldOutputsOf(kInOpen, p.detect_enable[0] != 0);
        if (p.sys_fun == 4) {
            multiDetIdx = gDNum - 1;
            nextTrigInput = -1;
        }
    }
}

bool ZuZeWizard::OpeningInput(int pos) const
{
    if (pos == kInOpen)
        return DetectionInput(kInOpen) || StartsCycle(kInOpen);
    // The turntable's other station, the separate detection signal's
    // cycle: their rise holds as the opening's does.
    return pos > 0 && pos < 8 && pos != kInSafety && P().sys_fun != 4 && StartsCycle(pos);
}

bool ZuZeWizard::SignalOfOpening(int pos) const
{
    const int mode = P().sys_fun;
    if (mode == 2 || mode == 4 || pos == kInOpen || pos == kInSafety || Level(kInOpen))
        return true;
    // An opening confirmed but not taken yet (behind another judgement):
    // its cycle has not made its detections pending.
    if (OpeningWaitsAt(kInOpen))
        return true;
    const WizardPara& p = P();
    for (int d = 0; d < gDNum && d < 8; ++d) {
        if (p.detect_enable[d] && IsTriggerInput(p.detect_input[d], pos, mode) && pendingCams[SlotOf(d)] != 0)
            return true;
    }
    return false;
}

bool ZuZeWizard::OpeningWaitsAt(int pos) const
{
    const WizardPara& p = P();
    if (runState == 3 || skipActive)
        return false;
    // The open mould a start (or a release) found waits for the inputs to
    // be looked at.
    if (pos == kInOpen && simTrigInput == kInOpen)
        return true;
    if (!OpeningInput(pos))
        return false;
    // A debounced input is an opening only once its debounce confirms it.
    const bool seen
        = inputConfirmed[pos] || (p.debounce_time <= 0 && gpControlIO && gpControlIO->IORiseWaiting(pos));
    if (!seen)
        return false;
    // With external trigger the pictures may have started this opening's
    // cycle before the board reported it: its input is no new opening.
    if (pos == kInOpen)
        return !(p.external_trigger && picturesOpening_.started);
    return SignalOfOpening(pos);
}

bool ZuZeWizard::OpeningWaits() const
{
    for (int pos = 0; pos < 8; ++pos) {
        if (OpeningWaitsAt(pos))
            return true;
    }
    return false;
}

bool ZuZeWizard::OpeningComing(int slot) const
{
    const WizardPara& p = P();
    for (int pos = 0; pos < 8; ++pos) {
        // The separate detection signal's cycle holds closing, not the
        // ejector.
        if (slot == 0 && MouldOnlyCycle(pos))
            continue;
        if (OpeningWaitsAt(pos))
            return true;
        if (p.debounce_time <= 0 || runState == 3 || skipActive || !gpControlIO || !OpeningInput(pos))
            continue;
        if (pos == kInOpen && p.external_trigger && picturesOpening_.started)
            continue;
        // The rise waits to be looked at, or its debounce counts: until the
        // debounce decides, it may be an opening.
        if ((gpControlIO->IORiseWaiting(pos) || timerCheckInput[pos]->isActive()) && SignalOfOpening(pos))
            return true;
    }
    return false;
}

void ZuZeWizard::HoldWaitingOpening()
{
    const WizardPara& p = P();
    const bool product = (p.detect_enable[0] || (TwoStation(p.sys_fun) && p.detect_enable[2]))
        && !p.enable_stop_not_alarm && !p.prod_alarm_cut_ejector;
    for (int pos = 0; pos < 8; ++pos) {
        if (!OpeningWaitsAt(pos))
            continue;
        HoldOutputsOf(pos, product && !MouldOnlyCycle(pos));
        // A signal that held as the opening's is that opening's when the
        // inputs are looked at, whatever the mould-open input does
        // meanwhile.
        if (pos != kInOpen)
            heldRises_ |= 1 << pos;
    }
}

void ZuZeWizard::DebounceWaitingRises()
{
    // The debounce of an opening's rise, and of a later signal that
    // triggers a detection, starts when the rise is seen, also while
    // another judgement keeps the inputs from being looked at (a countdown,
    // a wait for pictures, the re-checks): once confirmed, an opening holds
    // at once, and a signal that has gone again by the time the inputs are
    // looked at still counts. The door is left to its own handling.
    const WizardPara& p = P();
    if (p.debounce_time <= 0 || !gpControlIO || runState == 3 || viewState == 2 || stoppedByOperator_)
        return;
    for (int pos = 0; pos < 8; ++pos) {
        if (pos == kInSafety || !(OpeningInput(pos) || DetectionInput(pos)) || inputConfirmed[pos]
            || timerCheckInput[pos]->isActive() || !gpControlIO->IORiseWaiting(pos))
            continue;
        const bool edge = Trigger(pos);
        NoteEdge(pos, edge);
        if (edge)
            timerCheckInput[pos]->start(p.debounce_time * 100);
    }
}

void ZuZeWizard::HoldOutputsOf(int pos, bool product)
{
    const WizardPara& p = P();
    const int mode = p.sys_fun;
    if (p.ok_ng_pulse)
        return;
    if (mode == 4) {
        // The cut outputs the input's cycle sets: in sequence the opening
        // sets those of the sequence's start, also where its first
        // detection is off (no product detection); else those of the
        // input's first detection.
        if (pos == kInOpen && !p.multi_not_sequential) {
            MultiSetCuts(0);
        } else {
            for (int d = 0; d < gDNum && d < 8; ++d) {
                if (p.detect_enable[d] && p.detect_input[d] == pos) {
                    MultiSetCuts(d);
                    break;
                }
            }
        }
        Flash();
        return;
    }
    bool clamp = true;
    bool eject = true;
    if (mode == 0 && p.separate_detect_signal) {
        eject = pos == 0;
        clamp = pos == 2;
    }
    if (p.pre_cut == 0 && !p.mold_alarm_cut_clamp && clamp && !p.mold_ng_clamp_pulse)
        SetOut(kOutClamp, 1);
    if (product) {
        if (p.enable_stop_not_alarm || p.prod_alarm_cut_ejector) {
            SetOut(kOutEjector, 0);
            for (int k = kOutNG1; k < kOutNG1 + 4; ++k)
                SetOut(k, 0);
        } else if (!p.prod_no_ejector_ctrl && eject) {
            SetOut(kOutEjector, 1);
        }
    }
    Flash();
}

bool ZuZeWizard::JudgementUnderWay() const
{
    if (reCheck_.active || side_.snapshotDetect >= 0 || manualReq != gDNum)
        return true;
    for (const PictureWant& w : want_) {
        if (w.active)
            return true;
    }
    for (int s = 0; s < 8; ++s) {
        if (timerUp[s] && timerUp[s]->isActive())
            return true;
    }
    return false;
}

int ZuZeWizard::OwedSlots() const
{
    int owed = loss_.pending | loss_.doorQueue | latch_.stopped;
    // An opening whose cycle waits behind the judgement under way owes
    // every detection of its opening (the separate detection signal's
    // cycle the mould detection).
    for (int pos = 0; pos < 8; ++pos) {
        if (!OpeningWaitsAt(pos))
            continue;
        if (MouldOnlyCycle(pos)) {
            owed |= 1 << MouldSlot();
            continue;
        }
        const WizardPara& p = P();
        for (int d = 0; d < gDNum && d < 8; ++d) {
            if (p.detect_enable[d])
                owed |= 1 << SlotOf(d);
        }
    }
    for (int s = 0; s < 8; ++s) {
        if (pendingCams[s] != 0)
            owed |= 1 << s;
        if (timerUp[s] && timerUp[s]->isActive())
            owed |= 1 << s;
    }
    if (reCheck_.active) {
        const int r = SlotOf(reCheck_.detect);
        if (r >= 0 && r < 8)
            owed |= 1 << r;
    }
    return owed;
}

void ZuZeWizard::JudgedForLoss(int slot)
{
    // The verdict decides the clamp now, unless a camera loss left other
    // detections of the opening unjudged.
    if (slot < 0 || slot >= 8)
        return;
    loss_.pending &= ~(1 << slot);
    if (slot == MouldSlot() && loss_.pending == 0)
        loss_.holdsClamp = false;
}

void ZuZeWizard::JudgeAfterReturn()
{
    // What a loss cut off waits for the door (loss_.pending, .doorQueue). A
    // loss that came once everything was judged left nothing for it: the
    // machine would stand with closing held and nothing under way. The
    // cameras see the mould again, so the mould detection judges it on new
    // pictures, as the door would. A closed mould stays held until its next
    // opening is judged. With the clamp pulse on a mould NG too, whose OK
    // frees what the loss held; with OK and NG pulses the next opening's
    // pulse tells the machine.
    const WizardPara& p = P();
    if (!loss_.holdsClamp || loss_.pending != 0 || loss_.doorQueue != 0 || runState == 3 || viewState == 2 || skipActive
        || run_.startUndecided || reCheck_.active || p.ok_ng_pulse)
        return;
    if (OwedSlots() != 0 || OpeningComing() || side_.snapshotDetect >= 0 || !MouldOpenNow())
        return;
    DrawOwedPictures(); // before the pictures of the next judgement are owed
    const int mould = MouldSlot();
    for (CycleCamera* cam : cycleCameras) {
        for (int d = 0; d < gDNum && d < 8; ++d) {
            if (SlotOf(d) == mould && p.detect_enable[d]) {
                cam->alarmHandled[d] = false;
                imageState[cam->slot][d] = 1;
            }
        }
    }
    JudgeNow(mould, Judgement::Later);
}

bool ZuZeWizard::MayFree(int slot, bool waitForOpening) const
{
    // A camera loss holds closing until every detection it left is judged
    // (the mould's verdict clears the hold when it was the last), whichever
    // judgement comes first, also a verdict of the same opening's later cycle.
    if (slot == MouldSlot() && (loss_.holdsClamp || SeparateProductOwed()))
        return false;
    // Closing, and the ejector, wait for an opening seen (or under its
    // debounce) whose cycle has not started: whichever judgement comes
    // first, it is not that opening's.
    // (In the multi-detection mode closing: the cut outputs go by their
    // own detections.)
    if (waitForOpening && (P().sys_fun != 4 ? slot == 0 || slot == MouldSlot() : slot == MouldSlot())
        && OpeningComing(slot))
        return false;
    if (!sideVerdict_.judging)
        return true;
    // Closing waits for every detection an opening owes.
    if (slot == MouldSlot())
        return sideVerdict_.owed == 0;
    return slot < 0 || slot >= 8 || !((sideVerdict_.owed >> slot) & 1);
}

bool ZuZeWizard::SeparateProductOwed() const
{
    const WizardPara& p = P();
    if (p.sys_fun != 0 || !p.separate_detect_signal || !p.detect_enable[0] || stoppedByOperator_)
        return false;
    if (viewState == 2 && latch_.openedWhile)
        return true;
    return (OwedSlots() & 1) != 0;
}

bool ZuZeWizard::DetectionInput(int pos) const
{
    const WizardPara& p = P();
    for (int d = 0; d < gDNum && d < 8; ++d) {
        if (p.detect_enable[d] && IsTriggerInput(p.detect_input[d], pos, p.sys_fun))
            return true;
    }
    return false;
}

void ZuZeWizard::StartDelay(int s, int w, Judgement kind)
{
    EndWant(s);
    slotKind_[s] = kind;
    if (w <= 0) {
        framesCopiedThisPass_ = false;
        delayTenths_[s] = 0;
        delayLeft[s] = 0;
        delayEndMs_[s] = Clock::monotonicMs();
        slotSinceMs_[s] = delayEndMs_[s];
        awaitingFrames_[s] = false;
        TimerUp(s);
        return;
    }
    delayTenths_[s] = w;
    delayLeft[s] = w / 10.0f;
    delayEndMs_[s] = Clock::monotonicMs() + qint64(w) * 100;
    slotSinceMs_[s] = delayEndMs_[s];
    awaitingFrames_[s] = false;
    timerUp[s]->start(100);
    countdownState = 1;
}

bool ZuZeWizard::DelayRuns() const
{
    for (int d = 0; d < gDNum && d < 8; ++d) {
        if (timerUp[d] && timerUp[d]->isActive())
            return true;
    }
    return false;
}

void ZuZeWizard::DoorRedetect()
{
    // An edge inside the lockout of the last re-detection is dropped.
    if (timerSafeDoor->isActive())
        return;
    const int mode = P().sys_fun;
    timerSafeDoor->start(2000);
    DrawOwedPictures(); // before the pictures of the next judgement are owed
    for (CycleCamera* cam : cycleCameras) {
        cam->alarmHandled[1] = false;
        imageState[cam->slot][1] = 1;
        if (TwoStation(mode)) {
            cam->alarmHandled[3] = false;
            imageState[cam->slot][3] = 1;
        }
    }
    // The turntable: the door judges the station whose mould stands open
    // (input 0 the left one). A cycle under way keeps its own station, so
    // that its countdowns judge its own detections, the door's judgement
    // joining or standing beside them; so does what a loss left.
    if (mode == 2) {
        bool cycleUnderWay = loss_.holdsClamp && loss_.pending != 0;
        for (int s = 0; s < 8; ++s)
            cycleUnderWay = cycleUnderWay || pendingCams[s] != 0 || (timerUp[s] && timerUp[s]->isActive());
        if (!cycleUnderWay)
            leftStation = OpenStation();
    }
    const int door = MouldSlot();
    // The mould detection counts down (or waits for its pictures), or the
    // door's judgement of what a camera loss left is under way: it goes on,
    // and judges a picture taken after this door opened; the rest of the
    // loss's queue follows it as before. A wait under way keeps its
    // deadline: a camera that brought nothing by then is lost, whoever asks
    // again (one that brought pictures meanwhile gets the time for one
    // after the door).
    int under = timerUp[door]->isActive() ? door : -1;
    for (int s = 0; s < 8 && under < 0; ++s) {
        if (timerUp[s] && timerUp[s]->isActive() && slotKind_[s] == Judgement::Door)
            under = s;
    }
    if (under >= 0) {
        const qint64 since = Clock::monotonicMs() + 1;
        // Joining the mould detection's countdown, it judges the opening's
        // countdown: no side judgement.
        if (under == door)
            side_.doorStandalone = false;
        slotKind_[under] = Judgement::Door;
        slotSinceMs_[under] = qMax(slotSinceMs_[under], since);
        PictureWant& w = want_[under];
        if (w.active) {
            w.kind = Judgement::Door;
            w.sinceMs = qMax(w.sinceMs, since);
            w.deadlineMs = qMin(w.deadlineMs, Clock::monotonicMs() + FreshWaitMs(false));
            w.turned = true;
        }
        TimerUp(under);
        return;
    }
    // After a camera loss every detection the lost cycle left to judge is
    // judged, in order, the mould detection last.
    loss_.doorQueue = 1 << door;
    if (loss_.holdsClamp)
        loss_.doorQueue |= loss_.pending;
    loss_.pending = 0;
    // Without a loss's queue the door's judgement is a side judgement: it
    // frees nothing an opening still owes.
    side_.doorStandalone = !loss_.holdsClamp;
    NextDoorJudgement();
}

void ZuZeWizard::NextDoorJudgement()
{
    int s = 0;
    while (s < 8 && !((loss_.doorQueue >> s) & 1))
        ++s;
    if (s >= 8)
        return;
    // An NG latched the alarm: the rest follows its release.
    if (viewState == 2 || runState == 3)
        return;
    loss_.doorQueue &= ~(1 << s);
    const WizardPara& p = P();
    DrawOwedPictures(); // before the pictures of the next judgement are owed
    for (CycleCamera* cam : cycleCameras) {
        for (int d = 0; d < gDNum && d < 8; ++d) {
            if (SlotOf(d) == s && p.detect_enable[d]) {
                cam->alarmHandled[d] = false;
                imageState[cam->slot][d] = 1;
            }
        }
    }
    // The loss's door goes on with the sequence itself; the door on its own
    // leaves the sequence's place alone.
    if (p.sys_fun == 4 && !side_.doorStandalone) {
        multiDetIdx = s;
        nextTrigInput = -1;
    }
    // The door's judgement: pictures taken after the door opened.
    JudgeNow(s, Judgement::Door);
}

void ZuZeWizard::JudgeNow(int s, Judgement kind)
{
    EndWant(s);
    slotKind_[s] = kind;
    delayTenths_[s] = 0;
    delayLeft[s] = 0;
    delayEndMs_[s] = Clock::monotonicMs();
    slotSinceMs_[s] = delayEndMs_[s] + 1;
    awaitingFrames_[s] = false;
    TimerUp(s);
}

bool ZuZeWizard::RunInputs()
{
    const WizardPara& p = P();

    // 1. The safety door runs the mould detection at once.
    if (p.enable_trigger_safety) {
        if (runState == 3) {
            StoppedInputs();
            return true;
        }
        // The door leaves an open mould a start found to its own cycle.
        if (Trigger(kInSafety) || simTrigInput == 1) {
            if (simTrigInput == 1)
                simTrigInput = -1;
            DoorRedetect();
        }
    } else if (loss_.holdsClamp && runState != 3
        && (pendingCams[MouldSlot()] == 0
            || (p.sys_fun == 4 && p.multi_not_sequential))
        && !DelayRuns()
        && !DetectionInput(kInSafety) && Trigger(kInSafety)) {
        // Clamping is still blocked for a camera loss and no cycle is under
        // way to judge the mould (a later step's cycle out of sequence,
        // whose last detection may stand owed, judges only its own input's
        // detections: what the loss left of the opening, and the hold, are
        // the door's): the operator at the open safety door has it judged
        // on new pictures. The door input is left alone when it triggers a
        // detection.
        DoorRedetect();
        return false;
    }
    if (runState == 3) {
        StoppedInputs();
        return true;
    }

    // 3. Inputs wait while a delay counts; a mould that opens meanwhile is
    // held at once.
    bool delayRuns = false;
    for (int d = 0; d < gDNum && d < 8; ++d) {
        if (timerUp[d]->isActive())
            delayRuns = true;
    }

    // 5. External trigger: a full set of new frames counts as input 0.
    bool framesTrigger = false;
    if (p.external_trigger) {
        int all = 0;
        for (CycleCamera* cam : cycleCameras)
            all |= 1 << cam->slot;
        // A picture the machine took while the mould was seen closed (less
        // the board's lag in reporting an opening), or before it was last
        // seen closing (a late trigger of an opening the board reported,
        // whose own input went its way), is a late one of an opening
        // judged already: it stands for no new opening, whose cycle
        // could not take it for its picture either (the multi-detection
        // mode's next detection on input 0 takes what comes after its delay).
        if (!(p.sys_fun == 4 && nextTrigInput == kInOpen)) {
            for (CycleCamera* cam : cycleCameras) {
                const int c = cam->slot;
                if (c >= 0 && c < 8 && ((trigImages_ >> c) & 1)
                    && (frameShotMs_[c] < closedSeenMs_ - kOpeningLagMs || frameShotMs_[c] < closingSeenMs_))
                    trigImages_ &= ~(1 << c);
            }
        }
        // Nor does one taken after the opening's input started its cycle
        // while the mould has not been seen closed since: a trigger that
        // came late brings it after the opening was judged (the later
        // signal's detections judge pictures of their own), and a cycle
        // started on it would hold closing again for a mould judged already.
        const bool seenClosedSince = closedSeenMs_ >= trigFloorMs_;
        if (all != 0 && (trigImages_ & all) == all && seenClosedSince) {
            // Pictures that come while a detection counts or waits are
            // that cycle's.
            trigImages_ = 0;
            if (run_.skippedOwesPictures) {
                run_.skippedOwesPictures = false;
            } else if (!delayRuns) {
                simTrigInput = 0;
                framesTrigger = true;
            }
        }
        // The pictures stand for the mould opening: once they started its
        // cycle, the opening's own input (seen later, or confirmed after its
        // debounce) belongs to that cycle rather than start one without
        // pictures. The next opening begins when the mould, seen open, has
        // closed: the board reports the opening a little after the trigger.
        // An opening the board did not report by then came and went before
        // the pictures' cycle (a pulse before a start): the next rise is the
        // next opening. A rise that waits behind a countdown is the mould
        // seen open as much as its level.
        if (picturesOpening_.started && !picturesOpening_.seenOpen
            && Clock::monotonicMs() - picturesOpening_.sinceMs > kOpeningLagMs)
            picturesOpening_ = PicturesOpening {};
        if (Level(kInOpen) || (gpControlIO && gpControlIO->IORiseWaiting(kInOpen))
            || timerCheckInput[kInOpen]->isActive())
            picturesOpening_.seenOpen = true;
        else if (picturesOpening_.seenOpen) {
            // The opening the pictures started is over: its own rise,
            // confirmed after its debounce while that cycle ran and still
            // waiting (a mould-open pulse that has fallen since), goes with
            // it rather than start a cycle of its own later.
            if (picturesOpening_.started)
                inputConfirmed[kInOpen] = false;
            picturesOpening_ = PicturesOpening {};
        }
    }
    if (delayRuns) {
        HoldWaitingOpening();
        return false;
    }

    // The countdowns a released alarm goes on with (in the multi-detection
    // mode after the next detection of the judged one's input, which goes
    // on first).
    if (run_.releaseRestarts != 0 && simTrigInput < 0 && !(p.sys_fun == 4 && nextTrigInput >= 0)) {
        const int restart = run_.releaseRestarts;
        run_.releaseRestarts = 0;
        const int mode = p.sys_fun;
        for (int s = 0; s < 8; ++s) {
            if (!((restart >> s) & 1) || pendingCams[s] == 0 || timerUp[s]->isActive())
                continue;
            int w = p.trigInDelay[s];
            // The mould detection after the product detection's delay too,
            // as the opening counted them.
            if ((mode == 0 || mode == 3) && s > 0 && (restart & 1) && !p.semi_auto && p.enable_prod_detect)
                w += p.trigInDelay[0];
            lastDelay_ = 0;
            StartDelay(s, w, Judgement::Later);
            if (viewState == 2 || runState == 3)
                return false;
        }
        return false;
    }

    bool cycleStarted = false;
    bool wentOn = false;
    int unclaimed = 0;
    for (int pos = 0; pos < 8; ++pos) {
        // A second cycle does not start in the pass that started one (the
        // turntable's other station, in the pass of a start's open mould):
        // its input waits, as every input waits while a delay counts, and
        // is looked at once the countdown is over. The separate detection
        // signal's cycle is the mould detection's within the same opening
        // and leaves the opening's product detection as it is: it starts in
        // the same pass.
        // So does one behind the countdown of the multi-detection mode's
        // next detection on the same input, started in this pass.
        if ((cycleStarted || wentOn) && !MouldOnlyCycle(pos) && DelayRuns() && StartsCycle(pos)
            && ((gpControlIO && gpControlIO->IORiseWaiting(pos)) || inputConfirmed[pos])) {
            HoldWaitingOpening();
            return false;
        }
        // In sequence the mould opening again while the last detection is
        // still owed (where the cut modes hold nothing) starts no cycle
        // yet: its rise waits for the sequence's end, unless it is the
        // input of the sequence's next detection.
        if (OpeningAwaitsSequence(pos))
            continue;
        // Out of sequence the next detection of another input's group goes
        // on first: an input that starts a cycle of its own waits for it, as
        // every input waits while a delay counts (its cycle would make the
        // group's judged detections owed again and drop the continuation).
        if (p.sys_fun == 4 && p.multi_not_sequential && nextTrigInput >= 0 && nextTrigInput != pos
            && StartsCycle(pos) && gpControlIO && (gpControlIO->IORiseWaiting(pos) || inputConfirmed[pos])) {
            HoldWaitingOpening();
            continue;
        }
        bool accepted = false;
        // The multi-detection mode's next detection on the same input goes
        // on without an edge: a rise meanwhile (a new opening of the mould
        // where the cut modes hold nothing) is left for the cycle it starts
        // once the sequence is over.
        const bool goesOn = p.sys_fun == 4 && nextTrigInput == pos;
        // The multi-detection mode's steps stand alone: a step's signal
        // that waited behind the sequence while the mould closed and opened
        // again is still its opening's, and the same signal given again for
        // the next opening meanwhile is a second one, left for that opening.
        const bool keepNext = p.sys_fun == 4 && pos != kInOpen && DetectionInput(pos);
        const bool edge = !goesOn && Trigger(pos, keepNext);
        const bool held = (heldRises_ >> pos) & 1;
        NoteEdge(pos, edge);
        if (edge) {
            timerCheckInput[pos]->stop();
            // The machine's later signals belong to an opening of the
            // mould: a rise that waited (a countdown) while the mould closed
            // is no signal of a cycle any more.
            if (p.debounce_time <= 0)
                accepted = held || MouldOpenFor(pos);
            else
                timerCheckInput[pos]->start(p.debounce_time * 100);
        }
        // A signal confirmed after its debounce belongs to an opening as
        // much as one taken at its edge.
        if (inputConfirmed[pos] && !held && !MouldOpenFor(pos))
            inputConfirmed[pos] = false;
        if (!goesOn && (edge || inputConfirmed[pos]))
            heldRises_ &= ~(1 << pos);
        const bool byPictures = !accepted && pos == 0 && framesTrigger && simTrigInput == 0
            && !inputConfirmed[pos] && nextTrigInput != pos;
        if (!accepted)
            accepted = inputConfirmed[pos] || nextTrigInput == pos || simTrigInput == pos;
        if (!accepted)
            continue;
        if (pos == 0 && p.external_trigger) {
            if (!byPictures && picturesOpening_.started && simTrigInput != 0 && nextTrigInput != pos) {
                inputConfirmed[pos] = false;
                continue;
            }
            // The multi-detection mode's next step on input 0 is no opening:
            // it leaves what started the opening's cycle as it was.
            if (nextTrigInput != pos) {
                picturesOpening_ = PicturesOpening { byPictures, Clock::monotonicMs(), Level(kInOpen) != 0 };
            }
            // The opening's own pictures, on their way while its input was
            // taken, are this opening's.
            if (!byPictures) {
                trigFloorMs_ = Clock::monotonicMs();
                trigImages_ = 0;
            }
            run_.skippedOwesPictures = skipActive && !byPictures && nextTrigInput != pos && StartsCycle(pos);
        }
        // An input taken without its edge (the detection start's open
        // mould) is not taken again when its edge's debounce ends.
        if (simTrigInput == pos && !byPictures)
            timerCheckInput[pos]->stop();
        if (!goesOn)
            inputConfirmed[pos] = false;
        simTrigInput = -1;
        detectMethod = pos + 1;

        bool started = false;
        if (StartsCycle(pos)) {
            if (skipActive) {
                // A skipped cycle judges no product: an ejector that the
                // cut-off or the ejector time held since the last mould's
                // OK waits for no judgement, and the machine could not eject
                // through the skipped cycles.
                if (p.sys_fun != 4 && !p.ok_ng_pulse && (p.mold_cutoff || p.is_cut_ontime_thimble)
                    && !(OwedSlots() & 1)) {
                    SetOut(kOutEjector, 0);
                    Flash();
                }
                ++skipCount;
                if (skipCount >= p.skip_detect_times) {
                    CycleCalls& calls = CycleLink();
                    Call(calls.setSkipText, 573);
                    skipActive = false;
                }
                InsertRecord(LanStr(577).arg(skipCount));
                Call(CycleLink().repaintMain);
            } else {
                StartCycle(pos);
                started = cycleStarted = true;
            }
        }
        // The turntable: the inputs go in ascending order, so a later
        // signal (ejector back) that came with or after a station's rise
        // and waited with it is taken first and finds no cycle to re-arm.
        // It is the station's: its mould detection counts down after its
        // own delay rather than wait for a signal the machine has given
        // already.
        const int later = p.detect_input[1];
        if (p.sys_fun == 2 && !started && pendingCams[1] == 0)
            unclaimed |= 1 << pos;
        else if (p.sys_fun == 2 && started && later >= 0 && later < 8 && ((unclaimed >> later) & 1)
            && riseMs_[later] >= riseMs_[pos])
            resetDelayDet = 1;
        if (TriggerDetections(pos, started))
            return false;
        wentOn = wentOn || goesOn;
    }
    return false;
}

bool ZuZeWizard::StartsCycle(int pos) const
{
    const WizardPara& p = P();
    switch (p.sys_fun) {
    case 0:
        return pos == 0 || (pos == 2 && p.separate_detect_signal);
    case 1:
    case 3:
        return pos == 0;
    case 2:
        return (pos == 0 && p.station_option != 1) || (pos == 3 && p.station_option != 0);
    case 4:
        return MultiStartsCycle(pos);
    default:
        return false;
    }
}

bool ZuZeWizard::OpeningAwaitsSequence(int pos) const
{
    const WizardPara& p = P();
    const int last = gDNum - 1;
    if (p.sys_fun != 4 || p.multi_not_sequential || pos != kInOpen || nextTrigInput == pos || last < 0 || last >= 8
        || pendingCams[last] == 0)
        return false;
    int n = multiDetIdx + 1;
    while (n < 8 && p.detect_input[n] == -1)
        ++n;
    return n >= gDNum || p.detect_input[n] != pos;
}

bool ZuZeWizard::MouldOnlyCycle(int pos) const
{
    return P().sys_fun == 0 && pos == kInBack;
}

void ZuZeWizard::StartCycle(int pos)
{
    const WizardPara& p = P();
    const int mode = p.sys_fun;
    const qint64 now = Clock::monotonicMs();
    cycleInterval = int((now - cycleStartMs) / 100);
    cycleStartMs = now;
    if (noInputWarning) {
        noInputWarning = false;
        Call(CycleLink().hideWarning);
    }
    // Every start arms the time-out, also the one that ends a warning: a
    // machine that stands again is told again.
    if (p.input_timeout_len > 0)
        timerInCheck->start(p.input_timeout_len * 1000);

    // The separate detection signal starts the mould detection's cycle
    // within the same opening: the opening's product detection stays as it
    // was (judged, or still owed).
    const bool mouldOnly = MouldOnlyCycle(pos);
    DrawOwedPictures(); // before the pictures of this cycle are owed
    if (!mouldOnly) {
        openingIntervalMs_ = now - lastOpeningMs_;
        lastOpeningMs_ = now;
    }
    const int productPending = pendingCams[0];
    std::memset(pendingCams, 0, sizeof pendingCams);
    freeAfterDebounce_ = 0;
    // A new opening's mould detection decides the clamp, and what a camera
    // loss left of the last one is over; what the loss left of the
    // separate signal's opening is still judged at the door, and so is what
    // it left of the multi-detection opening whose later step (out of
    // sequence a cycle of its own) starts now.
    const bool laterStep = mode == 4 && p.multi_not_sequential && pos != kInOpen;
    if (!mouldOnly && !laterStep) {
        loss_ = LossState {};
        clampAwaitsSteps_ = false;
    }
    // The machine's pictures of this opening: taken after the last
    // judgement before the mould was last seen closed, and not before it
    // was last seen closed (less the board's lag in reporting the
    // opening), nor, with the mould seen open now, before the pass that
    // first saw it closed after it stood open before (a late trigger of the
    // last opening; a mould-open pulse that has fallen says nothing of
    // when the mould closed). A judgement since then was one of this
    // opening's (the other station's): the machine triggered the cameras once as the
    // mould opened, and that picture stays this opening's. The separate
    // signal's cycle is no opening: the product detection of the opening
    // judges the opening's picture as before.
    // A camera that the last judgement ran free until it ended, within the
    // board's lag, may have missed the trigger meanwhile: it ran free since
    // the opening.
    if (!mouldOnly) {
        const qint64 closedFloor = closedSeenMs_ - kOpeningLagMs;
        const qint64 shotFloor = MouldOpenNow() ? qMax(closedFloor, closingSeenMs_) : closedFloor;
        OpeningPictures next;
        if (lastJudgedMs_ <= closedSeenMs_) {
            next.floorMs = qMax(lastJudgedShotMs_ + 1, shotFloor);
            next.modeFloorMs = qMax(lastJudgedMs_, closedFloor);
        } else {
            next.floorMs = qMax(opening_.floorMs, shotFloor);
            next.modeFloorMs = qMax(opening_.modeFloorMs, closedFloor);
        }
        next.freeRun = run_.freeUntilCycle;
        next.mouldSinceStart = pos != kInOpen ? -1 : MouldOpenNow() ? 1 : 0;
        // The trigger comes before the board's report (and its debounce):
        // a camera's picture of this opening may be in before its cycle.
        for (const CycleCamera* cam : cycleCameras) {
            const int c = cam->slot;
            if (c >= 0 && c < 8 && cam->frameSinceOpen && frameShotMs_[c] >= next.floorMs
                && cam->TakenOnTrigger(frameShotMs_[c]))
                next.brought |= 1 << c;
        }
        opening_ = next;
        run_.freeUntilCycle = false;
    }
    gisSafeDoorOpen = false;
    std::memset(ngOutputs, 0, sizeof ngOutputs);
    std::memset(reCheckLeft, 0, sizeof reCheckLeft);
    if (mode != 4)
        reCheckLeft[1] = p.ok_ng_pulse ? 0 : p.mold_redetect_times;

    for (CycleCamera* cam : cycleCameras) {
        for (int d = 0; d < gDNum && d < 8; ++d) {
            if (!p.detect_enable[d] || (mouldOnly && d == 0))
                continue;
            pendingCams[SlotOf(d)] |= 1 << cam->slot;
            cam->alarmHandled[d] = false;
            imageState[cam->slot][d] = 1;
        }
    }

    if (mouldOnly)
        pendingCams[0] = productPending;
    if (mode != 4)
        HoldOutputsOf(pos, mouldOnly ? p.detect_enable[0] != 0 : pendingCams[0] != 0);
    else if (!p.multi_not_sequential) {
        // A sequence starts at its beginning, wherever a cycle a camera
        // loss cut off left it.
        multiDetIdx = gDNum - 1;
        nextTrigInput = -1;
    }
    if (mode == 2)
        leftStation = pos == 0 ? 1 : 0;
}

bool ZuZeWizard::TriggerDetections(int pos, bool started)
{
    const WizardPara& p = P();
    const int mode = p.sys_fun;
    if (mode == 4)
        return MultiTrigger(pos, started);
    if (pendingCams[1] == 0)
        return false;

    // The mould detection re-armed by a later signal.
    bool rearm = false;
    if ((mode == 0 || mode == 3) && pos == kInBack && p.semi_auto)
        rearm = true;
    if (mode == 2 && pos == kInBack)
        rearm = true;
    if (mode == 1) {
        if (pos == kInBack && p.station_option != 1) {
            rearm = true;
            leftStation = 1;
        }
        if (pos == kInReserve && p.station_option != 0) {
            rearm = true;
            leftStation = 0;
        }
    }
    // Only where the signal triggers the mould detection: a re-arm that no
    // countdown follows would hold closing with nothing to judge.
    rearm = rearm && IsTriggerInput(p.detect_input[1], pos, mode);
    if (rearm) {
        pendingCams[1] = 0;
        for (CycleCamera* cam : cycleCameras) {
            if (p.detect_enable[1] || (TwoStation(mode) && p.detect_enable[3]))
                pendingCams[1] |= 1 << cam->slot;
            std::fill(std::begin(cam->alarmHandled), std::end(cam->alarmHandled), false);
        }
        if (!p.ok_ng_pulse) {
            if (p.pre_cut == 0 && !p.mold_ng_clamp_pulse)
                SetOut(kOutClamp, 1);
            Flash();
        }
        if (pendingCams[1] == 0)
            return false;
    }

    const int slotCount = TwoStation(mode) ? 2 : qMin(gDNum, 8);
    for (int s = 0; s < slotCount; ++s) {
        const int det = TwoStation(mode) ? (leftStation ? s : s + 2) : s;
        if (!p.detect_enable[det] || timerUp[s]->isActive())
            continue;
        bool trig = false;
        if (mode == 0 || mode == 3)
            trig = p.detect_input[s] == pos && pendingCams[s] != 0;
        else
            trig = IsTriggerInput(p.detect_input[s], pos, mode);
        // The detection a released alarm left counts down again.
        if (resetDelayDet == s) {
            lastDelay_ = 0;
            resetDelayDet = -1;
            trig = true;
        }
        if (!trig)
            continue;
        int w = p.trigInDelay[s];
        if ((mode == 0 || mode == 3) && s > 0 && !p.semi_auto && p.enable_prod_detect)
            w += lastDelay_;
        lastDelay_ = w;
        StartDelay(s, w, KindOfInput(pos));
        if (w <= 0 && runState == 3)
            return true;
    }
    nextTrigInput = -1;
    Call(CycleLink().repaintMain);
    return false;
}

void ZuZeWizard::ManualSnapshot()
{
    const WizardPara& p = P();
    const int mode = p.sys_fun;
    const int d = manualReq;
    manualReq = gDNum;
    if (d < 0 || d >= 8 || side_.snapshotDetect >= 0)
        return;
    bool runs;
    if (TwoStation(mode))
        runs = p.detect_enable[d] || (d + 2 < 8 && p.detect_enable[d + 2]);
    else
        runs = p.detect_enable[d] != 0;
    if (!runs)
        return;
    // The snapshot judges pictures taken after the operator asked for it,
    // with a wait of its own: an opening's countdown, pending cameras and
    // inputs go on beside it.
    side_.snapshotDetect = d;
    side_.snapshotSinceMs = Clock::monotonicMs() + 1;
}

void ZuZeWizard::RestorePendingAfterSide(const int (&before)[8])
{
    const int stopped = viewState == 2 ? latch_.stopped : 0;
    for (int s = 0; s < 8; ++s)
        pendingCams[s] = before[s] | (((stopped >> s) & 1) ? pendingCams[s] : 0);
}

void ZuZeWizard::JudgeSnapshot()
{
    const WizardPara& p = P();
    const int mode = p.sys_fun;
    const int d = side_.snapshotDetect;
    if (d < 0 || d >= 8) {
        side_.snapshotDetect = -1;
        return;
    }
    if (!PicturesFor(kSnapshotWant, Judgement::Snapshot, side_.snapshotSinceMs))
        return;
    side_.snapshotDetect = -1;
    detectMethod = ~d;
    const qint64 now = Clock::monotonicMs();
    cycleInterval = int((now - cycleStartMs) / 100);
    cycleStartMs = now;
    const int stationBefore = leftStation;
    if (mode == 2)
        leftStation = OpenStation();
    const int detectBefore = curDetect;
    int pendingBefore[8];
    std::memcpy(pendingBefore, pendingCams, sizeof pendingBefore);
    DrawOwedPictures(); // the states kept are those after the last verdict's pictures
    int imagesBefore[8][8];
    std::memcpy(imagesBefore, imageState, sizeof imagesBefore);
    bool ngOutputsBefore[4];
    std::memcpy(ngOutputsBefore, ngOutputs, sizeof ngOutputsBefore);
    const int det = TwoStation(mode) ? d % 2 + (leftStation ? 0 : 2) : d;
    if (det >= 0 && det < 8) {
        for (CycleCamera* cam : cycleCameras)
            imageState[cam->slot][det] = 1;
    }
    if (d == 0)
        std::memset(ngOutputs, 0, sizeof ngOutputs);
    sideVerdict_ = SideVerdict { true, OwedSlots() };
    manualSnap = true;
    doorRedetect = 0;
    QList<int> run;
    for (CycleCamera* cam : cycleCameras)
        run << cam->slot;
    RunAlgorithms(run, d);
    std::memcpy(pendingCams, pendingBefore, sizeof pendingBefore);
    CheckNG();
    // The snapshot frees nothing: its pictures are drawn now, before the
    // opening's owed pictures are given back.
    DrawOwedPictures();
    // The snapshot took nothing of the opening's: its pending cameras and
    // the result pictures it still owes.
    RestorePendingAfterSide(pendingBefore);
    const int sideOwed = sideVerdict_.owed;
    sideVerdict_ = SideVerdict {};
    manualSnap = false;
    const int book = SlotOf(det);
    if (book >= 0 && book < 8 && ((sideOwed >> book) & 1)) {
        for (CycleCamera* cam : cycleCameras) {
            if (imagesBefore[cam->slot][det] == 1)
                imageState[cam->slot][det] = 1;
        }
        if (det == 0)
            std::memcpy(ngOutputs, ngOutputsBefore, sizeof ngOutputs);
    }
    countdownState = 2;
    if (viewState == 2) {
        SnapshotLatched(d, stationBefore);
        WriteAlarmRecord(true);
    } else {
        curDetect = detectBefore;
        leftStation = stationBefore;
    }
}

void ZuZeWizard::SnapshotLatched(int d, int station)
{
    const WizardPara& p = P();
    latch_.bySnapshot = true;
    latch_.station = station;
    if (p.sys_fun == 4) {
        SetOut(CutOutput(d), 1);
    } else if (!p.ok_ng_pulse) {
        if (!p.mold_ng_clamp_pulse)
            SetOut(kOutClamp, 1);
        else if (!p.prod_no_ejector_ctrl && !p.enable_stop_not_alarm)
            SetOut(kOutEjector, 1);
    }
    Flash();
}

void ZuZeWizard::LatchedAlarmInputs()
{
    const WizardPara& p = P();
    // Every signal the machine gives while the alarm is latched is noted
    // as it comes, also the multi-detection mode's steps on inputs 4 to 7:
    // left waiting, its rise would be debounced only at the release, when
    // the signal is long gone, and its step would never be taken.
    int edge[8];
    for (int i = 0; i < 8; ++i) {
        edge[i] = Trigger(i);
        NoteEdge(i, edge[i]);
    }
    const int open = Level(kInOpen);
    const int reserve = Level(kInReserve);
    const bool door = edge[kInSafety] || simTrigInput == 1;
    const bool back = p.semi_auto && curDetect > 0 && (edge[kInBack] || simTrigInput == 2);
    if (door || back) {
        simTrigInput = -1;
        for (CycleCamera* cam : cycleCameras)
            std::fill(std::begin(cam->alarmHandled), std::end(cam->alarmHandled), false);
        if (p.sys_fun == 2 && p.station_option != 0 && p.station_option != 1) {
            if (open && !reserve)
                leftStation = 1;
            else if (reserve && !open)
                leftStation = 0;
        }
        side_.latchedRedetect = true;
    }
    // The release judges pictures taken after the machine's signal: with
    // the part taken away, not the picture that latched the alarm.
    if (!side_.latchedRedetect || !PicturesFor(kLatchedWant, Judgement::Latched, Clock::monotonicMs() + 1))
        return;
    side_.latchedRedetect = false;
    side_.latchedPicturesReady = true;
    Call(CycleLink().roiRedetect);
    side_.latchedPicturesReady = false;
}

bool ZuZeWizard::LatchedPicturesReady()
{
    if (side_.latchedPicturesReady || viewState != 2)
        return true;
    side_.latchedRedetect = true;
    return false;
}

void ZuZeWizard::StoppedInputs()
{
    const WizardPara& p = P();
    int edge[4];
    for (int i = 0; i < 4; ++i) {
        edge[i] = Trigger(i);
        NoteEdge(i, edge[i]);
    }
    if (p.sys_fun == 1) {
        if (edge[kInBack] && p.station_option != 1)
            leftStation = 1;
        if (edge[kInReserve] && p.station_option != 0)
            leftStation = 0;
    }
}

void ZuZeWizard::CheckInput(int input)
{
    if (input < 0 || input >= 8)
        return;
    inputConfirmed[input] = Level(input) != 0;
    if (OpeningInput(input)) {
        // What a verdict left held for this opening: a debounce that finds
        // none frees it, unless another opening is still coming; a
        // confirmed opening's cycle holds it anyway.
        const int withheld = freeAfterDebounce_;
        freeAfterDebounce_ = 0;
        if (withheld && !inputConfirmed[input] && runState != 3 && viewState != 2) {
            const int owed = OwedSlots();
            if (withheld & 2) {
                if (!(owed & (1 << MouldSlot())) && MayFree(MouldSlot()))
                    SetOut(kOutClamp, 0);
                else if (OpeningComing(MouldSlot()))
                    freeAfterDebounce_ |= 2;
            }
            if (withheld & 1) {
                if (!(owed & 1) && MayFree(0))
                    SetOut(kOutEjector, 0);
                else if (OpeningComing(0))
                    freeAfterDebounce_ |= 1;
            }
            Flash();
        }
        // A later signal that kept closing held as the opening's is that
        // opening's, also where its detection was judged and a pulsed
        // mould-open input dropped meanwhile: closing stood held for it,
        // so the mould cannot have closed, and its cycle frees closing.
        if ((withheld & 2) && inputConfirmed[input] && input != kInOpen)
            heldRises_ |= 1 << input;
    }
    // An opening whose debounce ends while an alarm is latched is one that
    // opened while it was latched: the release judges it. Not so the
    // opening whose pictures started the cycle that latched it (external
    // trigger): that opening was judged already.
    if (input == kInOpen && inputConfirmed[input] && viewState == 2 && runState == 3 && !stoppedByOperator_
        && !skipActive && StartsCycle(kInOpen) && !(P().external_trigger && picturesOpening_.started)) {
        inputConfirmed[input] = false;
        latch_.openedWhile = true;
    }
}

void ZuZeWizard::TimerCheckInput(int input)
{
    timerCheckInput[input]->stop();
    CheckInput(input);
}

void ZuZeWizard::TimerUp(int s)
{
    const WizardPara& p = P();
    if (s < 0 || s >= 8)
        return;
    // The countdown keeps its end on the monotonic clock: a tick that comes
    // late (a held-up loop fires it once) shortens nothing and lengthens
    // nothing. What the views showed before this tick decides the pre-cut.
    const qint64 remaining = delayEndMs_[s] - Clock::monotonicMs();
    // Pre-cut: clamping is blocked pre_cut tenths before the mould detection.
    // Not where output 0 is the mould NG's clamp pulse: the machine takes it
    // for an NG and stops.
    if (s == MouldSlot() && p.pre_cut >= 1 && p.pre_cut <= 99 && p.pre_cut >= delayTenths_[s]
        && !p.ok_ng_pulse && !p.mold_ng_clamp_pulse) {
        SetOut(kOutClamp, 1);
        Flash();
    }
    if (remaining > 0) {
        delayTenths_[s] = int((remaining + 99) / 100);
        delayLeft[s] = delayTenths_[s] / 10.0f;
        if (remaining < timerUp[s]->interval() || !timerUp[s]->isActive())
            timerUp[s]->start(int(qMin<qint64>(remaining, 100)));
        for (CycleCamera* cam : cycleCameras)
            cam->RepaintCountdown();
        return;
    }
    delayTenths_[s] = 0;
    delayLeft[s] = 0;
    const Judgement kind = slotKind_[s];
    // The mould detection is judged after the opening's product detection
    // where both count down, so that closing is freed only after both: the
    // product detection still waits for its pictures; or, with the separate
    // detection signal, closing waits for the opening's product detection,
    // so a mould OK ahead of it (a start, a release) would free nothing and
    // nothing would follow the product's.
    const int mode = p.sys_fun;
    const bool afterProduct = p.separate_detect_signal
        ? mode == 0 && kind != Judgement::Door
        : (mode == 0 || mode == 3) && p.enable_prod_detect && pendingCams[0] != 0;
    if (s == MouldSlot() && s != 0 && afterProduct && timerUp[0]->isActive()) {
        awaitingFrames_[s] = true;
        if (!timerUp[s]->isActive())
            timerUp[s]->start(100);
        return;
    }
    // The detection judges only the picture its kind of judgement takes;
    // the passes look for it each time.
    if (!PicturesFor(s, kind, slotSinceMs_[s])) {
        awaitingFrames_[s] = true;
        if (!timerUp[s]->isActive())
            timerUp[s]->start(100);
        return;
    }
    awaitingFrames_[s] = false;
    timerUp[s]->stop();
    // The pictures judged start no cycle of their own. The door's judgement
    // is a side judgement: the machine's pictures of an opening that comes
    // meanwhile stay that opening's.
    if (kind != Judgement::Door || loss_.holdsClamp) {
        trigImages_ = 0;
        NoteJudgement();
    }
    JudgedForLoss(s);
    bool allOk = true;
    QList<int> run;
    for (CycleCamera* cam : cycleCameras)
        run << cam->slot;
    doorRedetect = kind == Judgement::Door ? 1 : 0;
    manualSnap = false;
    const bool side = kind == Judgement::Door && side_.doorStandalone;
    if (kind == Judgement::Door)
        side_.doorStandalone = false;
    int pendingBefore[8];
    std::memcpy(pendingBefore, pendingCams, sizeof pendingBefore);
    if (side) {
        sideVerdict_ = SideVerdict { true, (OwedSlots() & ~(1 << s)) | (pendingCams[s] != 0 ? 1 << s : 0) };
    }
    RunAlgorithms(run, s);
    if (side)
        std::memcpy(pendingCams, pendingBefore, sizeof pendingBefore);
    for (CycleCamera* cam : cycleCameras) {
        if (cam->view && !cam->view->result.detectOk)
            allOk = false;
    }
    CheckNG();
    if (side) {
        RestorePendingAfterSide(pendingBefore);
        sideVerdict_ = SideVerdict {};
    }
    doorRedetect = 0;
    countdownState = 2;
    // A door that joined a judgement under way (the mould detection's
    // countdown) found a loss's detections still unjudged: they follow it,
    // the mould detection last, as at the door's own judgement.
    if (kind == Judgement::Door && viewState != 2 && loss_.holdsClamp && loss_.pending) {
        loss_.doorQueue |= loss_.pending | (1 << MouldSlot());
        loss_.pending = 0;
    }
    if (kind == Judgement::Door && loss_.doorQueue) {
        if (p.sys_fun == 4)
            nextTrigInput = -1; // the door goes on with the sequence itself
        NextDoorJudgement();
    }
    if (viewState == 2) {
        WriteAlarmRecord(true);
    } else if (allOk && s == MouldSlot() && !reCheck_.active && p.template_auto_update) {
        gisReShape = true;
        DrawOwedPictures(); // of the corrected images, which the new template replaces
        for (CycleCamera* cam : cycleCameras)
            cam->SaveReTrainImage(1);
    }
}

void ZuZeWizard::WriteAlarmRecord(bool withManualPrefix)
{
    QString text;
    for (CycleCamera* cam : cycleCameras) {
        if (cam->view && !cam->view->result.detectOk)
            text += LanStr(151).arg(cam->slot + 1);
    }
    text.chop(1);
    text += LanStr(152);
    if (withManualPrefix && alarmByManual) {
        text.prepend(QStringLiteral("手动抓拍导致"));
        alarmByManual = false;
    }
    InsertRecord(text);
}

void ZuZeWizard::TimerShow()
{
    const WizardPara& p = P();
    timerShow->stop();
    if (viewState == 2) {
        countdownState = 3;
    } else {
        LEDOnOff(kLampNG, 1);
        LEDOnOff(kLampOK, 1);
        if (!reCheck_.active && shownDetect == curDetect && gDNum > 0) {
            curDetect = (curDetect + 1) % gDNum;
            if (p.sys_fun != 4 && curDetect % 2 == 0 && !p.enable_prod_detect)
                curDetect = (curDetect + 1) % gDNum;
        }
        countdownState = 3;
        if (viewState == 1) {
            viewState = 0;
            Call(CycleLink().repaintMain);
        }
    }
    if (gisReTrain) {
        gisReTrain = false;
        for (CycleCamera* cam : cycleCameras) {
            for (int d = 0; d < gDNum && d < 8; ++d) {
                if (p.detect_enable[d] && cam->recong) {
                    cam->recong->CreateShape(d);
                    cam->recong->VarTrain(d);
                }
            }
        }
    } else if (gisReShape) {
        gisReShape = false;
        for (CycleCamera* cam : cycleCameras) {
            if (cam->recong) {
                cam->recong->CreateShape(1);
                cam->recong->VarTrain(1);
            }
        }
    }
}

void ZuZeWizard::StartDetect()
{
    // A start begins afresh: nothing of before it is pending, and no picture
    // taken before it stands for an opening. The first cycle after it takes
    // its pictures with the cameras running free.
    std::memset(pendingCams, 0, sizeof pendingCams);
    simTrigInput = nextTrigInput = resetDelayDet = -1;
    picturesOpening_ = PicturesOpening {};
    run_ = RunState {};
    loss_ = LossState {};
    latch_ = LatchState {};
    side_ = SideJudgements {};
    clampAwaitsSteps_ = false;
    stoppedByOperator_ = false;
    run_.freeUntilCycle = true;
    heldRises_ = 0;
    // Inputs that rose while detection stood, or whose debounce confirmed
    // them before it stood, are no signals of the cycle that starts now.
    DropWaitingEdges(8);
    for (int i = 0; i < 8; ++i) {
        if (timerCheckInput[i])
            timerCheckInput[i]->stop();
        inputConfirmed[i] = false;
    }
    // A mould that stands open has not been judged: closing stays held (the
    // reset word never goes out with it free) and its judgement starts at
    // once; while skipping, the opening is one of the skipped. Before the
    // board has reported its inputs nobody knows whether the mould is open:
    // closing stays held until it has.
    run_.startUndecided = !InputsKnown();
    const bool open = !run_.startUndecided && MouldOpenNow() && StartJudgesOpening();
    ResumeDetect(run_.startUndecided || (open && !skipActive) ? StartHold() : -1);
    if (open)
        TakeStartOpening();
}

bool ZuZeWizard::StartJudgesOpening() const
{
    if (StartsCycle(kInOpen))
        return true;
    // Out of sequence with no detection on the opening's own input: the
    // steps whose signals the machine gave since the opening, while
    // detection stood, are the open mould's to judge.
    const WizardPara& p = P();
    if (p.sys_fun != 4 || !p.multi_not_sequential)
        return false;
    for (int d = 0; d < gDNum && d < 8; ++d) {
        const int in = p.detect_input[d];
        if (p.detect_enable[d] && in > 0 && SignalGiven(in))
            return true;
    }
    return false;
}

int ZuZeWizard::StartHold() const
{
    const WizardPara& p = P();
    if (p.sys_fun == 4)
        return CutOutput(gDNum - 1);
    return p.ok_ng_pulse || p.mold_ng_clamp_pulse ? -1 : int(kOutClamp);
}

void ZuZeWizard::TakeStartOpening()
{
    const WizardPara& p = P();
    const int mode = p.sys_fun;
    simTrigInput = kInOpen;
    // While skipping, the opening is one of the skipped: nothing of it is
    // judged later.
    if (skipActive)
        return;
    // Two colours: the station is the one whose signal the machine gave
    // since the opening, while detection stood or the alarm was latched.
    if (mode == 1) {
        if (((laterSinceOpening_ >> kInBack) & 1) && p.station_option != 1)
            leftStation = 1;
        if (((laterSinceOpening_ >> kInReserve) & 1) && p.station_option != 0)
            leftStation = 0;
    }
    // A mould detection triggered by a later signal (ejector back, a
    // station's signal) that the machine gave while detection stood gets it
    // no more: it follows after its own delay.
    if (mode == 4) {
        // Out of sequence each detection goes by its own input: one whose
        // signal the machine gave since the opening, while detection stood,
        // counts down after the opening's own.
        // Where the opening's input triggers none, no cycle starts to
        // make them pending: they are owed from here.
        const bool noCycle = !StartsCycle(kInOpen);
        for (int d = 0; d < gDNum && d < 8 && p.multi_not_sequential; ++d) {
            const int in = p.detect_input[d];
            if (!p.detect_enable[d] || in <= 0 || !SignalGiven(in))
                continue;
            run_.releaseRestarts |= 1 << d;
            for (CycleCamera* cam : cycleCameras) {
                if (!noCycle)
                    break;
                pendingCams[d] |= 1 << cam->slot;
                cam->alarmHandled[d] = false;
                imageState[cam->slot][d] = 1;
            }
        }
        return;
    }
    const int in = p.detect_input[1];
    if (IsTriggerInput(in, kInOpen, mode))
        return;
    if (SignalGiven(in))
        resetDelayDet = 1;
}

void ZuZeWizard::DecideStart()
{
    if (!run_.startUndecided || !InputsKnown())
        return;
    run_.startUndecided = false;
    // The levels of the board's first report are no edges: a door or a
    // signal found on is no cause of a judgement (a pulse that came and went
    // since is one).
    int level;
    {
        QMutexLocker lock(pMutexIO);
        level = gDataIn;
    }
    for (int i = 0; i < 8; ++i) {
        if ((level >> i) & 1)
            NoteEdge(i, Trigger(i));
    }
    const bool open = MouldOpenNow() && StartJudgesOpening();
    if (open)
        TakeStartOpening();
    if (open && !skipActive)
        return; // held until judged
    const int hold = StartHold();
    if (hold >= 0 && !loss_.holdsClamp) {
        SetOut(hold, 0);
        Flash();
    }
}

bool ZuZeWizard::MouldOpenFor(int pos) const
{
    // The opening itself may be a pulse shorter than a pass. The turntable's
    // stations and the multi-detection mode's steps stand alone.
    const int mode = P().sys_fun;
    if (mode == 2 || mode == 4 || pos == kInOpen || pos == kInSafety || Level(kInOpen))
        return true;
    if (runState == 3)
        return false;
    // A machine whose mould-open signal is a pulse, or drops before the
    // ejection ends: the signal belongs to the opening that still owes the
    // detection it triggers, whether or not that opening holds closing
    // (the separate detection signal, pre-cut and the clamp pulse hold none
    // before the mould detection). An opening whose detections still hold
    // closing cannot have closed either.
    if (SignalOfOpening(pos))
        return true;
    return gpControlIO && gpControlIO->IOOutActive(kOutClamp) && OwedSlots() != 0;
}

bool ZuZeWizard::SignalGiven(int in) const
{
    for (int i = kInBack; i < 8; ++i) {
        if (((laterSinceOpening_ >> i) & 1) && IsTriggerInput(in, i, P().sys_fun))
            return true;
    }
    return false;
}

void ZuZeWizard::ContinueAfterRelease()
{
    const WizardPara& p = P();
    const int mode = p.sys_fun;
    // The latch is over: its state goes whole.
    const LatchState latch = latch_;
    latch_ = LatchState {};
    const int stopped = latch.stopped;
    const bool bySnapshot = latch.bySnapshot;
    // A mould that opened while the alarm was latched, with nothing of a
    // cycle left (the alarm was a snapshot's, or the mould closed and opened
    // again), is judged as a start judges it: closing held at once.
    int owed = 0;
    for (int s = 0; s < 8; ++s) {
        if (pendingCams[s] != 0)
            owed |= 1 << s;
    }
    // The turntable's other station that opened while the alarm was
    // latched holds closing at once; its signal starts its cycle once
    // nothing counts down, with ejector back that came after it (the
    // release's too) where nothing else would take it.
    if (latch.otherStationWhile && !skipActive) {
        HoldOutputsOf(kInReserve, p.detect_enable[2] != 0);
        inputConfirmed[kInReserve] = true;
        const int later = p.detect_input[1];
        if (later > 0 && later < 8 && later != kInReserve && pendingCams[1] == 0
            && riseMs_[later] >= riseMs_[kInReserve])
            inputConfirmed[later] = true;
        // Nothing of the latched cycle is left to go on with.
        if (owed == 0 && !bySnapshot && !latch.openedWhile)
            return;
    }
    if (latch.openedWhile && (owed == 0 || bySnapshot) && StartsCycle(kInOpen) && !skipActive) {
        run_.freeUntilCycle = true;
        HoldOutputsOf(kInOpen, p.detect_enable[0] != 0);
        if (mode == 4) {
            std::memset(pendingCams, 0, sizeof pendingCams);
            multiDetIdx = gDNum - 1;
            nextTrigInput = -1;
        }
        TakeStartOpening();
        return;
    }
    // The countdowns the latch stopped count down again after their own
    // delay.
    run_.releaseRestarts |= stopped & owed;
    if (mode == 4 && p.multi_not_sequential) {
        // Out of sequence each detection goes on by its own input: one that
        // came while the alarm was latched counts down now, and so does the
        // opening's own detection where the mould opened meanwhile (while
        // the alarm was latched, or behind the countdown that latched it).
        // The opening owes every detection again, as each input's cycle
        // does.
        const bool opened = latch.openedWhile;
        for (int d = 0; d < gDNum && d < 8; ++d) {
            const int in = p.detect_input[d];
            if (!p.detect_enable[d])
                continue;
            if (opened) {
                for (CycleCamera* cam : cycleCameras)
                    pendingCams[d] |= 1 << cam->slot;
            }
            const bool given = in == kInOpen ? opened : in > 0 && in < 8 && SignalGiven(in);
            if (pendingCams[d] != 0 && given) {
                run_.releaseRestarts |= 1 << d;
                // Its rise, confirmed by the debounce while latched, is this
                // signal: it starts no cycle of its own afterwards.
                if (in != kInOpen)
                    inputConfirmed[in] = false;
            }
        }
        if (opened)
            HoldOutputsOf(kInOpen, false);
    }
    if (mode == 4) {
        // While skipping no opening is judged: closing that the alarm held
        // over a closed mould goes free with the last detection judged
        // again, on new pictures; the skipped openings would never free it.
        // So does a camera loss's hold that left nothing for the door: the
        // door that released the alarm is the one it waited for (the mould
        // may stand open where the board's word does not show it, its
        // mould-open input a pulse).
        const int last = gDNum - 1;
        const bool skipHeld = skipActive && !loss_.holdsClamp && gpControlIO && gpControlIO->IOOutActive(kOutClamp);
        const bool lossHeld = loss_.holdsClamp && !skipActive;
        // In sequence a mould that opened while the alarm was latched, with
        // the latched sequence still to go on, waits for that sequence's end
        // as its rise would have; its pictures are taken running free (the
        // machine's trigger of it came before the release).
        if (!p.multi_not_sequential && latch.openedWhile && !bySnapshot && nextTrigInput != kInOpen && !skipActive) {
            inputConfirmed[kInOpen] = true;
            run_.freeUntilCycle = true;
        }
        if ((skipHeld || lossHeld) && owed == 0 && loss_.pending == 0 && loss_.doorQueue == 0 && !p.ok_ng_pulse
            && last >= 0 && last < 8 && p.detect_enable[last]) {
            for (CycleCamera* cam : cycleCameras)
                pendingCams[last] |= 1 << cam->slot;
            run_.releaseRestarts |= 1 << last;
        }
        return; // the sequence goes on from the released detection's OK (MultiNextInput)
    }
    // The mould detection the alarm stopped counts down again after its own
    // delay where it was triggered already, where the cycle's start input
    // triggers it, or where its later signal (ejector back, a station's
    // signal) came while the alarm was latched; otherwise it waits for that
    // signal.
    const bool startInput = (mode == 0 || mode == 3 || mode == 2) && !p.semi_auto;
    // Two colours: the station is the one whose signal came last (a signal
    // that came while the alarm was latched re-arms the mould detection of
    // its own station, not the snapshot's); so is the station of the mould
    // detection judged again below.
    if (mode == 1 && SignalGiven(p.detect_input[1])) {
        const bool left = ((laterSinceOpening_ >> kInBack) & 1) && p.station_option != 1;
        const bool right = ((laterSinceOpening_ >> kInReserve) & 1) && p.station_option != 0;
        if (left && (!right || riseMs_[kInBack] >= riseMs_[kInReserve]))
            leftStation = 1;
        else if (right)
            leftStation = 0;
    }
    if (pendingCams[1] != 0) {
        if (startInput || latch.mouldStopped || SignalGiven(p.detect_input[1]))
            run_.releaseRestarts |= 1 << 1;
        return;
    }
    // While skipping no opening is judged: closing that a snapshot's alarm
    // held goes free with the mould detection judged again, on new
    // pictures, whether the mould stands open or closed.
    const bool skipped = skipActive && owed == 0 && !loss_.holdsClamp;
    // After a snapshot's alarm the opening goes on with what it owes. Where
    // it owes nothing and closing stays held (a product NG holds it; the
    // release of a mould snapshot's alarm frees it with its own OK), no
    // judgement of the cycle is left to free it. Nor where the opening's
    // own input triggers the mould detection, judged already (the
    // turntable's mould first): the product detection it still owes frees
    // no closing.
    const bool snapshotHeld = bySnapshot && (owed == 0 || startInput) && !loss_.holdsClamp && loss_.pending == 0
        && loss_.doorQueue == 0 && gpControlIO && gpControlIO->IOOutActive(kOutClamp);
    if ((bySnapshot || owed != 0) && !skipped && !snapshotHeld)
        return; // the opening goes on with what it owes
    // No mould detection of a cycle follows (the alarm came from a
    // snapshot). A closed mould stays held until its next opening is judged;
    // one whose own judgement came before the snapshot has its mould
    // detection judged again, on new pictures. The turntable's station is
    // open while its own signal stands.
    const int stationInput = leftStation ? kInOpen : kInReserve;
    const bool open
        = mode == 2 ? ((gDataIn.load(std::memory_order_acquire) >> stationInput) & 1) != 0 : MouldOpenNow();
    if (p.ok_ng_pulse || (!open && !skipped))
        return;
    for (CycleCamera* cam : cycleCameras) {
        if (p.detect_enable[1] || ((mode == 1 || mode == 2) && p.detect_enable[3]))
            pendingCams[1] |= 1 << cam->slot;
    }
    if (pendingCams[1] != 0)
        run_.releaseRestarts |= 1 << 1;
}

void ZuZeWizard::DropWaitingEdges(int inputs)
{
    for (int i = 0; i < inputs; ++i)
        NoteEdge(i, Trigger(i));
}

void ZuZeWizard::NoteEdge(int input, bool edge)
{
    if (!edge)
        return;
    // A new rise, or one taken elsewhere: what held for the last is over.
    if (input >= 0 && input < 8) {
        heldRises_ &= ~(1 << input);
        riseMs_[input] = Clock::monotonicMs();
    }
    if (input == kInOpen) {
        laterSinceOpening_ = laterBehindOpening_;
        laterBehindOpening_ = 0;
        latch_.openedWhile = latch_.openedWhile || viewState == 2;
    } else {
        if (input == kInReserve && viewState == 2 && P().sys_fun == 2 && StartsCycle(kInReserve))
            latch_.otherStationWhile = true;
        laterSinceOpening_ |= 1 << input;
        // A step's signal after a rise of the mould-open input that waits
        // (the sequence before it still runs) is that opening's.
        if (P().sys_fun == 4 && gpControlIO && gpControlIO->IORiseWaiting(kInOpen))
            laterBehindOpening_ |= 1 << input;
    }
}

void ZuZeWizard::ResumeDetect(int holdOutput)
{
    const WizardPara& p = P();
    EndWants();
    // Pictures that came while detection stood, or while an alarm was
    // latched, stand for no opening; nor do those taken then that are
    // still on their way.
    trigImages_ = 0;
    trigFloorMs_ = Clock::monotonicMs();
    if (gpControlIO) {
        gpControlIO->IOResetAllOut();
        // The cut-off holds the ejector until the product's judgement
        // frees it. Where none would (no product detection, the ejector not
        // controlled or kept by the NG pulse, or skipping, which judges no
        // product) it holds nothing: the machine could never eject.
        if (p.mold_cutoff && p.detect_enable[0] && !p.prod_no_ejector_ctrl && !p.enable_stop_not_alarm
            && !skipActive)
            SetOut(kOutEjector, 1);
        if (p.separate_detect_signal == 1 && p.is_cut_ontime_thimble && p.thimble_pulse > 0
            && !p.prod_no_ejector_ctrl && !skipActive)
            SetOut(kOutEjector, 1);
        if (holdOutput >= 0)
            SetOut(holdOutput, 1);
        Flash();
    }
    viewState = 0;
    reCheck_ = RecheckState {};
    loss_ = LossState {};
    freeAfterDebounce_ = 0;
    std::memset(reCheckLeft, 0, sizeof reCheckLeft);
    ResetRun();
    runState = 1;
    Call(CycleLink().setStartStopText, 127);
}

void ZuZeWizard::StopDetect()
{
    const WizardPara& p = P();
    if (gpControlIO) {
        gpControlIO->IOResetAllOut();
        if (p.enable_stop_mold == 1)
            SetOut(kOutClamp, 1);
        Flash();
    }
    loss_ = LossState {};
    run_ = RunState {};
    picturesOpening_ = PicturesOpening {};
    // Nothing goes on until the operator starts again: no re-check, no
    // snapshot, no release, no restart, no pulse that would change an
    // output.
    stoppedByOperator_ = true;
    reCheck_ = RecheckState {};
    std::memset(reCheckLeft, 0, sizeof reCheckLeft);
    manualReq = gDNum;
    latch_ = LatchState {};
    clampAwaitsSteps_ = false;
    resetDelayDet = simTrigInput = -1;
    for (CycleTimer* t : { timerOutNG, timerNotAllowClose, timerNotAllowThimble, timerSysFunc4Output, timerInCheck }) {
        if (t)
            t->stop();
    }
    if (p.sys_fun == 4) {
        std::memset(pendingCams, 0, sizeof pendingCams);
        curDetect = multiDetIdx = gDNum - 1;
    }
    SetStopDetect();
    Call(CycleLink().setStartStopText, 136);
}

void ZuZeWizard::SetStopDetect()
{
    const int mode = P().sys_fun;
    int slot;
    if (mode == 0 || mode == 3)
        slot = curDetect != 0 ? 1 : 0;
    else if (TwoStation(mode))
        slot = curDetect % 2;
    else
        slot = curDetect;
    if (slot >= 0 && slot < 8)
        pendingCams[slot] = 0;
    for (int d = 0; d < gDNum && d < 8; ++d) {
        if (timerUp[d] && timerUp[d]->isActive()) {
            timerUp[d]->stop();
            delayLeft[d] = 0;
            delayTenths_[d] = 0;
        }
        awaitingFrames_[d] = false;
    }
    // Nothing waits for pictures any more: the cameras wait for the
    // machine's trigger again.
    EndWants();
    freeAfterDebounce_ = 0;
    // Stop and a latch: no side judgement asked for is judged later.
    side_ = SideJudgements {};
    runState = 3;
}

void ZuZeWizard::ResetRun()
{
    DrawOwedPictures(); // of the results about to be reset
    for (CycleCamera* cam : cycleCameras) {
        if (!cam->view)
            continue;
        DetectResult& r = cam->view->result;
        r.detectOk = 1;
        for (int d = 0; d < gDNum && d < 8; ++d) {
            delayLeft[d] = 0;
            std::fill(std::begin(r.roiOk[d]), std::end(r.roiOk[d]), 1);
            std::fill(std::begin(r.roiValue[d]), std::end(r.roiValue[d]), 0);
        }
    }
}

void ZuZeWizard::SlotFPS()
{
    const WizardPara& p = P();
    if (runState == 3) {
        LEDOnOff(kLampHeartbeat, 1);
    } else {
        heartbeat_ ^= 1;
        LEDOnOff(kLampHeartbeat, heartbeat_);
    }
    for (CycleCamera* cam : cycleCameras) {
        const int c = cam->slot;
        if (c < 0 || c >= 8)
            continue;
        // While a loss is handled the cameras are closed: their silence is
        // not counted against them once they are back.
        if (!p.external_trigger && !Ask(CycleLink().cameraGone)) {
            if (frameCount[c] == lastFrameCount[c]) {
                if (++staleSeconds[c] > 5) {
                    Call(CycleLink().cameraCheck, c);
                    staleSeconds[c] = 0;
                }
            } else {
                staleSeconds[c] = 0;
            }
        }
        fps[c] = int(frameCount[c] - lastFrameCount[c]);
        if (fps[c] > 0)
            fpsSeen_[c] = fps[c];
        lastFrameCount[c] = frameCount[c];
    }
}

void ZuZeWizard::InCheck()
{
    SetOut(kOutClamp, 1);
    Flash();
    timerInCheck->stop();
    InsertRecord(LanStr(335));
    Call(CycleLink().showWarning, 335);
    noInputWarning = true;
}

void ZuZeWizard::SlotTImerSafeDoor()
{
    timerSafeDoor->stop();
}
