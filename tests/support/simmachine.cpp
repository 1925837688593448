#include "support/simmachine.h"

#include "tools/boardsim/boardsimulator.h"

#include <QTimer>

#include <algorithm>

namespace {

constexpr int kOpen = 0; // input: mould open complete
constexpr int kDoor = 1; // input: safety door
constexpr int kClamp = 1; // output 0: closing blocked
constexpr int kDoorOpenMs = 500;

} // namespace

SimMachine::SimMachine(BoardSimulator& sim, int periodMs, int doorMs)
    : sim_(sim)
    , periodMs_(periodMs)
    , doorMs_(doorMs)
    , timer_(new QTimer(this))
{
    connect(timer_, &QTimer::timeout, this, &SimMachine::Step);
}

void SimMachine::start()
{
    open_ = false;
    doorOpen_ = false;
    blocking_ = false;
    phase_.start();
    timer_->start(20);
}

void SimMachine::stop()
{
    timer_->stop();
    sim_.setInput(kDoor, false);
}

bool SimMachine::held() const
{
    return open_ && blocking_;
}

void SimMachine::Step()
{
    if (doorOpen_) {
        if (door_.elapsed() >= kDoorOpenMs) {
            sim_.setInput(kDoor, false);
            doorOpen_ = false;
            door_.start();
        }
        return;
    }
    if (!open_) {
        if (phase_.elapsed() >= periodMs_ / 2) {
            sim_.setInput(kOpen, true);
            if (onOpening)
                onOpening();
            open_ = true;
            ++openings_;
            phase_.start();
        }
        return;
    }
    if (phase_.elapsed() < periodMs_ / 2)
        return;
    if (sim_.outputs() & kClamp) {
        if (!blocking_) {
            blocking_ = true;
            blocked_.start();
            door_.start();
        }
        longestHold_ = std::max(longestHold_, blocked_.elapsed());
        if (door_.elapsed() >= doorMs_) {
            sim_.setInput(kDoor, true);
            doorOpen_ = true;
            ++doors_;
            door_.start();
        }
        return;
    }
    if (blocking_)
        longestHold_ = std::max(longestHold_, blocked_.elapsed());
    blocking_ = false;
    if (onClosing)
        onClosing();
    sim_.setInput(kOpen, false);
    open_ = false;
    ++closings_;
    phase_.start();
}
