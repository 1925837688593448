#include "netlink/messagereader.h"

#include <glog/logging.h>

namespace {

const QByteArray kEmptyLine("\r\n\r\n");

// The value of the header named name (compared without case) in the header
// part, or an empty text.
QByteArray HeaderValue(const QByteArray& head, const QByteArray& name)
{
    for (const QByteArray& line : head.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        if (line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

// Where the JSON value at the start of body (after blanks) ends: the index
// just after it; the index of the first byte that cannot belong to it (the
// value is malformed and ends there); or -1 while it is incomplete. A body
// that does not begin with an object or array is empty.
qsizetype AnswerBodyEnd(const QByteArray& buffer, qsizetype start)
{
    qsizetype i = start;
    while (i < buffer.size() && (buffer.at(i) == ' ' || buffer.at(i) == '\t'))
        ++i;
    if (i == buffer.size())
        return -1;
    const char first = buffer.at(i);
    if (first != '{' && first != '[')
        return start; // no answer text: what follows is the next message
    static const QByteArray kOutside(" \t\r\n,:-+.0123456789eEtrufalsn");
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (; i < buffer.size(); ++i) {
        const char c = buffer.at(i);
        if (inString) {
            if (static_cast<unsigned char>(c) < 0x20)
                return i; // a raw line break or control character: no JSON text
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0)
                return i + 1;
        } else if (!kOutside.contains(c)) {
            return i;
        }
    }
    return -1;
}

} // namespace

QList<QByteArray> CNT_MessageReader::append(const QByteArray& bytes)
{
    QList<QByteArray> messages;
    buffer_.append(bytes);

    while (!buffer_.isEmpty()) {
        // Line ends between two messages belong to neither.
        qsizetype lead = 0;
        while (lead < buffer_.size() && (buffer_.at(lead) == '\r' || buffer_.at(lead) == '\n'))
            ++lead;
        buffer_.remove(0, lead);
        if (buffer_.isEmpty())
            break;
        const qsizetype end = buffer_.indexOf(kEmptyLine);
        if (end < 0)
            break;
        const QByteArray head = buffer_.left(end);
        const qsizetype bodyStart = end + kEmptyLine.size();

        qsizetype bodyLength = 0;
        const QByteArray lengthText = HeaderValue(head, "Content-Length");
        if (!lengthText.isEmpty()) {
            bool ok = false;
            const qlonglong length = lengthText.toLongLong(&ok);
            if (!ok || length < 0 || length > limit_) {
                LOG(WARNING) << "CNT: message with a bad length dropped";
                buffer_.remove(0, bodyStart);
                ++discarded_;
                continue;
            }
            bodyLength = qsizetype(length);
            if (buffer_.size() - bodyStart < bodyLength)
                break; // the body is still on its way
        } else if (head.contains("SessionId")) {
            // An answer without a length: its body is one JSON text, which
            // may arrive in pieces and may be followed by the next message.
            const qsizetype bodyEnd = AnswerBodyEnd(buffer_, bodyStart);
            if (bodyEnd < 0)
                break; // the rest of the answer is still on its way
            bodyLength = bodyEnd - bodyStart;
        }
        messages.append(buffer_.left(bodyStart + bodyLength));
        buffer_.remove(0, bodyStart + bodyLength);
    }

    if (buffer_.size() > limit_) {
        LOG(WARNING) << "CNT: " << buffer_.size() << " received bytes without a message end dropped";
        buffer_.clear();
        ++discarded_;
    }
    return messages;
}
