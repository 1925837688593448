#pragma once
// A moulding machine on the board simulator, as a real one behaves: the mould
// opens (input 0 rises) and, half a period later, closes again (input 0
// falls) unless the monitor blocks closing (output 0). While it is blocked
// the mould-open input stays high and an operator opens the safety door
// (input 1) now and then for a moment. Runs on the test's thread, driven by
// its event loop.

#include <QElapsedTimer>
#include <QObject>

#include <functional>

class BoardSimulator;
class QTimer;

class SimMachine : public QObject {
    Q_OBJECT
public:
    // periodMs: one opening and closing; doorMs: the operator's round while
    // closing is blocked (the door stays open 500 ms).
    SimMachine(BoardSimulator& sim, int periodMs, int doorMs);

    void start();
    void stop();

    // Mould openings so far, and how many of them were followed by closing.
    int openings() const { return openings_; }
    int closings() const { return closings_; }
    // The mould is open and the monitor blocks its closing.
    bool held() const;
    // The longest time the mould stood open and blocked, since the last
    // call of resetLongestHold.
    qint64 longestHoldMs() const { return longestHold_; }
    void resetLongestHold() { longestHold_ = 0; }
    // Safety door openings so far.
    int doorOpenings() const { return doors_; }

    // Called as the mould opens: a machine wired to the cameras' trigger
    // inputs triggers them here.
    std::function<void()> onOpening;
    // Called as the mould closes (the monitor has freed closing).
    std::function<void()> onClosing;

private:
    void Step();

    BoardSimulator& sim_;
    int periodMs_;
    int doorMs_;
    QTimer* timer_;
    bool open_ = false;
    bool doorOpen_ = false;
    QElapsedTimer phase_; // since the mould opened or closed
    QElapsedTimer blocked_; // since closing was first refused in this opening
    QElapsedTimer door_; // since the door last opened or closed
    bool blocking_ = false;
    int openings_ = 0;
    int closings_ = 0;
    int doors_ = 0;
    qint64 longestHold_ = 0;
};
