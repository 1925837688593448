#include "inspection/cycletimer.h"

#include "platform/clock.h"

CycleTimer::CycleTimer(bool singleShot, std::function<void()> onFire, QObject* parent)
    : QObject(parent)
    , onFire_(std::move(onFire))
    , singleShot_(singleShot)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &CycleTimer::Due);
}

void CycleTimer::start(int intervalMs)
{
    interval_ = qMax(intervalMs, 0);
    active_ = true;
    ++generation_;
    deadline_ = Clock::monotonicMs() + interval_;
    arm();
}

void CycleTimer::stop()
{
    active_ = false;
    ++generation_;
    timer_.stop();
}

void CycleTimer::arm()
{
    timer_.start(int(qMax<qint64>(deadline_ - Clock::monotonicMs(), 0)));
}

void CycleTimer::Due()
{
    while (active_ && Clock::monotonicMs() >= deadline_) {
        const quint64 generation = generation_;
        if (singleShot_ || interval_ <= 0)
            stop();
        else
            deadline_ += interval_;
        onFire_();
        // The handler restarted or stopped the timer: it is armed already.
        if (generation != generation_ && !(singleShot_ || interval_ <= 0))
            return;
        if (singleShot_ || interval_ <= 0)
            return;
    }
    if (active_)
        arm();
}
