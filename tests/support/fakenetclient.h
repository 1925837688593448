#pragma once
// An in-process stand-in for the network client process: connects to the
// link over loopback, collects the frames it gets and acknowledges them as
// told. It runs on the test's thread, so the link and the client take turns
// whenever the test lets the event loop run (QTRY_*, qWait).

#include "tools/netclient/framereader.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTcpSocket>

class FakeNetClient : public QObject {
    Q_OBJECT
public:
    enum class Ack {
        Always, // every frame at once
        Never,
        RepeatsOnly // a frame only when it arrives for the second time
    };

    struct Received {
        NetFrame frame;
        qint64 atMs; // since the client was made
    };

    explicit FakeNetClient(Ack ack = Ack::Always, QObject* parent = nullptr);

    bool connectTo(quint16 port, int timeoutMs = 3000);
    void setAck(Ack ack) { ack_ = ack; }
    // Writes every message one byte at a time, letting the link read in between.
    void setOneByteWrites(bool on) { oneByte_ = on; }

    bool isConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    void disconnectFromServer();
    QTcpSocket& socket() { return socket_; }

    const QList<Received>& received() const { return received_; }
    QList<QByteArray> bodies() const;
    int count() const { return int(received_.size()); }
    // How often exactly this frame arrived.
    int timesReceived(const QByteArray& frameBytes) const;

    // Messages of the client, as "request line, headers, empty line, body".
    void sendBack();
    void sendHeart();
    void sendReline();
    void sendSession(int session, const QByteArray& body);
    void sendRaw(const QByteArray& bytes);

    static QByteArray Message(const QByteArray& request, const QByteArray& body = QByteArray(),
        const QList<QByteArray>& headers = {});

private slots:
    void readFrames();

private:
    QTcpSocket socket_;
    NetFrameReader reader_;
    QList<Received> received_;
    QElapsedTimer clock_;
    Ack ack_;
    bool oneByte_ = false;
};
