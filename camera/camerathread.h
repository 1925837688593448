#pragma once
// The capture thread of one camera slot: polls the camera every 10 ms (after
// a 300 ms start delay) and publishes each finished frame into the slot's
// frame-in buffer. Hikvision frames arrive by the SDK's callback instead;
// for that family and without a camera the loop only sleeps.

#include <QMutex>
#include <QThread>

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
    // Clears running; the loop ends at the end of its current pass.
    void End();
    // Waits until the thread has ended. The thread's own end is signalled
    // inside Qt, out of the thread sanitiser's sight; taking the loop's
    // mutex after the wait shows it that the loop's last pass came before
    // whatever the caller does next (deleting the thread, starting it again).
    void Join();

    // Capture loops running in the process (each thread runs at most one).
    static int LoopsRunning();

    std::atomic<bool> running { false };
    CammerWidget* widget;

protected:
    void run() override;

private:
    // Guards the decision to leave the loop against a start that comes at
    // the same moment.
    QMutex loopMutex;
    bool loopEnded = false;
};
