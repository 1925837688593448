#pragma once
// A simulated I/O board in the serial port's place: the simulator's
// pseudo-terminal is linked as ttyS<port> in a temporary folder, the serial
// device folder of the monitor points there and gisCOM names the port. The
// previous folder and port come back on destruction.

#include "tools/boardsim/boardsimulator.h"

#include <QByteArray>
#include <QTemporaryDir>

class BoardFixture {
public:
    explicit BoardFixture(int port = 0);
    ~BoardFixture();
    BoardFixture(const BoardFixture&) = delete;
    BoardFixture& operator=(const BoardFixture&) = delete;

    bool isValid() const { return valid_; }

    // Waits until the monitor's port (gpCom) has at least n bytes waiting.
    static bool WaitForBytes(int n, int timeoutMs = 2000);
    // Waits until the simulator has received n valid requests in all.
    bool WaitForRequests(int n, int timeoutMs = 2000) const;
    // Sets the machine's input on the simulator and waits until the I/O
    // thread has reported it (gDataIn).
    bool SetInputSeen(int input, bool on, int timeoutMs);
    // Waits until the I/O thread has taken the board's first report of the
    // inputs: a detection start decides on it, so a test that runs one pass
    // after the start must wait for it first.
    static bool WaitForFirstReport(int timeoutMs);
    // Waits until the simulator's outputs under mask are word.
    bool WaitForOutputs(int mask, int word, int timeoutMs) const;

    BoardSimulator sim;

private:
    QTemporaryDir dir_;
    QByteArray previousDir_;
    bool hadDir_ = false;
    int previousPort_ = 0;
    bool valid_ = false;
};
