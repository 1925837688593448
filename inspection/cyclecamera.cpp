#include "inspection/cyclecamera.h"

#include "app/wizardpara.h"

#include "detection/cammerrecongnize.h"
#include "detection/engineview.h"
#include "inspection/failimage.h"
#include "inspection/mojuwizard.h"
#include "platform/clock.h"
#include "platform/kolv.h"

#include <cstring>

bool CycleCamera::TakeFrame()
{
    if (!frameMutex)
        return false;
    QMutexLocker lock(frameMutex);
    if (!frameReady)
        return false;
    if (frameIn && view && view->frameWork.data) {
        const size_t room = view->frameWork.total() * view->frameWork.elemSize();
        std::memcpy(view->frameWork.data, frameIn, qMin(size_t(frameBytes), room));
    }
    frameAtMs = frameInAtMs;
    frameShotMs = frameInShotMs;
    frameReady = false;
    return true;
}

void CycleCamera::RunFree(bool free)
{
    const bool changed = free != freeRunning;
    freeRunning = free;
    if (changed)
        ModeChanged();
}

void CycleCamera::ModeChanged()
{
    const qint64 now = Clock::monotonicMs();
    modeSinceMs = now;
    modeChanges_[modeChangeCount_ % kModeChanges] = ModeChange { now, HardwareTriggered() };
    ++modeChangeCount_;
}

bool CycleCamera::TakenOnTrigger(qint64 shotMs) const
{
    const int kept = qMin(modeChangeCount_, kModeChanges);
    if (kept == 0)
        return HardwareTriggered();
    for (int i = 1; i <= kept; ++i) {
        const ModeChange& c = modeChanges_[(modeChangeCount_ - i) % kModeChanges];
        if (shotMs > c.atMs)
            return c.triggered;
        if (shotMs == c.atMs)
            return false;
    }
    return false; // older than every change kept
}

bool CycleCamera::HardwareTriggered() const
{
    return gpWPara && gpWPara->external_trigger && !freeRunning;
}

void CycleCamera::Detect(int d)
{
    if (!recong) {
        if (view)
            view->result.detectOk = 0;
        return;
    }
    recong->ShapeMatch(d);
    if (frameShow && view && view->frameWork.data)
        std::memcpy(frameShow, view->frameWork.data, size_t(frameBytes));
    recong->Run(d);
}

void CycleCamera::SaveFailImage(int d, int ok)
{
    if (!view || view->corrected.empty() || !view->corrected.isContinuous())
        return;
    FailImageInput input;
    input.image = view->corrected.data;
    input.color = view->colour;
    input.width = view->width;
    input.height = view->height;
    input.ok = ok != 0;
    input.doorRedetect = gpWin && gpWin->doorRedetect;
    input.showW = gShowW;
    input.showAW = gShowAW;
    input.showAH = gShowAH;
    StoreFailImage(slot, d, ok ? 1 : 0, DrawFailImage(input));
}

void CycleCamera::UpdateFailImage(int d, int k)
{
    if (gpWin && slot >= 0 && slot < 8 && d >= 0 && d < 8)
        MarkFailImage(slot, d, k, gpWin->imageState[slot][d], gShowW);
}
