#include "inspection/cycletimer.h"

#include "platform/clock.h"

CycleTimer::CycleTimer(bool singleShot, std::function<void()> onFire, QObject* parent)
    : QObject(parent)
    , onFire_(std::move(onFire))
    , singleShot_(singleShot)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &CycleTimer::OwnTimeout);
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

void CycleTimer::OwnTimeout()
{
    if (!active_)
        return;
    if (Clock::monotonicMs() < deadline_) {
        arm();
        return;
    }
    if (intake_)
        intake_();
    Due();
}

void CycleTimer::Due()
{
    if (!active_)
        return;
    const qint64 now = Clock::monotonicMs();
    if (now < deadline_)
        return;
    const quint64 generation = generation_;
    const bool once = singleShot_ || interval_ <= 0;
    if (once) {
        stop();
    } else {
        // The next deadline in phase with the start, past the present: the
        // intervals a held-up loop missed are dropped.
        deadline_ += interval_;
        if (deadline_ <= now)
            deadline_ += ((now - deadline_) / interval_ + 1) * interval_;
    }
    onFire_();
    // The handler restarted or stopped the timer: it is armed already.
    if (generation != generation_ || once)
        return;
    arm();
}
