#pragma once
// The one clock every time-dependent rule reads: day change, production day,
// the service password, time-outs. Tests move it; the program never does.
//
// now() is the local wall-clock time, which the operator may set. Durations
// are measured with monotonicMs(), which never goes back.

#include <QDateTime>

namespace Clock {

QDateTime now();
qint64 monotonicMs();

// Test control. setNow() freezes the wall clock at a time; advance() moves
// both clocks forward (a frozen wall clock stays frozen at the new time);
// reset() returns to the real clocks.
void setNow(const QDateTime& time);
// Stops the monotonic clock where it is, so that only advance() moves it
// (tests that step time-driven code pass by pass); reset() lets it run again.
void freezeMonotonic();
void advance(qint64 ms);
void reset();

}  // namespace Clock
