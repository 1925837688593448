#include "camera/camerathread.h"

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
    running = false;
}

void CameraThread::Join()
{
    wait();
    QMutexLocker lock(&loopMutex);
}

void CameraThread::run()
{
    ++loopsRunning;
    // The camera settles for 300 ms before the first grab; a stop meanwhile
    // ends the wait.
    for (int waited = 0; waited < 300 && running; waited += 10)
        msleep(10);
    for (;;) {
        {
            QMutexLocker lock(&loopMutex);
            if (!running) {
                loopEnded = true;
                break;
            }
        }
        if (widget->CapturePass())
            msleep(10);
    }
    --loopsRunning;
}
