// The detection cycle driver: the pass of Run every 3 ms, input debounce,
// cycle start by machine mode, the delay countdowns, the result display,
// starting and stopping detection, the frame counter and the input time-out.

#include "inspection/mojuwizard.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraprobe.h"
#include "detection/cammerrecongnize.h"
#include "inspection/controlport.h"
#include "inspection/cyclecalls.h"
#include "inspection/cycleio.h"
#include "inspection/ledlamps.h"
#include "platform/clock.h"

#include <cstring>

namespace {

using cycleio::P;
using cycleio::SetOut;
using cycleio::Flash;

int Trigger(int input)
{
    return gpControlIO ? gpControlIO->IOInTrigger(input) : 0;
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
    reChecking = 0;
    std::memset(pendingCams, 0, sizeof pendingCams);
    manualReq = gDNum;
    simTrigInput = nextTrigInput = resetDelayDet = -1;
    multiDetIdx = gDNum - 1;
    if (P().sys_fun == 4)
        curDetect = gDNum - 1;
    else
        curDetect = P().enable_prod_detect ? 0 : 1;
    shownDetect = curDetect;
    cycleStartMs = Clock::monotonicMs();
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

bool ZuZeWizard::NoRecheckLeft(int slot) const
{
    return slot < 0 || slot >= 8 || reCheckLeft[slot] <= 0;
}

void ZuZeWizard::Run()
{
    const WizardPara& p = P();
    CycleCalls& calls = CycleLink();
    framesCopiedThisPass_ = true;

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
    // detection does not hold it).
    if (Ask(calls.cameraGone)) {
        passCount_ = 0;
        DropDetections();
        if (runState != 3) {
            SetOut(kOutClamp, 1);
            Flash();
            lossHoldsClamp = true;
        }
        Call(calls.cameraRestart);
        timerInCheck->stop();
        timerRun->start(3000);
        return;
    }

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

    bool stopped = true;
    if (viewState == 2) {
        LatchedAlarmInputs();
    } else if (reChecking) {
        const int slot = SlotOf(curDetect);
        if (slot >= 0 && slot < 8 && reCheckLeft[slot] > 0) {
            --reCheckLeft[slot];
            ReCheck();
        }
    } else {
        stopped = RunInputs();
    }
    if (stopped)
        timerInCheck->stop();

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
        frameAtMs_[cam->slot] = Clock::monotonicMs();
        if (P().external_trigger && !cam->freeRunning && viewState != 2)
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

bool ZuZeWizard::CamerasHaveFrames() const
{
    for (const CycleCamera* cam : cycleCameras) {
        if (!cam->frameSinceOpen)
            return false;
    }
    return true;
}

CycleCamera* ZuZeWizard::StaleCamera(int s) const
{
    for (CycleCamera* cam : cycleCameras) {
        const int c = cam->slot;
        if (c < 0 || c >= 8)
            continue;
        // A free-running camera's frame taken from the end of the delay on, a
        // triggered camera's picture of this cycle.
        const bool fresh
            = cam->HardwareTriggered() ? frameCount[c] > cycleBaseFrame_[c] : frameAtMs_[c] >= delayEndMs_[s];
        if (!cam->frameSinceOpen || !fresh)
            return cam;
    }
    return nullptr;
}

qint64 ZuZeWizard::FreshWaitMs() const
{
    qint64 wait = 1000;
    for (const CycleCamera* cam : cycleCameras) {
        const int c = cam->slot;
        if (c < 0 || c >= 8)
            continue;
        if (cam->HardwareTriggered()) {
            // The machine triggers the camera once a cycle, before the
            // detection is due: a picture that has not come within half a
            // cycle does not come.
            wait = qMax(wait, qBound(qint64(1000), qint64(cycleInterval) * 100 / 2, qint64(10000)));
        } else {
            // Three frame times at the camera's own speed.
            wait = qMax<qint64>(wait, fpsSeen_[c] > 0 ? 3000 / fpsSeen_[c] : 3000);
        }
    }
    return wait;
}

bool ZuZeWizard::TriggeredPicturesThere() const
{
    for (const CycleCamera* cam : cycleCameras) {
        const int c = cam->slot;
        if (c >= 0 && c < 8 && cam->HardwareTriggered()
            && (!cam->frameSinceOpen || frameCount[c] <= cycleBaseFrame_[c]))
            return false;
    }
    return true;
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
    RestoreTriggers();
    for (int d = 0; d < 8; ++d) {
        const bool running = timerUp[d] && timerUp[d]->isActive();
        if (!running && !awaitingFrames_[d])
            continue;
        if (timerUp[d])
            timerUp[d]->stop();
        delayLeft[d] = 0;
        delayTenths_[d] = 0;
        awaitingFrames_[d] = false;
        pendingCams[d] = 0;
    }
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

void ZuZeWizard::StartDelay(int s, int w)
{
    if (w <= 0) {
        framesCopiedThisPass_ = false;
        delayTenths_[s] = 0;
        delayLeft[s] = 0;
        delayEndMs_[s] = Clock::monotonicMs();
        awaitingFrames_[s] = false;
        TimerUp(s);
        return;
    }
    delayTenths_[s] = w;
    delayLeft[s] = w / 10.0f;
    delayEndMs_[s] = Clock::monotonicMs() + qint64(w) * 100;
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
    // Triggered cameras whose picture of this cycle was judged already bring
    // no new one while the machine stands: they run free until the door's
    // pictures are judged.
    if (!TriggeredPicturesThere()) {
        for (CycleCamera* cam : cycleCameras) {
            if (cam->HardwareTriggered())
                cam->RunFree(true);
        }
    }
    const int mode = P().sys_fun;
    timerSafeDoor->start(2000);
    for (CycleCamera* cam : cycleCameras) {
        cam->alarmHandled[1] = false;
        imageState[cam->slot][1] = 1;
        if (TwoStation(mode)) {
            cam->alarmHandled[3] = false;
            imageState[cam->slot][3] = 1;
        }
    }
    if (mode == 2)
        leftStation = Level(kInOpen);
    const int door = mode == 4 ? gDNum - 1 : 1;
    if (!timerUp[door]->isActive()) {
        delayTenths_[door] = 0;
        delayEndMs_[door] = Clock::monotonicMs();
        awaitingFrames_[door] = false;
    }
    doorRedetect = 1;
    TimerUp(door);
    doorRedetect = 0;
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
        if (Trigger(kInSafety) || simTrigInput == 1) {
            simTrigInput = -1;
            DoorRedetect();
        }
    } else if (lossHoldsClamp && runState != 3 && pendingCams[MouldSlot()] == 0 && !DelayRuns()
        && !DetectionInput(kInSafety) && Trigger(kInSafety)) {
        // Clamping is still blocked for a camera loss and no cycle is under
        // way to judge the mould: the operator at the open safety door has
        // it judged on new pictures. The door input is left alone when it
        // triggers a detection.
        DoorRedetect();
        return false;
    }
    if (runState == 3) {
        StoppedInputs();
        return true;
    }

    // 3. Inputs wait while a delay counts.
    bool delayRuns = false;
    for (int d = 0; d < gDNum && d < 8; ++d) {
        if (timerUp[d]->isActive()) {
            simTrigInput = -1;
            delayRuns = true;
        }
    }
    if (manualReq != gDNum && ManualSnapshot(delayRuns))
        return false;

    // 5. External trigger: a full set of new frames counts as input 0.
    bool framesTrigger = false;
    if (p.external_trigger) {
        int all = 0;
        for (CycleCamera* cam : cycleCameras)
            all |= 1 << cam->slot;
        if ((trigImages_ & all) == all) {
            // Pictures that come while a detection counts or waits are
            // that cycle's.
            trigImages_ = 0;
            if (!delayRuns) {
                simTrigInput = 0;
                framesTrigger = true;
            }
        }
        // The pictures stand for the mould opening: once they started its
        // cycle, the opening's own input (seen later, or confirmed after its
        // debounce) belongs to that cycle rather than start one without
        // pictures. The next opening begins when the mould has closed.
        if (!Level(kInOpen))
            openingByPictures_ = false;
    }
    if (delayRuns)
        return false;

    for (int pos = 0; pos < 8; ++pos) {
        bool accepted = false;
        if (Trigger(pos)) {
            timerCheckInput[pos]->stop();
            if (p.debounce_time <= 0)
                accepted = true;
            else
                timerCheckInput[pos]->start(p.debounce_time * 100);
        }
        const bool byPictures = !accepted && pos == 0 && framesTrigger && simTrigInput == 0
            && !inputConfirmed[pos] && nextTrigInput != pos;
        if (!accepted)
            accepted = inputConfirmed[pos] || nextTrigInput == pos || simTrigInput == pos;
        if (!accepted)
            continue;
        if (pos == 0 && p.external_trigger) {
            if (!byPictures && openingByPictures_ && simTrigInput != 0) {
                inputConfirmed[pos] = false;
                continue;
            }
            openingByPictures_ = byPictures;
        }
        inputConfirmed[pos] = false;
        simTrigInput = -1;
        detectMethod = pos + 1;

        if (StartsCycle(pos)) {
            if (skipActive) {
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
            }
        }
        if (TriggerDetections(pos))
            return false;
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
    } else if (p.input_timeout_len > 0) {
        timerInCheck->start(p.input_timeout_len * 1000);
    }

    std::memset(pendingCams, 0, sizeof pendingCams);
    lossHoldsClamp = false; // this cycle's mould detection decides the clamp
    // A triggered camera's picture of this cycle is newer than the last
    // picture judged.
    std::memcpy(cycleBaseFrame_, judgedFrame_, sizeof cycleBaseFrame_);
    gisSafeDoorOpen = false;
    std::memset(ngOutputs, 0, sizeof ngOutputs);
    std::memset(reCheckLeft, 0, sizeof reCheckLeft);
    if (mode != 4)
        reCheckLeft[1] = p.ok_ng_pulse ? 0 : p.mold_redetect_times;

    for (CycleCamera* cam : cycleCameras) {
        for (int d = 0; d < gDNum && d < 8; ++d) {
            if (!p.detect_enable[d])
                continue;
            pendingCams[SlotOf(d)] |= 1 << cam->slot;
            cam->alarmHandled[d] = false;
            imageState[cam->slot][d] = 1;
        }
    }

    if (!p.ok_ng_pulse && mode != 4) {
        bool clamp = true;
        bool eject = true;
        if (mode == 0 && p.separate_detect_signal) {
            eject = pos == 0;
            clamp = pos == 2;
        }
        if (p.pre_cut == 0 && !p.mold_alarm_cut_clamp && clamp && !p.mold_ng_clamp_pulse)
            SetOut(kOutClamp, 1);
        if (pendingCams[0]) {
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
    if (mode == 2)
        leftStation = pos == 0 ? 1 : 0;
}

bool ZuZeWizard::TriggerDetections(int pos)
{
    const WizardPara& p = P();
    const int mode = p.sys_fun;
    if (mode == 4)
        return MultiTrigger(pos);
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
        if (mode == 0 || mode == 3) {
            trig = p.detect_input[s] == pos && pendingCams[s] != 0;
            if (resetDelayDet == s) {
                lastDelay_ = 0;
                resetDelayDet = -1;
                trig = true;
            }
        } else {
            trig = IsTriggerInput(p.detect_input[s], pos, mode);
        }
        if (!trig)
            continue;
        int w = p.trigInDelay[s];
        if ((mode == 0 || mode == 3) && s > 0 && !p.semi_auto && p.enable_prod_detect)
            w += lastDelay_;
        lastDelay_ = w;
        StartDelay(s, w);
        if (w <= 0 && runState == 3)
            return true;
    }
    nextTrigInput = -1;
    Call(CycleLink().repaintMain);
    return false;
}

bool ZuZeWizard::ManualSnapshot(bool delayRuns)
{
    const WizardPara& p = P();
    const int mode = p.sys_fun;
    const int d = manualReq;
    manualReq = gDNum;
    if (d < 0 || d >= 8)
        return false;
    multiDetIdx = d;
    detectMethod = ~d;
    bool runs;
    if (TwoStation(mode))
        runs = p.detect_enable[d] || (d + 2 < 8 && p.detect_enable[d + 2]);
    else if (mode == 4)
        runs = !delayRuns;
    else
        runs = p.detect_enable[d] != 0;
    if (!runs)
        return false;

    manualSnap = true;
    const qint64 now = Clock::monotonicMs();
    cycleInterval = int((now - cycleStartMs) / 100);
    cycleStartMs = now;
    if (d == 0)
        std::memset(ngOutputs, 0, sizeof ngOutputs);
    reCheckLeft[0] = reCheckLeft[1] = 0;
    if (mode == 2)
        leftStation = Level(kInOpen);
    for (CycleCamera* cam : cycleCameras)
        imageState[cam->slot][d] = 1;
    delayTenths_[d] = 0;
    delayLeft[d] = 0;
    delayEndMs_[d] = Clock::monotonicMs();
    awaitingFrames_[d] = false;
    TimerUp(d);

    if (viewState != 2)
        return false;
    if (mode == 4) {
        SetOut(CutOutput(d), 1);
    } else if (!p.ok_ng_pulse) {
        if (!p.mold_ng_clamp_pulse)
            SetOut(kOutClamp, 1);
        else if (!p.prod_no_ejector_ctrl && !p.enable_stop_not_alarm)
            SetOut(kOutEjector, 1);
    }
    Flash();
    return true;
}

void ZuZeWizard::LatchedAlarmInputs()
{
    const WizardPara& p = P();
    int edge[4];
    for (int i = 0; i < 4; ++i)
        edge[i] = Trigger(i);
    const int open = Level(kInOpen);
    const int reserve = Level(kInReserve);
    const bool door = edge[kInSafety] || simTrigInput == 1;
    const bool back = p.semi_auto && curDetect > 0 && (edge[kInBack] || simTrigInput == 2);
    if (!door && !back)
        return;
    if (!CamerasHaveFrames()) {
        // A camera reopened after a loss has no picture of the mould as it
        // is now: the re-detection waits for it rather than judge an old one.
        simTrigInput = door ? 1 : 2;
        return;
    }
    simTrigInput = -1;
    for (CycleCamera* cam : cycleCameras)
        std::fill(std::begin(cam->alarmHandled), std::end(cam->alarmHandled), false);
    if (p.sys_fun == 2) {
        if (open && !reserve)
            leftStation = 1;
        else if (reserve && !open)
            leftStation = 0;
    }
    Call(CycleLink().roiRedetect);
}

void ZuZeWizard::StoppedInputs()
{
    const WizardPara& p = P();
    int edge[4];
    for (int i = 0; i < 4; ++i)
        edge[i] = Trigger(i);
    if (p.sys_fun == 1) {
        if (edge[kInBack] && p.station_option != 1)
            leftStation = 1;
        if (edge[kInReserve] && p.station_option != 0)
            leftStation = 0;
    }
}

void ZuZeWizard::CheckInput(int input)
{
    if (input >= 0 && input < 8)
        inputConfirmed[input] = Level(input) != 0;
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
    if (s == MouldSlot() && p.pre_cut >= 1 && p.pre_cut <= 99 && p.pre_cut >= delayTenths_[s]
        && !p.ok_ng_pulse) {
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
    // The detection judges only pictures that came after its trigger and
    // delay, never one of a camera before it was (re)opened; the passes look
    // for them each time.
    const qint64 now = Clock::monotonicMs();
    if (!awaitingFrames_[s]) {
        awaitingFrames_[s] = true;
        freshDeadlineMs_[s] = now + FreshWaitMs();
    }
    if (CycleCamera* stale = StaleCamera(s)) {
        if (!timerUp[s]->isActive())
            timerUp[s]->start(100);
        if (now < freshDeadlineMs_[s])
            return;
        // No picture in time: the camera counts as lost, and the machine may
        // not close on a mould nobody has seen.
        if (runState != 3) {
            SetOut(kOutClamp, 1);
            Flash();
            lossHoldsClamp = true;
        }
        freshDeadlineMs_[s] = now + FreshWaitMs();
        Call(CycleLink().cameraCheck, stale->slot);
        return;
    }
    awaitingFrames_[s] = false;
    timerUp[s]->stop();
    RestoreTriggers();
    // The pictures judged start no cycle of their own.
    trigImages_ = 0;
    for (CycleCamera* cam : cycleCameras) {
        if (cam->slot >= 0 && cam->slot < 8)
            judgedFrame_[cam->slot] = frameCount[cam->slot];
    }
    if (s == MouldSlot())
        lossHoldsClamp = false; // the verdict decides the clamp now
    bool allOk = true;
    QList<int> run;
    for (CycleCamera* cam : cycleCameras)
        run << cam->slot;
    RunAlgorithms(run, s);
    for (CycleCamera* cam : cycleCameras) {
        if (cam->view && !cam->view->result.detectOk)
            allOk = false;
    }
    CheckNG();
    countdownState = 2;
    if (viewState == 2) {
        WriteAlarmRecord(true);
    } else if (allOk && s == MouldSlot() && !reChecking && p.template_auto_update) {
        gisReShape = true;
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
        if (!reChecking && shownDetect == curDetect && gDNum > 0) {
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
    const WizardPara& p = P();
    if (gpControlIO) {
        gpControlIO->IOResetAllOut();
        if (p.mold_cutoff)
            SetOut(kOutEjector, 1);
        if (p.separate_detect_signal == 1 && p.is_cut_ontime_thimble && p.thimble_pulse > 0)
            SetOut(kOutEjector, 1);
        Flash();
    }
    viewState = 0;
    reChecking = 0;
    lossHoldsClamp = false;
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
    lossHoldsClamp = false;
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
    runState = 3;
}

void ZuZeWizard::ResetRun()
{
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
