#pragma once
// The I/O thread: every 5 ms it exchanges frames with the serial I/O board,
// keeps the input word, rewrites the outputs whenever the board's echo
// differs from the wanted word, reads the sixteen temperature channels about
// once a second and declares the link lost when no valid reply has come for
// more than kLostLoops loops.
//
// Between two loops the thread waits on the port and on a wake-up: a reply
// is taken the moment it comes (a changed input word is told at once by
// inputsChanged), and a new output word that the cycle publishes
// (OutputsChanged) goes to the board at once instead of at the next loop.

#include <QThread>

#include <atomic>

class IOThread : public QThread {
    Q_OBJECT
public:
    // Loops without a valid reply after which the link counts as lost.
    static constexpr int kLostLoops = 1000;
    // Loops between the two temperature requests of one round.
    static constexpr int kTempLowLoop = 200;
    static constexpr int kTempHighLoop = 210;
    static constexpr int kLoopMs = 5;
    static constexpr int kBufferSize = 1024;

    // loopMs: the time from one loop's request to the next (tests set a
    // long one to see what happens between two loops).
    explicit IOThread(QObject* parent = nullptr, int loopMs = kLoopMs);
    ~IOThread() override;

    // Ends the loop after its current pass and waits for it; the outputs
    // stay as the board last took them.
    void Stop();

    // One loop of the thread without the sleep: read and parse what the
    // board sent, write the outputs if its echo differs or the wanted word
    // changed since the thread last read it, send this loop's request. Tests
    // drive the loop with it step by step.
    void PollOnce();

    // The wanted output word has changed (any thread): the running loop
    // writes it to the board at once.
    void OutputsChanged();

signals:
    // The board reported an input word that differs from the one before
    // (emitted on this thread).
    void inputsChanged();

protected:
    void run() override;

private:
    // Parses the receive buffer; returns whether a valid reply was found and
    // sets rewrite when an input report's echo differs from wanted.
    bool Parse(int wanted, bool& rewrite);
    // Reads what the board sent, as much as the buffer holds, and parses it;
    // a valid reply and an echo that differs are kept for the next loop.
    // Returns the bytes read.
    int TakeReplies(int wanted);
    // Waits until the next loop is due, taking replies as they come and
    // writing a new output word as soon as it is published.
    void AwaitNextLoop();

    const int loopMs_;
    int wakeFd_ = -1; // eventfd that OutputsChanged signals
    int lastWanted_ = -1; // the output word as the thread last read it
    bool validSinceLoop_ = false; // a valid reply since the last loop
    bool echoDiffers_ = false; // a reply since the last loop echoed another word
    std::atomic<bool> loopEnded_ { false }; // set as run() returns

    unsigned char rxBuf_[kBufferSize] = {}; // received bytes not yet parsed
    int rxFill_ = 0;
    int silentLoops_ = 0; // consecutive loops without a valid reply
    int pollCount_ = 0; // loops since the last request of channels 8-15
    int tempIndex_ = 0; // channel the next temperature reply fills
};
