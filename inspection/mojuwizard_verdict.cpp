// The verdicts: each camera's evaluation of a detection, the combined
// verdict with its outputs, re-detections, the alarm latch and its release,
// lamps, pulses, result images and the reports to the network link.

#include "inspection/mojuwizard.h"

#include "app/lanstr.h"
#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "detection/cammerrecongnize.h"
#include "detection/detectioncalls.h"
#include "detection/detectresult.h"
#include "inspection/controlport.h"
#include "inspection/cyclecalls.h"
#include "inspection/cyclecamera.h"
#include "inspection/cycleio.h"
#include "inspection/detectpool.h"
#include "inspection/failimage.h"
#include "inspection/ledlamps.h"
#include "netlink/network.h"
#include "platform/clock.h"

#include <QDir>
#include <QImage>
#include <cstring>
#include <vector>

namespace {

using cycleio::P;
using cycleio::SetOut;
using cycleio::Flash;

// A call through the links; an empty entry is logged by name.
template <typename F, typename... A> void Call(const F& f, A... args)
{
    f(args...);
}

bool TwoStation(int mode)
{
    return mode == 1 || mode == 2;
}

// cnt_net_enable, the link listens and its client is connected.
bool NetworkReady()
{
    return P().cnt_net_enable && gpNet && gpNet->isReady() && gpNet->isClientConnected();
}

bool CameraOk(const CycleCamera* cam)
{
    return !cam->view || cam->view->result.detectOk != 0;
}

// The raw test image "./originalimage/cammer%1%2/template%3.bmp".
void SaveRawImage(const cv::Mat& frame, int camera, int detection, int index)
{
    if (frame.empty())
        return;
    const QString folder = QStringLiteral("./originalimage/cammer%1%2").arg(camera + 1).arg(detection + 1);
    QDir().mkpath(folder);
    QImage picture;
    if (frame.type() == CV_8UC1) {
        picture = QImage(frame.data, frame.cols, frame.rows, int(frame.step), QImage::Format_Indexed8);
        QVector<QRgb> grey(256);
        for (int i = 0; i < 256; ++i)
            grey[i] = qRgb(i, i, i);
        picture.setColorTable(grey);
    } else {
        picture = QImage(frame.data, frame.cols, frame.rows, int(frame.step), QImage::Format_RGBA8888)
                      .convertToFormat(QImage::Format_RGB32);
    }
    picture.save(folder + QStringLiteral("/template%1.bmp").arg(index), "BMP");
}

// The detection pool of `threads` threads (the calling one counted), made
// or remade when first needed with another count.
DetectPool& PoolOf(DetectPool*& pool, int threads)
{
    threads = qBound(1, threads, 8);
    if (!pool || pool->threads() != threads) {
        delete pool;
        pool = new DetectPool(threads);
    }
    return *pool;
}

} // namespace

CycleCamera* ZuZeWizard::CameraOfSlot(int camera) const
{
    CycleCamera* cam = nullptr;
    for (CycleCamera* c : cycleCameras) {
        if (c->slot == camera)
            cam = c;
    }
    return cam;
}

void ZuZeWizard::RunAlgorithm(int camera, int slot)
{
    RunAlgorithms(QList<int> { camera }, slot);
}

void ZuZeWizard::RunAlgorithms(const QList<int>& cameras, int slot)
{
    if (slot < 0 || slot >= 8)
        return;
    // The last verdict's pictures show its own results and images.
    DrawOwedPictures();
    // Resampling may end detection half-way through the cameras: one after
    // the other, as the cameras come.
    const bool serial = detectionThreads <= 1 || cameras.size() < 2 || runState == 2;
    if (serial) {
        for (int camera : cameras) {
            CycleCamera* cam = CameraOfSlot(camera);
            if (!cam)
                continue;
            const int det = PrepareAlgorithm(cam, slot);
            if (det < 0)
                continue;
            cam->Detect(det);
            FinishAlgorithm(cam, det);
        }
        return;
    }

    struct Job {
        CycleCamera* cam;
        int det;
        DetectionReports reports;
    };
    std::vector<Job> jobs;
    jobs.reserve(size_t(cameras.size()));
    for (int camera : cameras) {
        CycleCamera* cam = CameraOfSlot(camera);
        if (!cam)
            continue;
        const int det = PrepareAlgorithm(cam, slot);
        if (det >= 0)
            jobs.push_back(Job { cam, det, {} });
    }
    // Each camera's engine touches only its own buffers; what the engines
    // report waits in the job until all are done.
    PoolOf(detectPool_, detectionThreads).Run(int(jobs.size()), [&jobs](int i) {
        Job& job = jobs[size_t(i)];
        DeferDetectionReports defer(&job.reports);
        job.cam->Detect(job.det);
    });

    for (Job& job : jobs) {
        g_listParamROI.append(job.reports.rois);
        for (const QString& record : job.reports.records)
            DetectionLink().insertRecord(record);
        FinishAlgorithm(job.cam, job.det);
    }
}

int ZuZeWizard::PrepareAlgorithm(CycleCamera* cam, int slot)
{
    const WizardPara& p = P();
    const int mode = p.sys_fun;
    const int camera = cam->slot;
    if (camera < 0 || camera >= 8 || slot < 0 || slot >= 8)
        return -1;

    int det = slot;
    if (TwoStation(mode))
        det = slot % 2 + (leftStation ? 0 : 2);
    const int book = SlotOf(det);
    curDetect = det;
    pendingCams[book] &= ~(1 << camera);

    if (saveTestImages && cam->view) {
        SaveRawImage(cam->view->frameWork, camera, det, rawImageIndex_);
        if (++rawImageIndex_ > 199)
            rawImageIndex_ = 0;
    }

    // Resampling: the image becomes the detection's new template.
    if (runState == 2) {
        if (cam->owesTemplate[det]) {
            if (p.detect_enable[det])
                cam->SaveReTrainImage(det);
            cam->owesTemplate[det] = false;
            if (cam->view)
                cam->view->result.detectOk = 1;
        }
        bool owed = false;
        for (CycleCamera* c : cycleCameras) {
            for (int d = 0; d < gDNum && d < 8; ++d)
                owed = owed || (c->owesTemplate[d] && p.detect_enable[d]);
        }
        if (!owed) {
            ResumeDetect();
            if (!p.ok_ng_pulse) {
                SetOut(kOutClamp, 1);
                Flash();
            }
            runState = 2;
            CheckArea(false);
        }
        return -1;
    }
    return det;
}

void ZuZeWizard::FinishAlgorithm(CycleCamera* cam, int det)
{
    const WizardPara& p = P();
    const int mode = p.sys_fun;
    const int camera = cam->slot;
    const int book = SlotOf(det);

    const bool ng = !CameraOk(cam);
    // A snapshot has no re-checks: its NG is the last word.
    const bool last = manualSnap || NoRecheckLeft(book);
    if (ng && !p.ok_ng_pulse) {
        if (mode == 4) {
            // The alarm goes with the latch: not where the NG pulses an
            // output instead (the last detection with the clamp pulse).
            if (!(book == 0 && p.enable_stop_not_alarm) && !(book == MouldSlot() && p.mold_ng_clamp_pulse))
                SetOut(kOutAlarm, 1);
        } else if (book == 0) {
            if (!p.prod_no_ejector_ctrl && !p.enable_stop_not_alarm) {
                SetOut(kOutEjector, 1);
                if (p.pre_cut == 0 && !p.mold_alarm_cut_clamp && p.separate_detect_signal == 0)
                    SetOut(kOutClamp, 1);
            }
            if (!p.enable_stop_not_alarm && last)
                SetOut(kOutAlarm, 1);
        } else if (book == 1) {
            if (!p.mold_ng_clamp_pulse) {
                if (p.pre_cut == 0 || last)
                    SetOut(kOutClamp, 1);
                if (last)
                    SetOut(kOutAlarm, 1);
            }
        }
    }
    if (ng && cam->view) {
        const DetectResult& r = cam->view->result;
        // The failing ROIs of the detection that ran ask for their NG outputs.
        if (p.enable_stop_not_alarm && book == 0 && cam->view->workStore) {
            const CammerSingleton* store = cam->view->workStore;
            for (int i = 0; i < store->count[det] && i < kMaxRois; ++i) {
                const int n = store->output_point[i];
                if (!r.roiOk[det][i] && n >= 0 && n < 4)
                    ngOutputs[n] = true;
            }
        }
        if (imageState[camera][det] == 1 && last) {
            cam->view->corrected.copyTo(cam->ngRing[det][cam->ngRingCount[det] % 3]);
            ++cam->ngRingCount[det];
        }
    }
    Flash();
    if (cam->ShowsLive())
        cam->RepaintView();
}

void ZuZeWizard::CheckNG()
{
    const WizardPara& p = P();
    const int mode = p.sys_fun;
    CycleCalls& calls = CycleLink();
    if (calls.fromTrain())
        return;

    const int slot = SlotOf(curDetect);
    const int mould = MouldSlot();
    bool ng = false;
    for (CycleCamera* cam : cycleCameras) {
        if (!CameraOk(cam)) {
            ng = true;
            cam->StartAlarmBlink(1000);
        }
    }
    lastResultNG = ng;
    if (ng && manualSnap)
        alarmByManual = true;
    const bool last = manualSnap || NoRecheckLeft(slot);

    // The ROI report of the detection.
    if (last && detectMethod != 0) {
        if (NetworkReady())
            gpNet->CNT_SendStatistics_Once(g_listParamROI, ng, detectMethod);
        detectMethod = 0;
        g_listParamROI.clear();
    }

    // Whether the NG stops the machine (rather than pulsing an output).
    // In the multi-detection mode every detection stops the machine.
    bool latchingSlot;
    if (slot == 0)
        latchingSlot = !p.enable_stop_not_alarm;
    else if (slot == mould)
        latchingSlot = !p.mold_ng_clamp_pulse;
    else
        latchingSlot = mode == 4;
    bool handOver = true;
    // The mould's OK left closing held: an opening still owes what frees it.
    bool closingHeld = false;

    if (!ng) {
        if (p.ok_ng_pulse) {
            SetOut(kOutClamp, 0);
            SetOut(kOutEjector, 1);
            SetOut(kOutAlarm, 0);
            Flash();
            if (p.mold_pulse > 0)
                timerNotAllowClose->start(p.mold_pulse * 100);
            // With the pulses too the sequence goes on from its own
            // detection's verdict: the next detection on the same input is
            // triggered at once, not by the next opening's rise.
            if (mode == 4 && !manualSnap && !sideVerdict_.judging && curDetect == multiDetIdx)
                MultiNextInput();
        } else {
            // A side judgement frees nothing an opening still owes.
            if (mode == 4) {
                MultiOk();
            } else if (slot == 0) {
                if (!p.prod_no_ejector_ctrl && !p.enable_stop_not_alarm) {
                    if (MayFree(0))
                        SetOut(kOutEjector, 0);
                    else if (OpeningComing(0))
                        freeAfterDebounce_ |= 1;
                }
            } else if (slot == 1) {
                // The release of the mould's alarm frees no closing while
                // the product detection the alarm stopped is still owed: the
                // release counts that down again, and the mould detection
                // after it, as the opening counted them.
                const bool productOwed = (mode == 0 || mode == 3) && p.enable_prod_detect && viewState == 2
                    && !sideVerdict_.judging && !p.separate_detect_signal && (latch_.stopped & 1) && pendingCams[0] != 0;
                if (productOwed) {
                    for (CycleCamera* cam : cycleCameras)
                        pendingCams[1] |= 1 << cam->slot;
                } else if (!gisReTrain) {
                    // With the clamp pulse on a mould NG too: an OK gives
                    // no pulse, and frees what pre-cut, a loss or a latch
                    // held.
                    if (MayFree(1))
                        SetOut(kOutClamp, 0);
                    else if (OpeningComing(1))
                        freeAfterDebounce_ |= 2;
                    else
                        closingHeld = true;
                }
            }
            // An OK of the re-checked detection ends the re-checks, and
            // their wait for pictures; another detection's OK, or a
            // snapshot's, does not.
            if (!sideVerdict_.judging && (!reCheck_.active || slot == SlotOf(reCheck_.detect))) {
                reCheck_ = RecheckState {};
                EndWant(kRecheckWant);
            }
            Flash();
            if (viewState == 2 && latchingSlot)
                ClearAlarm(slot);
        }
    } else {
        if (last && NetworkReady()) {
            if (p.ng_video_enable && p.video_share_mode != 0)
                gpNet->CNT_SendSaveNgVideo(1, 1);
            int failing = 0;
            for (CycleCamera* cam : cycleCameras) {
                if (CameraOk(cam) || !cam->view)
                    continue;
                const CammerSingleton* store = cam->view->workStore;
                const int count = store ? store->count[curDetect] : 0;
                for (int i = 0; i < count && i < kMaxRois; ++i) {
                    if (!cam->view->result.roiOk[curDetect][i]) {
                        ++failing;
                        gpNet->ChkandAddStaticticsItem(cam->slot, curDetect, i);
                    }
                }
            }
            if (p.alarm_msg_enable)
                gpNet->CNT_SendTelInfo(slot, failing);
            gpNet->CNT_SendStatistics(QStringLiteral("null"));
        }
        if (p.ok_ng_pulse) {
            SetOut(kOutClamp, 1);
            SetOut(kOutEjector, 0);
            SetOut(kOutAlarm, 1);
            Flash();
            if (p.mold_pulse > 0)
                timerNotAllowClose->start(p.mold_pulse * 100);
            // The NG pulse answers the detection (nothing latches): the
            // sequence goes on as after an OK.
            if (mode == 4 && !manualSnap && !sideVerdict_.judging && curDetect == multiDetIdx)
                MultiNextInput();
        } else {
            if (mode == 4 && MultiCutMode(curDetect) == 5)
                SetOut(CutOutput(curDetect), 1);
            if (latchingSlot && viewState != 2) {
                if (!last && mode != 4) {
                    reCheck_ = RecheckState { true, curDetect };
                } else if (last) {
                    LatchAlarm();
                }
                alarmTimeMs = Clock::monotonicMs();
            }
        }
        // The pictures of an NG that latches wait for the alarm's clearing.
        handOver = p.ok_ng_pulse || p.enable_stop_not_alarm || p.mold_ng_clamp_pulse || !latchingSlot;
    }
    manualSnap = false;

    // Result display.
    const bool shows = !ng || (slot == 0 && p.enable_stop_not_alarm)
        || (slot == mould && p.mold_ng_clamp_pulse) || p.ok_ng_pulse;
    if (shows && viewState != 2 && viewState != 3 && !calls.settingsVisible()) {
        viewState = 1;
        timerShow->start(2000);
        shownDetect = curDetect;
        Call(calls.repaintMain);
        if (ng && p.ok_ng_pulse) {
            LEDOnOff(kLampNG, 0);
            LEDOnOff(kLampOK, 1);
        } else {
            LEDOnOff(kLampNG, 1);
            LEDOnOff(kLampOK, 0);
        }
    }

    // Further outputs. The cut-off blocks the ejector once the mould may
    // close: not where closing stays held for what an opening still owes
    // (a side judgement's OK, the door's or a snapshot's, before the
    // opening's own), whose machine has still to eject, and to give the
    // ejector back the mould detection may wait for; nor while skipping,
    // which judges no product to free it.
    if (mode != 4 && slot == 1 && !ng && p.mold_cutoff && p.detect_enable[0] && !p.prod_no_ejector_ctrl
        && !p.enable_stop_not_alarm && !closingHeld && !skipActive) {
        SetOut(kOutEjector, 1);
        Flash();
    }
    // The clamp pulse tells the machine of a mould NG (the machine acts on
    // the pulse); an OK gives none.
    if (slot == mould && p.mold_ng_clamp_pulse && ng) {
        SetOut(kOutClamp, 1);
        Flash();
        opening_.mouldPulsed = true;
        if (p.mold_pulse > 0)
            timerNotAllowClose->start(p.mold_pulse * 100);
    }
    if (slot == 0 && p.enable_stop_not_alarm && ng) {
        // In the multi-detection mode outputs 4 to 7 may be cut outputs of
        // later detections: the NG pulse leaves those to their detections.
        for (int k = 0; k < 4; ++k) {
            if (ngOutputs[k] && !MultiCutOutput(kOutNG1 + k))
                SetOut(kOutNG1 + k, 1);
        }
        // The ejector's pulse: a pulse of no length holds nothing (no end
        // would free it, and the machine would stand untold on an NG that
        // stops nothing). In the multi-detection mode output 1 is the first
        // detection's cut output: such an NG frees it, unless an opening
        // owes that detection.
        if (!p.prod_no_ejector_ctrl && p.thimble_pulse > 0)
            SetOut(kOutEjector, 1);
        else if (mode == 4 && p.thimble_pulse <= 0 && !(OwedSlots() & 1))
            SetOut(kOutEjector, 0);
        Flash();
        if (p.thimble_pulse > 0)
            timerOutNG->start(p.thimble_pulse * 100);
        if (mode == 4)
            MultiNextInput();
    }
    if (!ng) {
        if (slot == mould && p.is_cut_ontime && p.mold_pulse > 0)
            timerNotAllowClose->start(p.mold_pulse * 100);
        // The ejector time follows the freeing of a controlled ejector:
        // where the ejector is not controlled, its end would block it for
        // good (no judgement frees it).
        if (slot == 0 && p.is_cut_ontime_thimble && p.thimble_pulse > 0 && !p.prod_no_ejector_ctrl)
            timerNotAllowThimble->start(p.thimble_pulse * 100);
    }

    // Result images: each camera draws the pictures of its own slots; where
    // the cameras were judged at once, they draw at once too. They are drawn
    // and handed to the recorder once the pass's outputs have gone to the
    // board (DrawOwedPictures): what the verdict frees or holds does not
    // wait for a picture.
    const bool ngKeeps = !(slot == 0 && p.enable_stop_not_alarm) && !p.ok_ng_pulse
        && !(slot == mould && p.mold_ng_clamp_pulse);
    DrawOwedPictures(); // a verdict before this one in the pass
    const int det = curDetect;
    const int door = doorRedetect;
    owedPictures_ = [this, det, door, last, ngKeeps, handOver] {
        // The picture tells of the door's re-detection as the verdict did.
        const int doorNow = doorRedetect;
        doorRedetect = door;
        const auto pictures = [this, det, last, ngKeeps](int i) {
            CycleCamera* cam = cycleCameras.at(i);
            const int c = cam->slot;
            int& state = imageState[c][det];
            const bool ok = CameraOk(cam);
            if (state == 1 && ok) {
                if (gPicNumOK >= 1) {
                    state = 2;
                    cam->SaveFailImage(det, 1);
                } else {
                    state = 0;
                }
            } else if (state == 1) {
                if (gPicNumNG >= 1) {
                    if (last) {
                        cam->SaveFailImage(det, 0);
                        state = ngKeeps ? 3 : 9;
                    }
                } else {
                    state = 0;
                }
            } else if (state == 4 || state == 5) {
                cam->UpdateFailImage(det, 0);
            } else if (state == 7) {
                if (ok) {
                    cam->UpdateFailImage(det, 0);
                    cam->SaveFailImage(det, 1);
                    cam->UpdateFailImage(det, 1);
                } else {
                    state = 3;
                }
            }
        };
        if (det >= 0 && det < 8) {
            if (detectionThreads > 1 && cycleCameras.size() > 1) {
                PoolOf(detectPool_, detectionThreads).Run(int(cycleCameras.size()), pictures);
            } else {
                for (int i = 0; i < int(cycleCameras.size()); ++i)
                    pictures(i);
            }
        }
        doorRedetect = doorNow;

        // Hand-over to the recorder.
        if (handOver) {
            for (CycleCamera* cam : cycleCameras) {
                for (int d = 0; d < gDNum && d < 8; ++d) {
                    int& state = imageState[cam->slot][d];
                    if (state == 2 || state == 9 || state == 10) {
                        HandOverFailImages(cam->slot, d, state != 2, state != 9);
                        state = 0;
                    }
                }
            }
        }
    };
    cycleio::AfterOutputs([this] { DrawOwedPictures(); });

    // Counters and the statistics report after the mould detection.
    if ((!ng || p.ok_ng_pulse) && slot == mould) {
        // count.txt is written (and synced) once the pass's outputs are out:
        // the machine does not wait for the disk to close the mould.
        cycleio::AfterOutputs([this] { CountWrite(); });
        if (NetworkReady())
            gpNet->CNT_SendStatistics(QStringLiteral("null"));
    }
    if (p.cnt_net_enable)
        g_listParamROI.clear();
    Flash();
}

void ZuZeWizard::DrawOwedPictures()
{
    if (!owedPictures_)
        return;
    const std::function<void()> draw = std::move(owedPictures_);
    owedPictures_ = nullptr;
    draw();
}

void ZuZeWizard::LatchAlarm()
{
    const WizardPara& p = P();
    CycleCalls& calls = CycleLink();
    if (doorRedetect && p.sys_fun != 4) {
        SetOut(kOutClamp, 1);
        Flash();
    }
    if (isLCDOff) {
        LCDOnOff(1);
        if (timerLCD && p.screen_off_time > 0)
            timerLCD->start(p.screen_off_time * 1000);
    }
    // A detection of the cycle that was triggered already is stopped with
    // the rest; the release starts it again.
    const int mould = MouldSlot();
    latch_ = LatchState {};
    latch_.mouldStopped = SlotOf(curDetect) != mould && timerUp[mould] && timerUp[mould]->isActive();
    // The countdowns of the opening stop with the rest; the release starts
    // them again. The opening's pending cameras, sequence place and cut
    // outputs stay.
    latch_.bySnapshot = manualSnap;
    // The judgement that latched has stopped its own countdown already; one
    // still counting is the opening's, also where a snapshot of the same
    // detection latched. The door's judgement of what a camera loss left
    // goes back to the door's queue: the release goes on with it, lowest
    // slot first.
    for (int s = 0; s < 8; ++s) {
        if (!timerUp[s] || !timerUp[s]->isActive())
            continue;
        if (slotKind_[s] == Judgement::Door && !side_.doorStandalone && pendingCams[s] == 0)
            loss_.doorQueue |= 1 << s;
        else
            latch_.stopped |= 1 << s;
    }
    // A re-check of another detection stops with the rest: that detection
    // is owed again, and the release counts it down anew, on pictures taken
    // after it (the NG it checked freed nothing).
    const int rechecked = reCheck_.active ? SlotOf(reCheck_.detect) : -1;
    if (rechecked >= 0 && rechecked < 8 && rechecked != SlotOf(curDetect)) {
        for (CycleCamera* cam : cycleCameras)
            pendingCams[rechecked] |= 1 << cam->slot;
        latch_.stopped |= 1 << rechecked;
    }
    SetStopDetect();
    // The alarm output on holds closing, also once a door that closes
    // later silences the alarm.
    // A clamp pulse under way ends in the latch's hold: its end frees
    // nothing while the alarm is on, and the release frees what the latch
    // held.
    if (p.mold_ng_clamp_pulse && timerNotAllowClose->isActive()) {
        timerNotAllowClose->stop();
        latch_.heldClamp = true;
        latch_.heldPulse = true;
    }
    if (gpControlIO && gpControlIO->IOOutActive(kOutAlarm) && !gpControlIO->IOOutActive(kOutClamp)) {
        SetOut(kOutClamp, 1);
        Flash();
        latch_.heldClamp = true;
    }
    // The alarm is released by a door opened (or, semi-automatic, an ejector
    // back) after it latched, not by one that waited for a countdown. A
    // mould opening that waited is one that opened while the alarm was
    // latched: its detections are judged after the release.
    const bool openingWaited = (gpControlIO && gpControlIO->IORiseWaiting(kInOpen)
                                   && !(p.external_trigger && picturesOpening_.started && !picturesOpening_.seenOpen))
        || simTrigInput == kInOpen || (inputConfirmed[kInOpen] && !(p.external_trigger && picturesOpening_.started));
    simTrigInput = -1;
    inputConfirmed[kInOpen] = false;
    // A door that opened and closed before this alarm (its edges waited
    // behind the countdown or the wait for pictures) does not silence it:
    // the operator is told of the NG that latched.
    const bool alarmOn = gpControlIO && gpControlIO->IOOutActive(kOutAlarm);
    const bool otherStationWaited = p.sys_fun == 2 && StartsCycle(kInReserve) && gpControlIO
        && gpControlIO->IORiseWaiting(kInReserve);
    DropWaitingEdges(4);
    if (alarmOn && !gpControlIO->IOOutActive(kOutAlarm)) {
        SetOut(kOutAlarm, 1);
        Flash();
    }
    viewState = 2;
    latch_.openedWhile = openingWaited;
    // A latch after the opening's clamp pulse has ended (the product's NG
    // has held closing already) holds a mould that stood open for the
    // pulse just the same: the pulse's end freed closing, the release
    // frees it again.
    if (opening_.mouldPulsed && !openingWaited) {
        latch_.heldClamp = true;
        latch_.heldPulse = true;
    }
    latch_.otherStationWhile = otherStationWaited;
    Call(calls.showAllCameras);
    Call(calls.hideScreens);
    Call(calls.roiReset, false);
    reCheck_ = RecheckState {};
    LEDOnOff(kLampNG, 0);
    LEDOnOff(kLampOK, 1);
    WriteAlarmRecord(false);
}

void ZuZeWizard::ClearAlarm(int slot)
{
    const WizardPara& p = P();
    const int mode = p.sys_fun;
    // Released however it was: its wait for pictures ends.
    side_.latchedRedetect = false;
    EndWant(kLatchedWant);
    Call(CycleLink().roiRestart);
    // A release while the operator has stopped detection starts nothing.
    if (stoppedByOperator_) {
        viewState = 0;
        latch_ = LatchState {};
        return;
    }
    // The snapshot's detection is judged: what the opening owes is judged at
    // the opening's station.
    if (latch_.bySnapshot)
        leftStation = latch_.station;
    if (p.input_timeout_len > 0)
        timerInCheck->start(p.input_timeout_len * 1000);
    int owed = latch_.stopped | loss_.pending | loss_.doorQueue;
    for (int s = 0; s < 8; ++s) {
        if (pendingCams[s] != 0 && s != slot)
            owed |= 1 << s;
    }
    if (mode == 4 || slot == 0 || owed != 0 || latch_.openedWhile || latch_.otherStationWhile || loss_.holdsClamp) {
        SetOut(kOutAlarm, 0);
        // Closing the alarm alone held goes free again, unless a loss holds
        // it or the detection that frees it is still to come. A closed
        // mould stays held until its next opening is judged; one that a
        // clamp pulse held when the alarm latched has not closed since.
        if (latch_.heldClamp && !loss_.holdsClamp && pendingCams[MouldSlot()] == 0 && !SeparateProductOwed()
            && (MouldOpenNow() || latch_.heldPulse))
            SetOut(kOutClamp, 0);
        if (mode != 4 && slot == 0 && MayFree(0))
            SetOut(kOutEjector, 0);
        Flash();
        viewState = 0;
        ResetRun();
        runState = 1;
        ContinueAfterRelease();
    } else {
        ResumeDetect();
    }
    latch_ = LatchState {};
    if (p.cnt_net_enable && gpNet && gpNet->isReady()) {
        gpNet->CNT_AddNgTimes(int(Clock::monotonicMs() - alarmTimeMs));
        if (gpNet->isClientConnected() && p.ng_video_enable && p.video_share_mode != 0)
            gpNet->CNT_SendSaveNgVideo(1, 0);
        gpNet->CNT_SendCancle();
    }
}

void ZuZeWizard::ReCheck()
{
    const WizardPara& p = P();
    const int mould = MouldSlot();
    const int slot = SlotOf(curDetect);
    if (slot < 0 || slot >= 8)
        return;
    pendingCams[slot] = 0;
    if (slot == mould) {
        if ((p.pre_cut == 0 || NoRecheckLeft(slot)) && !p.enable_stop_not_alarm)
            SetOut(kOutClamp, 1);
    } else if (slot == 0) {
        if (!p.prod_no_ejector_ctrl && !p.enable_stop_not_alarm)
            SetOut(kOutEjector, 1);
    }
    Flash();
    const int det = curDetect;
    QList<int> run;
    for (CycleCamera* cam : cycleCameras) {
        if (p.detect_enable[det]) {
            pendingCams[slot] |= 1 << cam->slot;
            run << cam->slot;
        }
    }
    NoteJudgement();
    RunAlgorithms(run, det);
    JudgedForLoss(slot);
    CheckNG();
    if (viewState == 2)
        WriteAlarmRecord(true);
}

void ZuZeWizard::RedetectLatched()
{
    const WizardPara& p = P();
    const int det = curDetect;
    if (det < 0 || det >= 8 || stoppedByOperator_)
        return;
    DrawOwedPictures(); // before the pictures' states move on
    // The release of a snapshot's alarm is a side judgement too: it takes
    // nothing an opening needs and frees nothing it still owes.
    const bool side = latch_.bySnapshot;
    int pendingBefore[8];
    std::memcpy(pendingBefore, pendingCams, sizeof pendingBefore);
    if (side) {
        sideVerdict_ = SideVerdict { true, OwedSlots() };
    }
    ResetRun();
    const int slot = SlotOf(det);
    pendingCams[slot] = 0;
    if (slot == MouldSlot()) {
        if (!p.mold_alarm_cut_clamp && !p.mold_ng_clamp_pulse)
            SetOut(kOutClamp, 1);
    } else if (slot == 0) {
        if (!p.prod_no_ejector_ctrl && !p.enable_stop_not_alarm && !p.prod_alarm_cut_ejector)
            SetOut(kOutEjector, 1);
    }
    Flash();
    QList<int> run;
    for (CycleCamera* cam : cycleCameras) {
        if (cam->alarmHandled[det] || !p.detect_enable[det])
            continue;
        pendingCams[slot] |= 1 << cam->slot;
        if (imageState[cam->slot][det] == 3)
            imageState[cam->slot][det] = 7;
        run << cam->slot;
    }
    NoteJudgement();
    RunAlgorithms(run, det);
    if (side)
        std::memcpy(pendingCams, pendingBefore, sizeof pendingBefore);
    else
        JudgedForLoss(slot);
    CheckNG();
    if (side) {
        if (viewState == 2)
            std::memcpy(pendingCams, pendingBefore, sizeof pendingBefore);
        sideVerdict_ = SideVerdict {};
    }
    // Released: the door goes on with what a camera loss left unjudged
    // (also what it left before the alarm latched), the mould detection
    // last.
    if (viewState != 2 && !stoppedByOperator_ && loss_.holdsClamp && loss_.pending) {
        loss_.doorQueue |= loss_.pending | (1 << MouldSlot());
        loss_.pending = 0;
    }
    if (viewState != 2 && loss_.doorQueue)
        NextDoorJudgement();
}

void ZuZeWizard::CheckArea(bool)
{
    CycleCalls& calls = CycleLink();
    if (calls.settingsVisible())
        Call(calls.hideSettings);
    const int level = calls.checkPassword();
    if (level) {
        viewState = 3;
        Call(calls.hideSideMenu);
        Call(calls.roiReset, false);
        Call(calls.setFromTrain, true);
    } else {
        runState = 1;
    }
}

void ZuZeWizard::BackTrain()
{
    const WizardPara& p = P();
    if (!p.ok_ng_pulse) {
        SetOut(kOutClamp, 0);
        if (p.mold_cutoff && p.detect_enable[0] && !p.prod_no_ejector_ctrl && !p.enable_stop_not_alarm
            && (p.sys_fun == 0 || p.sys_fun == 3))
            SetOut(kOutEjector, 1);
        Flash();
    }
    runState = 1;
    CheckNG();
    gisReTrain = true;
}

void ZuZeWizard::OutTimerOutNG()
{
    timerOutNG->stop();
    // In the multi-detection mode output 1 is the first detection's cut
    // output, which its NG pulse answered (the sequence went on): the
    // pulse's end frees it, unless an opening holds it again.
    if (!P().prod_no_ejector_ctrl || (P().sys_fun == 4 && !(OwedSlots() & 1)))
        SetOut(kOutEjector, 0);
    // (An NG output that is a multi-detection step's cut output is that
    // step's: the pulse neither set it nor frees it.)
    for (int k = kOutNG1; k < kOutNG1 + 4; ++k) {
        if (!MultiCutOutput(k))
            SetOut(k, 0);
    }
    Flash();
}

void ZuZeWizard::OutTimerNotAllowClose()
{
    const WizardPara& p = P();
    timerNotAllowClose->stop();
    if (p.ok_ng_pulse) {
        SetOut(kOutClamp, 0);
        SetOut(kOutEjector, 0);
        SetOut(kOutAlarm, 0);
        Flash();
    } else if (p.mold_ng_clamp_pulse) {
        // The pulse is over; closing stays held where something else holds
        // it: an alarm latched meanwhile, a camera loss, the input
        // time-out, an opening or a detection that still owes the mould's
        // judgement.
        const int mould = MouldSlot();
        if (viewState != 2 && runState != 3 && !noInputWarning && !((OwedSlots() >> mould) & 1) && MayFree(mould))
            SetOut(kOutClamp, 0);
        Flash();
    } else if (runState != 3) {
        SetOut(kOutClamp, 1);
        Flash();
    }
}

void ZuZeWizard::OutTimerNotAllowThimble()
{
    const WizardPara& p = P();
    timerNotAllowThimble->stop();
    if (p.ok_ng_pulse) {
        SetOut(kOutClamp, 0);
        SetOut(kOutEjector, 0);
        Flash();
    } else if (runState != 3) {
        SetOut(kOutEjector, 1);
        Flash();
    }
}
