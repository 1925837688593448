#include "netlink/cnt_thread.h"
#include "app/waitcondition.h"

#include "netlink/network.h"

#include <QDeadlineTimer>

#include <glog/logging.h>

CNT_Thread::CNT_Thread(CNT_Net* owner, const Timing& timing)
    : owner_(owner)
    , timing_(timing)
{
}

CNT_Thread::~CNT_Thread()
{
    Stop();
}

void CNT_Thread::Append(const QByteArray& frame)
{
    int droppedSoFar = 0;
    {
        QMutexLocker lock(&queueMutex_);
        if (timing_.queueLimit > 0 && queue_.size() >= timing_.queueLimit) {
            // The frame in flight stays: its acknowledgement may be on its way.
            const int oldest = (!queue_.isEmpty() && queue_.first().id == inFlight_) ? 1 : 0;
            if (oldest < queue_.size()) {
                queue_.removeAt(oldest);
                if (oldest == 0)
                    sendTries_ = 0;
                if (dropped_++ % 100 == 0)
                    droppedSoFar = dropped_;
            }
        }
        queue_.append(Frame { nextFrameId_++, frame });
        changed_.wakeAll();
    }
    if (droppedSoFar > 0)
        LOG(WARNING) << "CNT: send queue full, oldest frame dropped (" << droppedSoFar << " dropped so far)";
}

bool CNT_Thread::Acknowledge()
{
    QMutexLocker lock(&queueMutex_);
    if (inFlight_ == 0 || queue_.isEmpty() || queue_.first().id != inFlight_)
        return false;
    queue_.removeFirst();
    inFlight_ = 0;
    acked_ = true;
    sendTries_ = -1;
    changed_.wakeAll();
    return true;
}

quint64 CNT_Thread::SetConnected(bool connected)
{
    QMutexLocker lock(&queueMutex_);
    connected_ = connected;
    ++connection_;
    sendTries_ = 0; // the frame at the head starts afresh with the new client
    changed_.wakeAll();
    return connection_;
}

void CNT_Thread::Wake()
{
    QMutexLocker lock(&queueMutex_);
    changed_.wakeAll();
}

bool CNT_Thread::TakeWrite(quint64 connection, quint64 frame)
{
    QMutexLocker lock(&queueMutex_);
    if (stop_ || connection != connection_ || frame != inFlight_ || written_)
        return false;
    written_ = true;
    changed_.wakeAll();
    return true;
}

void CNT_Thread::Stop()
{
    {
        QMutexLocker lock(&queueMutex_);
        stop_ = true;
        changed_.wakeAll();
    }
    wait();
}

int CNT_Thread::QueueSize() const
{
    QMutexLocker lock(&queueMutex_);
    return int(queue_.size());
}

QList<QByteArray> CNT_Thread::QueuedFrames() const
{
    QMutexLocker lock(&queueMutex_);
    QList<QByteArray> frames;
    for (const Frame& f : queue_)
        frames.append(f.bytes);
    return frames;
}

int CNT_Thread::SendTries() const
{
    QMutexLocker lock(&queueMutex_);
    return sendTries_;
}

int CNT_Thread::Dropped() const
{
    QMutexLocker lock(&queueMutex_);
    return dropped_;
}

int CNT_Thread::GivenUp() const
{
    QMutexLocker lock(&queueMutex_);
    return givenUp_;
}

bool CNT_Thread::CanSendLocked() const
{
    return connected_ && !queue_.isEmpty() && owner_->isClientConnected();
}

void CNT_Thread::run()
{
    QMutexLocker lock(&queueMutex_);
    sendTries_ = 0;
    for (;;) {
        if (stop_)
            return;
        if (!CanSendLocked()) {
            // Nothing to do until a frame, a client or its life shows up.
            WaitLocked(changed_, &queueMutex_);
            continue;
        }
        if (sendTries_ >= 2) {
            queue_.removeFirst();
            sendTries_ = 0;
            ++givenUp_;
            lock.unlock();
            LOG(INFO) << "CNT: frame not acknowledged twice, given up";
            lock.relock();
            continue;
        }
        if (sendTries_ < 0)
            sendTries_ = 0;

        const Frame frame = queue_.first();
        const quint64 connection = connection_;
        inFlight_ = frame.id;
        written_ = false;
        acked_ = false;

        lock.unlock();
        owner_->PostFrameWrite(connection, frame.id, frame.bytes);
        lock.relock();

        // First the write on the socket's thread, then the acknowledgement;
        // both waits run on the monotonic clock and release the mutex.
        QDeadlineTimer writeDeadline(timing_.writeTimeoutMs);
        while (!stop_ && !written_ && !acked_ && connection == connection_ && !writeDeadline.hasExpired())
            WaitLocked(changed_, &queueMutex_, writeDeadline);
        // A client that stopped showing life ("/reline/", no heartbeat)
        // acknowledges nothing: the wait ends and the frame waits for it.
        QDeadlineTimer ackDeadline(timing_.ackTimeoutMs);
        while (!stop_ && !acked_ && connection == connection_ && owner_->isClientConnected()
            && !ackDeadline.hasExpired())
            WaitLocked(changed_, &queueMutex_, ackDeadline);

        if (stop_)
            return;
        if (acked_) {
            sendTries_ = 0;
            continue;
        }
        inFlight_ = 0;
        if (connection != connection_)
            continue; // the client changed: the frame goes again, uncounted
        if (!owner_->isClientConnected()) {
            sendTries_ = 0; // sent again in full once the client lives
            continue;
        }
        ++sendTries_;
    }
}
