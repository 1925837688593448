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
// (OutputsChanged) goes to the board at once instead of at the next loop,
// in the board's own shape: the set-outputs frame followed by a poll, whose
// reply shows whether the board took it.
//
// A word is written once: a second write of it waits for a reply to a
// request sent after the first write that still shows another echo. The
// board answers its requests in order, so the thread keeps the requests
// that wait for their reply and tells a reply to a request sent before the
// last write (it shows the outputs before that write) from one sent after.

#include <QThread>

#include <atomic>
#include <cstdint>
#include <deque>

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
    // Loops after which a request without its reply counts as unanswered
    // (its reply lost); a reply comes within one loop, a late burst of
    // them within a few.
    static constexpr int kReplyWaitLoops = 20;

    // loopMs: the time from one loop's request to the next (tests set a
    // long one to see what happens between two loops).
    explicit IOThread(QObject* parent = nullptr, int loopMs = kLoopMs);
    ~IOThread() override;

    // Ends the loop after its current pass and waits for it; the outputs
    // stay as the board last took them.
    void Stop();

    // One loop of the thread without the sleep: read and parse what the
    // board sent, write the outputs if the board shows another word than
    // the wanted one (by its echo, or by the last write when no reply has
    // shown the echo since), send this loop's request. Tests drive the loop
    // with it step by step.
    void PollOnce();

    // The wanted output word has changed (any thread): the running loop
    // writes it to the board at once, followed by a poll.
    void OutputsChanged();

signals:
    // The board reported an input word that differs from the one before
    // (emitted on this thread).
    void inputsChanged();

protected:
    void run() override;

private:
    // A request sent that waits for its reply.
    struct Pending {
        int command;
        int64_t loop; // the loop that sent it
        int64_t writes; // set-outputs frames sent before it
    };

    // Parses the receive buffer; returns whether a valid reply was found.
    // An input report sent after the last write tells what the board shows.
    bool Parse();
    // Reads what the board sent, as much as the buffer holds, and parses it;
    // a valid reply is kept for the next loop. Returns the bytes read.
    int TakeReplies();
    // Waits until the next loop is due, taking replies as they come and
    // writing a new output word as soon as it is published.
    void AwaitNextLoop();
    // Sends a request that the board answers.
    void Request(int command);
    // Sends the outputs; until a reply to a later request shows the echo,
    // the board counts as showing them.
    void WriteOutputs(int word);
    // Matches a valid reply of type with the request it answers; true when
    // that request was sent after the last write.
    bool AnswersAfterWrite(int type);

    const int loopMs_;
    int wakeFd_ = -1; // eventfd that OutputsChanged signals
    int lastWanted_ = -1; // the output word as the thread last read it
    // The output word the board shows as far as the thread knows: the echo
    // of the last reply sent after the last write, or the word written;
    // -1 until the board's first echo.
    int boardWord_ = -1;
    bool validSinceLoop_ = false; // a valid reply since the last loop
    int64_t loops_ = 0; // loops so far
    int64_t writes_ = 0; // set-outputs frames so far
    int64_t lastWriteLoop_ = -kReplyWaitLoops - 1;
    std::deque<Pending> pending_; // oldest first
    std::atomic<bool> loopEnded_ { false }; // set as run() returns

    unsigned char rxBuf_[kBufferSize] = {}; // received bytes not yet parsed
    int rxFill_ = 0;
    int silentLoops_ = 0; // consecutive loops without a valid reply
    int pollCount_ = 0; // loops since the last request of channels 8-15
    int tempIndex_ = 0; // channel the next temperature reply fills
};
