// Waiting on a QWaitCondition in a way ThreadSanitizer can follow.
//
// QWaitCondition::wait() unlocks the mutex and locks it again inside the Qt
// library. Debian's Qt is not built with ThreadSanitizer, so the sanitizer
// never sees that hand-over: it still counts the mutex as held by the waiting
// thread and reports the next lock taken by another thread as a double lock.
// These calls tell it what the library does, as a Qt built with the sanitizer
// would; in every other build they are empty.
#pragma once

#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>
#include <QtCore/qtsan_impl.h>

// Waits on `condition` with `mutex` locked by the caller; true when woken
// before the deadline.
inline bool WaitLocked(QWaitCondition& condition, QMutex* mutex,
    QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever))
{
    QtTsan::mutexPreUnlock(mutex, 0u);
    QtTsan::mutexPostUnlock(mutex, 0u);
    const bool woken = condition.wait(mutex, deadline);
    QtTsan::mutexPreLock(mutex, 0u);
    QtTsan::mutexPostLock(mutex, 0u, 0);
    return woken;
}
