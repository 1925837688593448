#include "support/fakenetclient.h"

#include <QCoreApplication>
#include <QHostAddress>

FakeNetClient::FakeNetClient(Ack ack, QObject* parent)
    : QObject(parent)
    , ack_(ack)
{
    clock_.start();
    connect(&socket_, &QTcpSocket::readyRead, this, &FakeNetClient::readFrames);
}

bool FakeNetClient::connectTo(quint16 port, int timeoutMs)
{
    socket_.connectToHost(QHostAddress::LocalHost, port);
    if (!socket_.waitForConnected(timeoutMs))
        return false;
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return true;
}

void FakeNetClient::disconnectFromServer()
{
    socket_.abort();
}

QList<QByteArray> FakeNetClient::bodies() const
{
    QList<QByteArray> result;
    for (const Received& r : received_)
        result.append(r.frame.body);
    return result;
}

int FakeNetClient::timesReceived(const QByteArray& frameBytes) const
{
    int n = 0;
    for (const Received& r : received_)
        n += r.frame.bytes == frameBytes ? 1 : 0;
    return n;
}

QByteArray FakeNetClient::Message(
    const QByteArray& request, const QByteArray& body, const QList<QByteArray>& headers)
{
    QByteArray message = request + "\r\n";
    for (const QByteArray& header : headers)
        message += header + "\r\n";
    if (!body.isEmpty())
        message += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    message += "\r\n" + body;
    return message;
}

void FakeNetClient::sendBack()
{
    sendRaw(Message("GET /back/ HTTP/1.1"));
}

void FakeNetClient::sendHeart()
{
    sendRaw(Message("GET /heart/ HTTP/1.1", QByteArray(), { "Host: 127.0.0.1" }));
}

void FakeNetClient::sendReline()
{
    sendRaw(Message("GET /reline/ HTTP/1.1"));
}

void FakeNetClient::sendSession(int session, const QByteArray& body)
{
    sendRaw(Message("POST /answer/ HTTP/1.1", body, { "SessionId: " + QByteArray::number(session) }));
}

void FakeNetClient::sendRaw(const QByteArray& bytes)
{
    if (!oneByte_) {
        socket_.write(bytes);
        socket_.flush();
        return;
    }
    for (char c : bytes) {
        socket_.write(&c, 1);
        socket_.flush();
        socket_.waitForBytesWritten(100);
        // Let the link read this byte on its own before the next one comes.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
}

void FakeNetClient::readFrames()
{
    const QList<NetFrame> frames = reader_.append(socket_.readAll());
    for (const NetFrame& frame : frames) {
        received_.append(Received { frame, clock_.elapsed() });
        bool ack = false;
        switch (ack_) {
        case Ack::Always:
            ack = true;
            break;
        case Ack::Never:
            break;
        case Ack::RepeatsOnly:
            ack = timesReceived(frame.bytes) >= 2;
            break;
        }
        if (ack)
            sendBack();
    }
}
