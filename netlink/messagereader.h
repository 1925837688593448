#pragma once
// Cuts the bytes the network client writes into its messages.
//
// A message is a request line, header lines, an empty line ("\r\n\r\n") and a
// body. Messages may arrive split over several reads or several in one read,
// so the bytes are kept until a message is complete. The body is as long as a
// "Content-Length" header says; a message without that header ends at its
// empty line, except an answer that carries a "SessionId" header: its body
// is one JSON object or array, kept until it is complete and ended where it
// ends, so that a message right behind it is read as a message of its own.
// (Bytes after the empty line that begin no JSON object or array are taken
// for the start of the next message, so a body that is no JSON is dropped.)
//
// The buffer is bounded: text that grows beyond the limit without forming a
// message is thrown away, so a client that never sends the empty line cannot
// make the monitor hold its bytes forever.

#include <QByteArray>
#include <QList>

class CNT_MessageReader {
public:
    static constexpr int kDefaultLimit = 1024 * 1024;

    explicit CNT_MessageReader(int limit = kDefaultLimit)
        : limit_(limit)
    {
    }

    // Adds received bytes and returns the messages they complete, oldest
    // first, each as its header part, the empty line and its body.
    QList<QByteArray> append(const QByteArray& bytes);

    // Drops every byte kept so far (a new connection starts clean).
    void clear() { buffer_.clear(); }

    int pending() const { return int(buffer_.size()); }
    // How often bytes were thrown away because the limit was reached.
    int discarded() const { return discarded_; }

private:
    QByteArray buffer_;
    int limit_;
    int discarded_ = 0;
};
