#pragma once
// The I/O thread: every 5 ms it exchanges frames with the serial I/O board,
// keeps the input word, rewrites the outputs whenever the board's echo
// differs from the wanted word, reads the sixteen temperature channels about
// once a second and declares the link lost when no valid reply has come for
// more than kLostLoops loops.

#include <QThread>

class IOThread : public QThread {
public:
    // Loops without a valid reply after which the link counts as lost.
    static constexpr int kLostLoops = 1000;
    // Loops between the two temperature requests of one round.
    static constexpr int kTempLowLoop = 200;
    static constexpr int kTempHighLoop = 210;
    static constexpr int kLoopMs = 5;
    static constexpr int kBufferSize = 1024;

    explicit IOThread(QObject* parent = nullptr);
    ~IOThread() override;

    // Ends the loop after its current pass and waits for it; the outputs
    // stay as the board last took them.
    void Stop();

    // One loop of the thread without the sleep: read and parse what the
    // board sent, rewrite the outputs if its echo differs, send this loop's
    // request. Tests drive the loop with it step by step.
    void PollOnce();

protected:
    void run() override;

private:
    // Parses the receive buffer; returns whether a valid reply was found and
    // sets rewrite when an input report's echo differs from wanted.
    bool Parse(int wanted, bool& rewrite);

    unsigned char rxBuf_[kBufferSize] = {}; // received bytes not yet parsed
    int rxFill_ = 0;
    int silentLoops_ = 0; // consecutive loops without a valid reply
    int pollCount_ = 0; // loops since the last request of channels 8-15
    int tempIndex_ = 0; // channel the next temperature reply fills
};
