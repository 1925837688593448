#pragma once
// What the detection cycle needs of one camera slot. The camera view
// (CammerWidget) provides it; tests and the benchmark use plain objects.
//
// Frame hand-over: the capture side copies a finished frame into frameIn and
// sets frameReady, both under frameMutex. The cycle takes the frame over
// (TakeFrame) by copying frameBytes bytes into the working frame
// (view->frameWork) and clearing the flag under the same mutex, and never
// holds it while a detection runs. The camera view takes its frames through
// the slot's own hand-over (pMutex[slot], isImageFill[slot]) instead.

#include <QMutex>

#include <opencv2/core.hpp>

class CammerRecong;
struct EngineView;

class CycleCamera {
public:
    virtual ~CycleCamera() = default;

    int slot = 0; // camera index 0..7

    // Frame hand-over, filled by the capture side.
    QMutex* frameMutex = nullptr;
    bool frameReady = false; // guarded by frameMutex
    unsigned char* frameIn = nullptr; // frameBytes bytes
    unsigned char* frameShow = nullptr; // display copy (may be null)
    int frameBytes = 0; // gColorLen
    // The stamp of the frame in frameIn (under frameMutex): when the capture
    // side delivered it and when the camera took it (its exposure began),
    // both on Clock::monotonicMs.
    qint64 frameInAtMs = 0;
    qint64 frameInShotMs = 0;
    // The stamp of the frame taken over into the working frame.
    qint64 frameAtMs = 0;
    qint64 frameShotMs = 0;

    // The detection engine and the record it works on (working frame,
    // corrected image, DetectResult).
    EngineView* view = nullptr;
    CammerRecong* recong = nullptr;

    // A frame was taken over since the camera was opened or reopened; a
    // detection never judges a camera before (set by the cycle's intake,
    // cleared when the camera closes).
    bool frameSinceOpen = false;

    // The camera takes a picture only when the machine triggers it (external
    // trigger in a family that has a trigger input, and not running free for
    // the moment); else it runs free.
    virtual bool HardwareTriggered() const;
    // A machine that stands with its mould open triggers nothing: the safety
    // door's re-detection has a triggered camera run free until its picture
    // is judged (true), then wait for the machine's trigger again (false).
    virtual void RunFree(bool free);
    bool freeRunning = false;

private:
    struct ModeChange {
        qint64 atMs;
        bool triggered;
    };
    static constexpr int kModeChanges = 8;
    ModeChange modeChanges_[kModeChanges] = {};
    int modeChangeCount_ = 0; // notes so far; the newest kModeChanges are kept

public:
    // When the camera's trigger mode last changed: the monotonic time read
    // once the change was made. ModeChanged notes each change with the mode
    // the camera is in after it (HardwareTriggered).
    qint64 modeSinceMs = -1;
    void ModeChanged();
    // The camera was on its trigger when it took a frame at shotMs: a frame
    // taken while it ran free (one on its way while it went back on its
    // trigger, whenever it arrives) is no picture of the machine's trigger,
    // nor, to be sure, one taken within the millisecond of a change. A
    // picture the machine triggered before the camera last ran free still
    // is one.
    bool TakenOnTrigger(qint64 shotMs) const;

    // Alarm-handled mark of each detection (the ROI panel's commands set it).
    bool alarmHandled[8] = {};
    // Resampling: the camera still owes a new template for detection d.
    bool owesTemplate[8] = {};
    // The last three NG images of each detection; ngRingCount[d] counts them.
    cv::Mat ngRing[8][3];
    int ngRingCount[8] = {};

    // When a new frame has come: copies it and its stamp into the working
    // frame, clears the ready flag and returns true.
    virtual bool TakeFrame();
    // Motion correction, the display copy of the working frame and the
    // detection of every ROI of detection d into view->result. Without an
    // engine the camera counts as NG (it cannot judge).
    virtual void Detect(int d);
    // The annotated result picture of detection d into its slot (ok 1: OK
    // picture, 0: NG picture). The default draws the verdict over the
    // corrected image without ROI outlines; the camera view draws its ROIs.
    // Like Detect, it and UpdateFailImage may run on a thread of the
    // detection pool, at the same time as other cameras' (never two of one
    // camera): they touch only this camera's record and result slots.
    virtual void SaveFailImage(int d, int ok);
    // Marks the picture of detection d, kind k, with the alarm's clearing
    // and advances the window's imageState.
    virtual void UpdateFailImage(int d, int k);
    // Makes the current image a new training image of detection d.
    virtual void SaveReTrainImage(int d) { (void)d; }
    // One white balance.
    virtual void SetWB() { }
    // The view shows the live image (image source 1 or -1).
    virtual bool ShowsLive() const { return true; }
    // Repaints the view, or its countdown rectangle only.
    virtual void RepaintView() { }
    virtual void RepaintCountdown() { }
    // Starts the view's alarm blink for ms milliseconds.
    virtual void StartAlarmBlink(int ms) { (void)ms; }
};
