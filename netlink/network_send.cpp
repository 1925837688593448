// The link's outgoing side: frames, the send queue, the writes on the socket
// and the JSON helpers of the report bodies.

#include "netlink/cnt_thread.h"
#include "netlink/network.h"

#include <QTcpSocket>

#include <cjson/cJSON.h>
#include <glog/logging.h>

QByteArray CNT_Net::MakeFrame(int kind, const QString& body)
{
    const QByteArray bytes = body.toUtf8();
    QByteArray frame = QStringLiteral("%1:%2:..!").arg(kind).arg(bytes.size()).toUtf8();
    frame.append(bytes);
    return frame;
}

bool CNT_Net::IsSendOn(int kind) const
{
    return whichSend.value(kind, false);
}

void CNT_Net::QueueFrame(int kind, const QString& body)
{
    if (sendThread == nullptr || !IsSendOn(kind))
        return;
    sendThread->Append(MakeFrame(kind, body));
}

void CNT_Net::StartSend()
{
    if (sendThread != nullptr)
        sendThread->Wake();
}

void CNT_Net::Acknowledge()
{
    if (sendThread != nullptr)
        sendThread->Acknowledge();
}

void CNT_Net::goThrough()
{
    StartSend();
}

int CNT_Net::QueueSize() const
{
    return sendThread != nullptr ? sendThread->QueueSize() : 0;
}

QList<QByteArray> CNT_Net::QueuedFrames() const
{
    return sendThread != nullptr ? sendThread->QueuedFrames() : QList<QByteArray>();
}

int CNT_Net::SendTries() const
{
    return sendThread != nullptr ? sendThread->SendTries() : 0;
}

int CNT_Net::DroppedFrames() const
{
    return sendThread != nullptr ? sendThread->Dropped() : 0;
}

int CNT_Net::GivenUpFrames() const
{
    return sendThread != nullptr ? sendThread->GivenUp() : 0;
}

void CNT_Net::PostFrameWrite(quint64 connection, quint64 frame, const QByteArray& bytes)
{
    // The socket belongs to the link's thread: the write happens there.
    QMetaObject::invokeMethod(
        this, [this, connection, frame, bytes]() { WriteFrameNow(connection, frame, bytes); },
        Qt::QueuedConnection);
}

void CNT_Net::WriteFrameNow(quint64 connection, quint64 frame, const QByteArray& bytes)
{
    if (sendThread == nullptr || connection != connectionCount || clientSocket == nullptr
        || clientSocket->state() != QAbstractSocket::ConnectedState)
        return; // the sender sees the change of connection or runs out of time
    if (!sendThread->TakeWrite(connection, frame))
        return;
    if (clientSocket->write(bytes) != bytes.size())
        LOG(WARNING) << "CNT: frame could not be written to the client";
    clientSocket->flush();
}

void CNT_Net::ccJSON_AddItemToObject(cJSON* object, const char* name, const char* value)
{
    cJSON_AddItemToObject(object, name, cJSON_CreateString(value != nullptr ? value : ""));
}

void CNT_Net::ccJSON_AddItemToObject(cJSON* object, const char* name, const qint64& value)
{
    cJSON_AddItemToObject(object, name, cJSON_CreateNumber(double(value)));
}

void CNT_Net::ccJSON_AddItemToObject(cJSON* object, const char* name, const QString& value)
{
    cJSON_AddItemToObject(object, name, cJSON_CreateString(value.toUtf8().constData()));
}

void CNT_Net::ccJSON_AddItemToObject(cJSON* object, const char* name, const std::string& value)
{
    cJSON_AddItemToObject(object, name, cJSON_CreateString(value.c_str()));
}

QString CNT_Net::PrintJson(const cJSON* object)
{
    char* text = cJSON_Print(object);
    if (text == nullptr)
        return QString();
    const QString result = QString::fromUtf8(text);
    cJSON_free(text);
    return result;
}
