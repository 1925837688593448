// The link's incoming side: the client's acknowledgements, heartbeats,
// restart requests and its answers to the product and reminder requests.

#include "netlink/network.h"

#include "app/wizardpara.h"
#include "platform/clock.h"

#include <QTcpSocket>

#include <glog/logging.h>

namespace {

constexpr qint64 kReadChunk = 65535;

} // namespace

void CNT_Net::SlotReadyRead()
{
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    if (socket == nullptr)
        return;
    if (socket != clientSocket) {
        socket->readAll(); // a replaced connection has nothing to say
        return;
    }
    while (clientSocket == socket && socket->bytesAvailable() > 0) {
        const QByteArray bytes = socket->read(kReadChunk);
        if (bytes.isEmpty())
            break;
        for (const QByteArray& message : reader_.append(bytes))
            ParsingBackBuf(QString::fromUtf8(message));
    }
}

void CNT_Net::ParsingBackBuf(const QString& text)
{
    const QString emptyLine = QStringLiteral("\r\n\r\n");
    const int end = text.indexOf(emptyLine);
    if (end < 0)
        return;
    const QString head = text.left(end);
    const QString body = text.mid(end + emptyLine.size());
    const QStringList lines = head.split(QStringLiteral("\r\n"));
    const QString request = lines.first();

    if (request.contains(QLatin1String("/back/"))) {
        Acknowledge();
        return;
    }
    if (request.contains(QLatin1String("/heart/"))) {
        lastHeart = Clock::monotonicMs();
        SetClientAlive(clientSocket != nullptr);
        return;
    }
    if (request.contains(QLatin1String("/reline/"))) {
        SetClientAlive(false);
        if (NetworkingOn() && linkReady) {
            LOG(INFO) << "(recv info) 'NetClinet' will restart...";
            CNT_ReStart();
        }
        lastHeart = Clock::monotonicMs();
        return;
    }

    int session = 0;
    for (const QString& line : lines) {
        if (!line.contains(QLatin1String("SessionId")))
            continue;
        const QStringList pieces = line.split(QLatin1Char(':'));
        if (pieces.size() == 2)
            session = pieces.at(1).trimmed().toInt();
    }
    if (session == SendGetProduct)
        emit productListArrived(body);
    else if (session == SendGetRemindList)
        emit remindListArrived(body);
}
