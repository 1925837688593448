#include "netlink/cnt_thread_copyvideo.h"
#include "app/waitcondition.h"

#include <QDeadlineTimer>

#include <glog/logging.h>

#include <cstring>

CNT_Thread_CopyVideo::CNT_Thread_CopyVideo(int lockWaitMs)
    : lockWaitMs_(lockWaitMs)
{
}

CNT_Thread_CopyVideo::~CNT_Thread_CopyVideo()
{
    Stop();
    qDeleteAll(slots_);
}

void CNT_Thread_CopyVideo::AddSlot(const VideoShareInfo& info)
{
    if (!info.Usable())
        return;
    auto* slot = new Slot;
    slot->info = info;
    const size_t bytes = size_t(info.width) * size_t(info.height) * 4;
    slot->pending.resize(bytes);
    slot->work.resize(bytes);
    slot->i420.resize(size_t(info.size));
    QMutexLocker lock(&mutex_);
    // A slot, once added, stays as it is: the thread works on it unlocked.
    if (slots_.contains(info.cameraid)) {
        delete slot;
        return;
    }
    slots_.insert(info.cameraid, slot);
}

bool CNT_Thread_CopyVideo::Offer(int slotNumber, const unsigned char* pixels, int stride)
{
    QMutexLocker lock(&mutex_);
    Slot* slot = slots_.value(slotNumber);
    if (slot == nullptr || stop_ || pixels == nullptr)
        return false;
    const int w = slot->info.width;
    const int h = slot->info.height;
    const size_t row = size_t(w) * 4;
    unsigned char* out = slot->pending.data();
    if (size_t(stride) == row) {
        std::memcpy(out, pixels, row * size_t(h));
    } else {
        for (int y = 0; y < h; ++y)
            std::memcpy(out + row * size_t(y), pixels + size_t(stride) * size_t(y), row);
    }
    slot->fresh = true;
    changed_.wakeAll();
    return true;
}

void CNT_Thread_CopyVideo::Disconnected()
{
    QMutexLocker lock(&mutex_);
    for (Slot* slot : std::as_const(slots_))
        slot->fresh = false;
    reset_ = true;
    changed_.wakeAll();
}

void CNT_Thread_CopyVideo::Stop()
{
    {
        QMutexLocker lock(&mutex_);
        stop_ = true;
        changed_.wakeAll();
    }
    wait();
}

quint64 CNT_Thread_CopyVideo::Written(int slot) const
{
    QMutexLocker lock(&mutex_);
    const Slot* s = slots_.value(slot);
    return s != nullptr ? s->written : 0;
}

quint64 CNT_Thread_CopyVideo::Skipped(int slot) const
{
    QMutexLocker lock(&mutex_);
    const Slot* s = slots_.value(slot);
    return s != nullptr ? s->skipped : 0;
}

bool CNT_Thread_CopyVideo::WaitIdle(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&mutex_);
    for (;;) {
        bool pending = busy_ || reset_;
        for (const Slot* slot : std::as_const(slots_))
            pending = pending || slot->fresh;
        if (!pending || stop_ || !isRunning())
            return !pending;
        if (!WaitLocked(idle_, &mutex_, deadline))
            return false;
    }
}

void CNT_Thread_CopyVideo::run()
{
    QMutexLocker lock(&mutex_);
    for (;;) {
        if (stop_)
            return;
        QList<Slot*> due;
        for (Slot* slot : std::as_const(slots_)) {
            if (slot->fresh) {
                slot->pending.swap(slot->work);
                slot->fresh = false;
                due.append(slot);
            }
        }
        const QList<Slot*> all = reset_ ? slots_.values() : QList<Slot*>();
        const bool reset = reset_;
        reset_ = false;
        if (due.isEmpty() && !reset) {
            idle_.wakeAll();
            WaitLocked(changed_, &mutex_);
            continue;
        }
        busy_ = true;
        lock.unlock();

        // Between writes nobody here holds a semaphore, so setting it to 1
        // cannot let two parties in.
        for (Slot* slot : all)
            slot->info.sem.retInitPV();
        for (Slot* slot : std::as_const(due))
            Write(*slot);

        lock.relock();
        busy_ = false;
    }
}

void CNT_Thread_CopyVideo::Write(Slot& slot)
{
    VideoShareInfo& info = slot.info;
    ConvertToI420(slot.work.data(), info.width, info.height, info.width * 4, slot.i420.data());

    const CNT_Semaphore::Take take = info.sem.P_sem(lockWaitMs_);
    if (take == CNT_Semaphore::Take::Taken) {
        std::memcpy(info.addr, slot.i420.data(), size_t(info.size));
        info.sem.V_sem();
        if (slot.holding)
            LOG(INFO) << "video: slot " << info.cameraid << " is written again";
        slot.holding = false;
        QMutexLocker lock(&mutex_);
        ++slot.written;
        return;
    }
    if (take == CNT_Semaphore::Take::Busy) {
        if (info.sem.HolderGone()) {
            // Its holder died with it: this picture is lost, the next goes in.
            info.sem.retInitPV();
            LOG(WARNING) << "video: the holder of the semaphore of slot " << info.cameraid
                         << " has ended; the semaphore is free again";
        } else if (!slot.holding) {
            LOG(WARNING) << "video: the semaphore of slot " << info.cameraid
                         << " is held by the client; pictures are dropped until it is free";
            slot.holding = true;
        }
    }
    QMutexLocker lock(&mutex_);
    ++slot.skipped;
}
