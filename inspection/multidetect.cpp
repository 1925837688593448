// The multi-detection mode: detections in trigger groups, taken in sequence
// (or in the order their inputs arrive), each holding a machine step back
// through its cut output until its images are OK.

#include "inspection/mojuwizard.h"

#include "app/wizardpara.h"
#include "inspection/controlport.h"
#include "inspection/cyclecalls.h"
#include "inspection/cyclecamera.h"
#include "inspection/cycleio.h"

namespace {

// The 1-based output terminal of the cut output of detection d.
constexpr int OutputNo[8] = { 2, 4, 5, 6, 7, 8, 9, 1 };

enum CutMode { kCutAll = 0, kCutSelf = 1, kNotCut = 2, kSelfDelay = 3, kAllDelay = 4, kNgCutSelf = 5 };

using cycleio::P;
using cycleio::SetOut;

} // namespace

int ZuZeWizard::MultiGroup(int d) const
{
    return d >= 0 && d < 8 ? P().multi_det_row_live[d] : -1;
}

int ZuZeWizard::MultiCutMode(int d) const
{
    const int group = MultiGroup(d);
    return group >= 0 && group < 8 ? P().multi_row_cut_mode[group] : kNotCut;
}

int ZuZeWizard::CutOutput(int d) const
{
    if (d == gDNum - 1)
        return kOutClamp;
    return d >= 0 && d < 8 ? OutputNo[d] - 1 : kOutClamp;
}

bool ZuZeWizard::MultiCutOutput(int out) const
{
    const WizardPara& p = P();
    if (p.sys_fun != 4)
        return false;
    for (int d = 0; d < gDNum && d < 8; ++d) {
        if (p.detect_enable[d] && CutOutput(d) == out)
            return true;
    }
    return false;
}

bool ZuZeWizard::MultiStartsCycle(int pos) const
{
    // Out of sequence every detection's input starts a cycle of its own,
    // but for the next detection of its group on the same input
    // (nextTrigInput): that goes on with the input's cycle, whose detections
    // judged so far stay judged. An input no detection uses (the safety
    // door, a spare) is no machine cycle: it neither starts one nor, while
    // skipping, counts as a skipped one.
    if (P().multi_not_sequential)
        return nextTrigInput != pos && DetectionInput(pos);
    const int last = gDNum - 1;
    return pos == 0 && nextTrigInput == -1 && last >= 0 && last < 8 && pendingCams[last] == 0;
}

void ZuZeWizard::MultiSetCuts(int from)
{
    const WizardPara& p = P();
    const int mode = MultiCutMode(from);
    // With the OK/NG pulses every output is a pulse the machine acts on (a
    // rising ejector output is an OK): no cut output is held as a level,
    // and no OK would free it.
    if (mode == kNotCut || mode == kNgCutSelf || p.ok_ng_pulse)
        return;
    const bool self = mode == kCutSelf || mode == kSelfDelay;
    for (int d = from; d < gDNum && d < 8; ++d) {
        if (!p.detect_enable[d])
            continue;
        if (self && MultiGroup(d) != MultiGroup(from))
            continue;
        SetOut(CutOutput(d), 1);
    }
}

bool ZuZeWizard::MultiTrigger(int pos, bool started)
{
    const WizardPara& p = P();
    const int last = gDNum - 1;
    if (last < 0 || last >= 8)
        return false;
    // Only the input that started the cycle and the inputs of the
    // detections take part, and while the next detection is due on its own
    // input (nextTrigInput) no other input moves the sequence.
    if (!started && (!DetectionInput(pos) || (nextTrigInput != -1 && pos != nextTrigInput)))
        return false;

    // 1. Which detection the input belongs to.
    if (nextTrigInput == -1) {
        if (p.multi_not_sequential) {
            int found = -1;
            for (int d = 0; d < 8 && found < 0; ++d) {
                if (p.detect_input[d] == pos)
                    found = d;
            }
            if (found < 0)
                return true;
            multiDetIdx = found;
        } else {
            int n = multiDetIdx + 1;
            while (n < 8 && p.detect_input[n] == -1)
                ++n;
            if (n < gDNum && n != 0 && p.detect_input[n] != pos)
                return true; // the input of a later detection than the next one
        }
    }
    // 2. Nothing to do after the cycle's end; nor is a next detection due
    // any more (the last one judged out of its turn, by the door's queue).
    // Out of sequence the last detection may come before another one: the
    // cycle is over for this input once none of its detections is owed.
    bool owed = pendingCams[last] != 0;
    for (int d = 0; d < gDNum && d < 8 && p.multi_not_sequential && !owed; ++d)
        owed = p.detect_enable[d] && p.detect_input[d] == pos && pendingCams[d] != 0;
    if (!owed || gDNum < pos) {
        nextTrigInput = -1;
        return false;
    }

    // 3. Cut outputs of the detections still to come.
    int n;
    if (p.multi_not_sequential) {
        // The opening's cycle holds what its detection's cut mode cuts, as
        // in sequence: whichever input comes next, the mould does not close
        // on an opening whose detections were not judged.
        n = multiDetIdx;
        if (pos == 0 && (multiDetIdx == last || started))
            MultiSetCuts(n);
    } else {
        n = 0;
        for (int d = multiDetIdx + 1; d < gDNum && d < 8; ++d) {
            if (MultiGroup(d) != -1) {
                n = d;
                break;
            }
        }
        if (MultiGroup(n) != MultiGroup(multiDetIdx) || (pos == 0 && multiDetIdx == last))
            MultiSetCuts(n);
    }

    // 4. The first detection of this input with pending cameras starts.
    multiDetIdx = n;
    for (int d = 0; d < gDNum && d < 8; ++d) {
        if (!p.detect_enable[d] || p.detect_input[d] != pos || pendingCams[d] == 0 || timerUp[d]->isActive())
            continue;
        multiDetIdx = d;
        // The signal this step takes is no signal of an opening waiting
        // behind it.
        laterBehindOpening_ &= ~(1 << pos);
        const int w = p.trigInDelay[d];
        // Only the detection the opening starts judges the opening's
        // picture; every later one a picture of after the steps before it.
        StartDelay(d, w, started && pos == kInOpen ? Judgement::Opening : Judgement::Later);
        // In sequence one detection at a time: the inputs of the later ones
        // wait for this one's countdown, as every input waits while a delay
        // counts.
        if (w <= 0)
            return true; // judged already: its verdict set the next input
        if (!p.multi_not_sequential) {
            nextTrigInput = -1;
            CycleLink().repaintMain();
            return true;
        }
        break;
    }
    nextTrigInput = -1;
    // In sequence an opening whose own detection is off (the product
    // detection unused) goes on with the next one, at once where the machine
    // gave its signal since the mould opened (while detection stood, before
    // a start with the mould open): that signal comes no more.
    if (started && pos == kInOpen && !p.multi_not_sequential && !picturesOpening_.started)
        MultiNextInput();
    CycleLink().repaintMain();
    return false;
}

void ZuZeWizard::MultiOk()
{
    // The detection just judged frees its own cut output; the sequence goes
    // on only from its own detection (a snapshot's judgement moves nothing).
    const WizardPara& p = P();
    int d = curDetect;
    if (d < 0 || d >= 8)
        return;
    // A side judgement (a snapshot, the release of its alarm) frees no cut
    // output the sequence still owes a judgement of, and moves nothing.
    if (!MayFree(d, false))
        return;
    // In sequence, the mould detection judged ahead of its turn (by the
    // door, or by the release of an alarm) frees no closing while an
    // opening still owes another detection. Within a cycle under way it
    // stays owed, and the sequence judges it again once its turn comes; an
    // opening whose cycle waits owes it anyway.
    const int slot = SlotOf(d);
    if (!p.multi_not_sequential && CutOutput(d) == kOutClamp && slot >= 0 && slot < 8
        && (OwedSlots() & ~(1 << slot)) != 0) {
        bool underWay = false;
        for (int s = 0; s < gDNum && s < 8; ++s)
            underWay |= s != slot && pendingCams[s] != 0;
        if (underWay) {
            for (CycleCamera* cam : cycleCameras)
                pendingCams[slot] |= 1 << cam->slot;
        } else if (!manualSnap && !sideVerdict_.judging && d == multiDetIdx) {
            // Judged in its turn, closing held for an opening that waits:
            // the sequence is over, the opening starts the next one.
            MultiNextInput();
        }
        return;
    }
    // Out of sequence the steps of one opening may count down at once (the
    // release of an alarm, a start that finds the mould open, restart every
    // one whose signal came meanwhile), or wait behind a countdown: the last
    // detection's OK frees no closing while another step is owed. The OK
    // that completes them frees it.
    int freed = CutOutput(d);
    if (p.multi_not_sequential) {
        const bool owed = MultiStepOwed(d);
        if (freed == kOutClamp && owed) {
            clampAwaitsSteps_ = true;
            freed = -1;
        } else if (freed == kOutClamp || (clampAwaitsSteps_ && !owed)) {
            if (freed != kOutClamp)
                SetOut(freed, 0);
            clampAwaitsSteps_ = false;
            freed = kOutClamp;
            d = gDNum - 1 >= 0 ? gDNum - 1 : d;
        }
    }
    // Closing stays held for an opening seen, or under its debounce, whose
    // cycle has not started: the judgement is not that opening's. A
    // debounce that finds none frees it.
    if (freed == kOutClamp && !MayFree(MouldSlot())) {
        if (OpeningComing(MouldSlot()))
            freeAfterDebounce_ |= 2;
        freed = -1;
    }
    if (freed >= 0) {
        // The delay cuts set again only what this OK freed: an output that
        // was free (a snapshot between cycles) holds no step afterwards,
        // which nothing but the next cycle's OK would free.
        const bool wasHeld = gpControlIO && gpControlIO->IOOutActive(freed);
        SetOut(freed, 0);
        const int mode = MultiCutMode(d);
        if ((mode == kSelfDelay || mode == kAllDelay) && p.mold_pulse > 0 && wasHeld) {
            // Set again later: the same output the cut freed.
            pendingCut = true;
            pendingCutOut = freed;
            timerSysFunc4Output->start(p.mold_pulse * 100);
        }
    }
    if (!manualSnap && !sideVerdict_.judging && curDetect == multiDetIdx)
        MultiNextInput();
}

bool ZuZeWizard::MultiStepOwed(int except) const
{
    // Another step of the opening triggered and not yet judged: its
    // countdown runs, a release starts it again, or its input waits behind
    // a countdown (or its debounce).
    const WizardPara& p = P();
    const int ownInput = except >= 0 && except < 8 ? p.detect_input[except] : -1;
    if (nextTrigInput >= 0 && nextTrigInput != ownInput)
        return true; // the next detection of another step's input goes on
    for (int s = 0; s < gDNum && s < 8; ++s) {
        if (s == except || !p.detect_enable[s])
            continue;
        if (timerUp[s]->isActive() || (((run_.releaseRestarts >> s) & 1) && pendingCams[s] != 0))
            return true;
        const int in = p.detect_input[s];
        if (in < 0 || in >= 8 || in == ownInput)
            continue;
        if (inputConfirmed[in] || timerCheckInput[in]->isActive() || (gpControlIO && gpControlIO->IORiseWaiting(in)))
            return true;
    }
    return false;
}

void ZuZeWizard::MultiNextInput()
{
    const WizardPara& p = P();
    const int d = multiDetIdx;
    if (d < 0 || d >= 8) {
        nextTrigInput = -1;
        return;
    }
    int n = d + 1;
    while (n < 8 && p.detect_input[n] == -1)
        ++n;
    nextTrigInput = -1;
    // After the last detection the cycle is over: nothing is next (a
    // detection past the count is no step of the sequence).
    if (n >= 8 || n >= gDNum)
        return;
    // The next detection shares the input, or its signal came already
    // (while this one counted down, was latched, or before a start): it is
    // triggered without waiting for a new edge. A signal still under its
    // debounce is no signal yet: its confirmation triggers it.
    const int in = p.detect_input[n];
    const bool given = in > 0 && in < 8 && SignalGiven(in) && !timerCheckInput[in]->isActive();
    if (in == p.detect_input[d]) {
        nextTrigInput = in;
    } else if (!p.multi_not_sequential && given) {
        nextTrigInput = in;
        // Its rise, confirmed by the debounce, is this signal: it triggers
        // no step again (after a latch, the next opening's).
        inputConfirmed[in] = false;
    }
}

void ZuZeWizard::OutTimerSysFunc4Output()
{
    timerSysFunc4Output->stop();
    if (P().sys_fun == 4 && pendingCut && pendingCutOut != -1) {
        SetOut(pendingCutOut, 1);
        if (gpControlIO)
            gpControlIO->IOFlashOut();
        pendingCut = false;
        pendingCutOut = -1;
    }
}
