#include "camera/camerathread.h"

#include "app/waitcondition.h"
#include "camera/cammerwidget.h"

namespace {

std::atomic<int> loopsRunning { 0 };

} // namespace

CameraThread::CameraThread(CammerWidget* w)
    : QThread(w)
    , widget(w)
{
}

int CameraThread::LoopsRunning()
{
    return loopsRunning.load();
}

void CameraThread::Begin()
{
    {
        QMutexLocker lock(&loopMutex);
        running = true;
        if (isRunning() && !loopEnded)
            return; // the loop sees running at its next pass
    }
    Join();
    loopEnded = false;
    start(QThread::InheritPriority);
}

void CameraThread::End()
{
    QMutexLocker lock(&loopMutex);
    running = false;
    stopped.wakeAll();
}

void CameraThread::Join()
{
    wait();
    QMutexLocker lock(&loopMutex);
}

bool CameraThread::Pause(QDeadlineTimer deadline)
{
    QMutexLocker lock(&loopMutex);
    while (running && !deadline.hasExpired())
        WaitLocked(stopped, &loopMutex, deadline);
    return running;
}

void CameraThread::run()
{
    ++loopsRunning;
    // The camera settles for 300 ms before the first grab; a stop meanwhile
    // ends the wait.
    Pause(QDeadlineTimer(300));
    for (;;) {
        {
            QMutexLocker lock(&loopMutex);
            if (!running) {
                loopEnded = true;
                break;
            }
        }
        if (!widget->GrabsFrames()) {
            Pause(QDeadlineTimer(QDeadlineTimer::Forever)); // until the stop
            continue;
        }
        // A pass that waited for its frame is followed at once by the next;
        // one that came back with nothing before kIdlePauseMs (the camera not
        // streaming, unplugged, a failed read) is made to last that long.
        const QDeadlineTimer least(kIdlePauseMs);
        if (!widget->CapturePass())
            Pause(least);
    }
    --loopsRunning;
}
