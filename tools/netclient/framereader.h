#pragma once
// Reads the monitor's frames from the bytes of the local link: a head
// "<kind>:<length>:..!" directly followed by <length> bytes of UTF-8 body.
// Shared by the fake network client and the tests that stand in for it.

#include <QByteArray>
#include <QList>

struct NetFrame {
    int kind = -1;
    QByteArray body;
    QByteArray bytes; // the whole frame as received

    QString text() const { return QString::fromUtf8(body); }
};

class NetFrameReader {
public:
    // Adds received bytes; returns the frames they complete, oldest first.
    QList<NetFrame> append(const QByteArray& bytes)
    {
        QList<NetFrame> frames;
        buffer_.append(bytes);
        for (;;) {
            const qsizetype end = buffer_.indexOf("..!");
            if (end < 0) {
                if (buffer_.size() > 64)
                    malformed(buffer_.size()); // no head is that long
                break;
            }
            const QList<QByteArray> parts = buffer_.left(end).split(':');
            bool kindOk = false;
            bool lengthOk = false;
            const int kind = parts.size() == 3 ? parts.at(0).toInt(&kindOk) : -1;
            const qlonglong length = parts.size() == 3 ? parts.at(1).toLongLong(&lengthOk) : -1;
            if (!kindOk || !lengthOk || length < 0 || !parts.at(2).isEmpty()) {
                malformed(end + 3);
                continue;
            }
            const qsizetype total = end + 3 + qsizetype(length);
            if (buffer_.size() < total)
                break;
            NetFrame frame;
            frame.kind = kind;
            frame.body = buffer_.mid(end + 3, qsizetype(length));
            frame.bytes = buffer_.left(total);
            frames.append(frame);
            buffer_.remove(0, total);
        }
        return frames;
    }

    void clear() { buffer_.clear(); }
    // Bytes thrown away because they did not form a head.
    qsizetype malformedBytes() const { return malformed_; }

private:
    void malformed(qsizetype count)
    {
        malformed_ += count;
        buffer_.remove(0, count);
    }

    QByteArray buffer_;
    qsizetype malformed_ = 0;
};
