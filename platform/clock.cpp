#include "platform/clock.h"

#include <QElapsedTimer>
#include <QMutex>

namespace {

struct ClockState {
    QMutex mutex;
    bool frozen = false;
    QDateTime frozenNow;
    qint64 monotonicOffsetMs = 0;
    bool monotonicFrozen = false;
    qint64 monotonicFrozenAt = 0; // elapsed time when frozen
    QElapsedTimer sinceStart;
    ClockState() { sinceStart.start(); }
};

ClockState& State()
{
    static ClockState state;
    return state;
}

}  // namespace

namespace Clock {

QDateTime now()
{
    ClockState& s = State();
    QMutexLocker lock(&s.mutex);
    return s.frozen ? s.frozenNow : QDateTime::currentDateTime();
}

qint64 monotonicMs()
{
    ClockState& s = State();
    QMutexLocker lock(&s.mutex);
    const qint64 elapsed = s.monotonicFrozen ? s.monotonicFrozenAt : s.sinceStart.elapsed();
    return elapsed + s.monotonicOffsetMs;
}

void setNow(const QDateTime& time)
{
    ClockState& s = State();
    QMutexLocker lock(&s.mutex);
    s.frozen = true;
    s.frozenNow = time;
}

void freezeMonotonic()
{
    ClockState& s = State();
    QMutexLocker lock(&s.mutex);
    if (!s.monotonicFrozen) {
        s.monotonicFrozen = true;
        s.monotonicFrozenAt = s.sinceStart.elapsed();
    }
}

void advance(qint64 ms)
{
    ClockState& s = State();
    QMutexLocker lock(&s.mutex);
    if (ms <= 0)
        return;
    s.monotonicOffsetMs += ms;
    if (s.frozen)
        s.frozenNow = s.frozenNow.addMSecs(ms);
}

void reset()
{
    ClockState& s = State();
    QMutexLocker lock(&s.mutex);
    s.frozen = false;
    s.frozenNow = QDateTime();
    s.monotonicOffsetMs = 0;
    s.monotonicFrozen = false;
}

}  // namespace Clock
