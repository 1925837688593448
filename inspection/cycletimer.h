#pragma once
// A timer of the detection cycle that keeps its deadline on the monotonic
// clock. It fires from its own QTimer and also when the cycle's pass finds
// it due (Due), so that a pass that was held up by a detection cannot make a
// timer run late, and tests can move time with Clock::advance.
//
// Periodic timers fire once per elapsed interval; a single-shot one stops
// before it fires.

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
    // Fires when the deadline has passed (as often as it has, when periodic).
    void Due();

private:
    void arm();

    QTimer timer_;
    std::function<void()> onFire_;
    bool singleShot_;
    bool active_ = false;
    int interval_ = 0;
    qint64 deadline_ = 0;
    quint64 generation_ = 0; // changes with every start and stop
};
