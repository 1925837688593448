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

} // namespace

QList<QByteArray> CNT_MessageReader::append(const QByteArray& bytes)
{
    QList<QByteArray> messages;
    buffer_.append(bytes);

    while (!buffer_.isEmpty()) {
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
            // An answer without a length: its body is what came with it.
            bodyLength = buffer_.size() - bodyStart;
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
