#include "platform/clock.h"

#include <QElapsedTimer>
#include <QMutex>

#include <atomic>

namespace {

// The cycle reads the monotonic clock many times per pass, from more than
// one thread: monotonicMs() takes no lock. The writers (the test controls)
// change its state under the mutex and bump `version` around every change,
// odd while one is under way; a reader that saw the version change reads
// again (a sequence lock), so that it never mixes two states.
struct ClockState {
    QMutex mutex;
    bool frozen = false;
    QDateTime frozenNow;
    std::atomic<quint64> version { 0 };
    std::atomic<qint64> monotonicOffsetMs { 0 };
    std::atomic<bool> monotonicFrozen { false };
    std::atomic<qint64> monotonicFrozenAt { 0 }; // elapsed time when frozen
    QElapsedTimer sinceStart;
    ClockState() { sinceStart.start(); }
};

ClockState& State()
{
    static ClockState state;
    return state;
}

// Changes the monotonic clock's state; the caller holds the mutex.
template <typename F> void WriteMonotonic(ClockState& s, F change)
{
    const quint64 v = s.version.load(std::memory_order_relaxed);
    s.version.store(v + 1, std::memory_order_relaxed);
    change();
    s.version.store(v + 2, std::memory_order_release);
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
    for (;;) {
        const quint64 before = s.version.load(std::memory_order_acquire);
        const bool frozen = s.monotonicFrozen.load(std::memory_order_acquire);
        const qint64 at = s.monotonicFrozenAt.load(std::memory_order_acquire);
        const qint64 offset = s.monotonicOffsetMs.load(std::memory_order_acquire);
        if ((before & 1) == 0 && s.version.load(std::memory_order_relaxed) == before)
            return (frozen ? at : s.sinceStart.elapsed()) + offset;
    }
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
    if (!s.monotonicFrozen.load(std::memory_order_relaxed)) {
        WriteMonotonic(s, [&s] {
            s.monotonicFrozenAt.store(s.sinceStart.elapsed(), std::memory_order_release);
            s.monotonicFrozen.store(true, std::memory_order_release);
        });
    }
}

void advance(qint64 ms)
{
    ClockState& s = State();
    QMutexLocker lock(&s.mutex);
    if (ms <= 0)
        return;
    WriteMonotonic(s, [&s, ms] {
        s.monotonicOffsetMs.store(s.monotonicOffsetMs.load(std::memory_order_relaxed) + ms,
            std::memory_order_release);
    });
    if (s.frozen)
        s.frozenNow = s.frozenNow.addMSecs(ms);
}

void reset()
{
    ClockState& s = State();
    QMutexLocker lock(&s.mutex);
    s.frozen = false;
    s.frozenNow = QDateTime();
    WriteMonotonic(s, [&s] {
        s.monotonicOffsetMs.store(0, std::memory_order_release);
        s.monotonicFrozen.store(false, std::memory_order_release);
    });
}

}  // namespace Clock
