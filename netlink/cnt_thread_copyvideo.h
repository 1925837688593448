#pragma once
// The video copier of the data-network link: converts the pictures the link
// hands over to I420 and writes them into the shared segments, each under the
// slot's semaphore.
//
// The GUI thread only copies a picture into the slot's hand-over buffer
// (Offer); the conversion, the wait for the semaphore and the write happen
// here, so the detection loop never waits for the client. A picture not
// written yet is replaced by a newer one of the same slot. The wait for the
// semaphore is bounded: a holder that keeps it longer costs that picture, and
// a holder that died holding it gets the semaphore set back to 1.

#include "netlink/videoshare.h"

#include <QMap>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <vector>

class CNT_Thread_CopyVideo : public QThread {
    Q_OBJECT
public:
    explicit CNT_Thread_CopyVideo(int lockWaitMs = 40);
    ~CNT_Thread_CopyVideo() override;

    // A slot to write; only usable slots (segment attached, semaphore made),
    // each slot number once.
    void AddSlot(const VideoShareInfo& info);
    // Copies the slot's picture for writing: its shared width x height
    // pixels of 4 bytes, rows stride bytes apart. False for an unknown slot.
    bool Offer(int slot, const unsigned char* pixels, int stride);
    // The client went away: pictures not written yet are dropped and every
    // semaphore is set to 1 before the next write.
    void Disconnected();
    // Ends the thread; nothing is written afterwards.
    void Stop();

    // Pictures written, and pictures dropped because the semaphore was held
    // or gone, per slot.
    quint64 Written(int slot) const;
    quint64 Skipped(int slot) const;
    // Waits until every picture handed over is written or dropped.
    bool WaitIdle(int timeoutMs);

protected:
    void run() override;

private:
    struct Slot {
        VideoShareInfo info;
        std::vector<unsigned char> pending; // handed over, guarded by mutex_
        std::vector<unsigned char> work; // being written, the thread's own
        std::vector<unsigned char> i420;
        bool fresh = false;
        quint64 written = 0;
        quint64 skipped = 0;
        bool holding = false; // logged that the client holds the semaphore
    };

    void Write(Slot& slot);

    const int lockWaitMs_;
    mutable QMutex mutex_; // guards everything below but the buffers work and i420
    QWaitCondition changed_;
    QWaitCondition idle_;
    QMap<int, Slot*> slots_;
    bool reset_ = false;
    bool busy_ = false;
    bool stop_ = false;
};
