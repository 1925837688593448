#pragma once
// A simulated serial I/O board on a pseudo-terminal.
//
// The monitor opens the terminal's device (or a link to it named ttyS<n> in
// the folder its serial devices are redirected to) as if it were the board's
// serial port. The simulator speaks the board's frame protocol: it takes
// requests of six bytes (0x5F, command, value low, value high, sum, 0xF5),
// stores the output word of command 1, answers command 2 with the input word
// and an echo of the outputs, and commands 3 and 4 with eight temperature
// replies each (channels 0-7, 8-15). Replies are eight bytes (0x5F, type, four
// value bytes, sum, 0xF5).
//
// On request it misbehaves: it goes silent, sends noise instead of replies,
// splits replies across two writes, corrupts their checksums or freezes the
// echo of the outputs. Every valid request is kept for inspection, with the
// echo the board reported at its arrival.
//
// Requests are served on a thread of the simulator; every member may be
// called from any thread.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

class BoardSimulator {
public:
    static constexpr int kInputCount = 10;
    static constexpr int kWordMask = 0x3FF;

    struct Request {
        int command = 0;
        int value = 0;
        QByteArray bytes; // the six bytes as they arrived
        int echo = 0; // the echo of the outputs the board reported as it came
    };

    // Opens the pseudo-terminal and starts serving.
    BoardSimulator();
    // Stops serving, removes the link and closes the terminal.
    ~BoardSimulator();
    BoardSimulator(const BoardSimulator&) = delete;
    BoardSimulator& operator=(const BoardSimulator&) = delete;

    bool isValid() const { return master_ >= 0; }
    // The terminal's device, for instance "/dev/pts/4".
    QString devicePath() const { return device_; }
    // Creates dir/ttyS<port> as a link to the terminal (replacing an old one).
    bool linkAs(const QString& dir, int port);
    QString linkPath() const { return link_; }

    // The machine's side: input levels, temperatures.
    void setInput(int index, bool on);
    void setInputs(int word);
    int inputs() const;
    void setTemperature(int channel, int32_t value);

    // The output word last set by command 1 (bit i = output i).
    int outputs() const;
    // The echo the board reports in its input replies.
    int echo() const;
    // Called on the simulator's thread with the new output word whenever a
    // command 1 changes it.
    void setOutputsListener(std::function<void(int)> listener);

    // Faults.
    void setSilent(bool on); // take requests, answer nothing
    void setGarbage(bool on); // answer with noise instead of replies
    void setSplit(bool on); // write each reply in two parts, kSplitPauseMs apart
    void setBadChecksum(bool on); // corrupt the sum byte of every reply
    void setFrozenEcho(bool on); // keep reporting the echo of this moment
    // Faults of a noisy line: a few noise bytes (the head byte among them)
    // before and after every reply; replies written in three pieces, a
    // moment apart; replies held back and written in bursts of
    // kBurstReplies (the last one of a burst at most kBurstHoldMs late);
    // every second reply with a wrong sum; a flood of kFloodBytes noise bytes
    // after every reply; the unused bits of the reply's input and echo bytes
    // set.
    void setGarbageAround(bool on);
    void setPieces(bool on);
    void setLateBursts(bool on);
    void setHalfBadChecksums(bool on);
    void setFlood(bool on);
    void setUnusedBits(bool on);
    static constexpr int kSplitPauseMs = 8;
    static constexpr int kBurstReplies = 4;
    static constexpr int kBurstHoldMs = 40;
    static constexpr int kFloodBytes = 300;

    // Writes bytes to the monitor as they are.
    void sendRaw(const QByteArray& bytes);

    // Valid requests received, oldest first.
    QList<Request> requests() const;
    int requestCount() const;
    int countOf(int command) const;
    void clearRequests();
    // The set-outputs frames received out of the protocol's shape, one line
    // each: one right after another set-outputs frame, or one repeating the
    // word the board's echo already showed. Empty when there is none.
    QStringList writesOutOfShape() const;
    // Received bytes that were not part of a valid request.
    int badBytes() const;
    // Replies (or noise blocks standing for them) written so far.
    int repliesSent() const;

    // Frames of the protocol, for tests and tools.
    static QByteArray RequestFrame(int command, int value);
    static QByteArray ReplyFrame(int type, uint32_t value);
    static QByteArray InputReply(int inputs, int echo);

private:
    void serve();
    void handle(const QByteArray& frame);
    void reply(QByteArray frame);
    void writeAll(const QByteArray& bytes);
    QByteArray noise(int count); // under mutex_
    void releaseHeld(bool force);

    int master_ = -1;
    int slave_ = -1;
    QString device_;
    QString link_;

    mutable std::mutex mutex_; // guards the state below
    int inputs_ = 0;
    int outputs_ = 0;
    int frozenEcho_ = 0;
    bool frozen_ = false;
    bool silent_ = false;
    bool garbage_ = false;
    bool split_ = false;
    bool badChecksum_ = false;
    bool garbageAround_ = false;
    bool pieces_ = false;
    bool lateBursts_ = false;
    bool halfBad_ = false;
    bool flood_ = false;
    bool unusedBits_ = false;
    int replyCount_ = 0; // for every second bad sum
    QByteArray held_; // replies held back for a burst
    int heldReplies_ = 0;
    std::chrono::steady_clock::time_point heldSince_;
    int32_t temps_[16] = {};
    QList<Request> requests_;
    int badBytes_ = 0;
    int repliesSent_ = 0;
    uint32_t noiseSeed_ = 12345;
    std::function<void(int)> listener_;

    std::mutex writeMutex_;
    std::atomic<bool> stop_ { false };
    std::thread thread_;
};
