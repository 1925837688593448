#pragma once
// The capture thread of one camera slot: after a 300 ms start delay it runs
// one capture pass after the other, each waiting for the camera's next frame
// (up to the family's grab time-out) and publishing it into the slot's
// frame-in buffer. A pass follows the last at once; only a pass that brought
// no frame and came back before kIdlePauseMs (a camera that is not
// streaming, a failed read) is made to last that long, by a pause that a
// stop cuts short. Hikvision frames arrive by the SDK's callback instead; for
// that family and without a camera the thread only waits for its stop.

#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

class CammerWidget;

class CameraThread : public QThread {
    Q_OBJECT
public:
    // Created by CameraOpen, not started; the widget is also its parent.
    explicit CameraThread(CammerWidget* widget);

    // Sets running and makes sure one loop runs: a loop still going simply
    // continues; one that has already decided to end is waited for and
    // started again.
    void Begin();
    // Clears running and wakes the loop from its pause; the loop ends at the
    // end of its current pass, whose grab ends by its time-out or, for V4L2,
    // at once (CapturePass reads running).
    void End();
    // Waits until the thread has ended: at most the rest of one pass. The
    // thread's own end is signalled inside Qt, out of the thread sanitiser's
    // sight; taking the loop's mutex after the wait shows it that the loop's
    // last pass came before whatever the caller does next (deleting the
    // thread, starting it again).
    void Join();

    // Capture loops running in the process (each thread runs at most one).
    static int LoopsRunning();

    // The least length of a pass that brought no frame.
    static constexpr int kIdlePauseMs = 20;

    std::atomic<bool> running { false };
    CammerWidget* widget;

protected:
    void run() override;

private:
    // Waits until the deadline while running; false when the loop is to end.
    bool Pause(QDeadlineTimer deadline);

    // Guards the decision to leave the loop against a start that comes at
    // the same moment, and the pauses against the stop that ends them.
    QMutex loopMutex;
    QWaitCondition stopped;
    bool loopEnded = false;
};
