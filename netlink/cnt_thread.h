#pragma once
// The sender of the data-network link: sends the queued frames to the network
// client one at a time and waits for each to be acknowledged.
//
// A frame that is not acknowledged in time is sent once more; after its second
// unacknowledged send it is given up and the next frame follows. Frames wait
// in the queue while no client is connected or the client is not alive.
//
// The thread never touches the client socket: it asks the link, on the thread
// that owns the socket, to write the frame, and then waits for the link to
// report the write and the client's acknowledgement. Report senders of any
// thread only append under the queue mutex and wake the thread; nobody holds
// the mutex while waiting (the waits release it).

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

class CNT_Net;

class CNT_Thread : public QThread {
    Q_OBJECT
public:
    struct Timing {
        int writeTimeoutMs = 5000; // for the link to write the frame
        int ackTimeoutMs = 5000; // for the client's acknowledgement
        int queueLimit = 2000; // frames kept; the oldest goes first
    };

    CNT_Thread(CNT_Net* owner, const Timing& timing);
    ~CNT_Thread() override;

    // Appends a complete frame (head and body, UTF-8) and wakes the sender.
    void Append(const QByteArray& frame);
    // The client acknowledged: removes the frame in flight, if any. Returns
    // whether a frame was removed.
    bool Acknowledge();
    // A client connected (true) or went away (false). A frame in flight on an
    // earlier connection is sent again on the next one, without counting.
    // Returns the number of the connection now in force; write requests name it.
    quint64 SetConnected(bool connected);
    // Something the sender waits for may have changed (the client became alive).
    void Wake();
    // Asked by the link just before it writes a frame: true when the frame is
    // still the one in flight on that connection. The acknowledgement time
    // runs from here. A late request for a frame already answered or given
    // up is refused, so an old frame is never sent again behind the queue's back.
    bool TakeWrite(quint64 connection, quint64 frame);
    // Ends the thread; queued frames stay in the queue.
    void Stop();

    int QueueSize() const;
    QList<QByteArray> QueuedFrames() const;
    int SendTries() const;
    // Frames dropped because the queue was full.
    int Dropped() const;
    // Frames given up after their second unacknowledged send.
    int GivenUp() const;

protected:
    void run() override;

private:
    struct Frame {
        quint64 id;
        QByteArray bytes;
    };

    bool CanSendLocked() const;

    CNT_Net* owner_;
    const Timing timing_;

    mutable QMutex queueMutex_; // guards everything below
    QWaitCondition changed_; // queue, connection, acknowledgement, write or stop changed
    QList<Frame> queue_;
    quint64 nextFrameId_ = 1;
    quint64 inFlight_ = 0; // id of the frame sent and not yet answered
    bool written_ = false;
    bool acked_ = false;
    bool connected_ = false;
    quint64 connection_ = 0; // counts connections and disconnections
    int sendTries_ = 0;
    int dropped_ = 0;
    int givenUp_ = 0;
    bool stop_ = false;
};
