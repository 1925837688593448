#pragma once
// A timer of the detection cycle that keeps its deadline on the monotonic
// clock. It fires from its own QTimer and also when the cycle's pass finds
// it due (Due), so that a pass that was held up by a detection cannot make a
// timer run late, and tests can move time with Clock::advance.
//
// A periodic timer fires once when its time has come, however long the loop
// was held up, and then keeps its phase: the intervals it missed are
// skipped, never fired in a burst. A single-shot one stops before it fires.
//
// When the timer's own QTimer fires (outside a pass of the cycle), the
// intake set with SetIntake runs first, so that whatever fires works on the
// newest camera frames, as it does inside a pass.

#include <QObject>
#include <QTimer>

#include <functional>

class CycleTimer : public QObject {
public:
    CycleTimer(bool singleShot, std::function<void()> onFire, QObject* parent = nullptr);

    void start(int intervalMs);
    void stop();
    bool isActive() const { return active_; }
    int interval() const { return interval_; }
    // Fires when the deadline has passed: once, however far it has passed.
    void Due();
    // Runs before the timer fires from its own QTimer.
    void SetIntake(std::function<void()> intake) { intake_ = std::move(intake); }

private:
    void arm();
    void OwnTimeout();

    QTimer timer_;
    std::function<void()> onFire_;
    std::function<void()> intake_;
    bool singleShot_;
    bool active_ = false;
    int interval_ = 0;
    qint64 deadline_ = 0;
    quint64 generation_ = 0; // changes with every start and stop
};
