// A stand-in for the network client process, so that a person can watch the
// monitor's link on a machine without the plant's client.
//
// It connects to the monitor on 127.0.0.1 (port 8890 unless told otherwise),
// prints every frame it gets, acknowledges it with "/back/" (or not, or only
// its repeat, on request), sends "/heart/" at a fixed interval and connects
// again whenever the link drops. Lines typed on standard input send messages
// by hand:
//   h            heartbeat            b   acknowledgement
//   r            restart request      q   quit
//   p <text>     product-list answer (session 14) with <text> as body
//   m <text>     reminder-list answer (session 17) with <text> as body

#include "tools/netclient/framereader.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

QTextStream& Out()
{
    static QTextStream out(stdout);
    return out;
}

void Print(const QString& line)
{
    Out() << QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz")) << "  " << line
          << Qt::endl;
}

QByteArray Message(
    const QByteArray& request, const QByteArray& body = QByteArray(), const QByteArray& header = QByteArray())
{
    QByteArray message = request + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!header.isEmpty())
        message += header + "\r\n";
    if (!body.isEmpty())
        message += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return message + "\r\n" + body;
}

enum class AckMode { Always, Never, RepeatsOnly };

class FakeClient : public QObject {
public:
    FakeClient(quint16 port, AckMode ack, int heartSeconds)
        : port_(port)
        , ack_(ack)
    {
        connect(&socket_, &QTcpSocket::connected, this, [this]() {
            Print(QStringLiteral("connected to 127.0.0.1:%1").arg(port_));
            reader_.clear();
            lastFrame_.clear();
        });
        connect(&socket_, &QTcpSocket::disconnected, this, [this]() {
            Print(QStringLiteral("disconnected"));
            reconnect_.start();
        });
        connect(&socket_, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
            if (socket_.state() != QAbstractSocket::ConnectedState)
                reconnect_.start();
        });
        connect(&socket_, &QTcpSocket::readyRead, this, [this]() { readFrames(); });

        reconnect_.setSingleShot(true);
        reconnect_.setInterval(2000);
        connect(&reconnect_, &QTimer::timeout, this, [this]() { connectNow(); });

        if (heartSeconds > 0) {
            heart_.setInterval(heartSeconds * 1000);
            connect(&heart_, &QTimer::timeout, this, [this]() { send("heartbeat", Message("GET /heart/")); });
            heart_.start();
        }
    }

    void connectNow()
    {
        if (socket_.state() == QAbstractSocket::UnconnectedState)
            socket_.connectToHost(QHostAddress::LocalHost, port_);
    }

    void command(const QString& line)
    {
        const QString word = line.section(QLatin1Char(' '), 0, 0);
        const QByteArray rest = line.section(QLatin1Char(' '), 1).toUtf8();
        if (word == QLatin1String("h"))
            send("heartbeat", Message("GET /heart/"));
        else if (word == QLatin1String("b"))
            send("acknowledgement", Message("GET /back/"));
        else if (word == QLatin1String("r"))
            send("restart request", Message("GET /reline/"));
        else if (word == QLatin1String("p"))
            send("product list", Message("POST /answer/", rest, "SessionId: 14"));
        else if (word == QLatin1String("m"))
            send("reminder list", Message("POST /answer/", rest, "SessionId: 17"));
        else if (word == QLatin1String("q"))
            QCoreApplication::quit();
        else if (!word.isEmpty())
            Print(QStringLiteral("commands: h, b, r, p <text>, m <text>, q"));
    }

private:
    void send(const char* what, const QByteArray& message)
    {
        if (socket_.state() != QAbstractSocket::ConnectedState) {
            Print(QStringLiteral("not connected, no %1").arg(QLatin1String(what)));
            return;
        }
        socket_.write(message);
        socket_.flush();
        Print(QStringLiteral("sent %1").arg(QLatin1String(what)));
    }

    void readFrames()
    {
        for (const NetFrame& frame : reader_.append(socket_.readAll())) {
            const bool repeat = frame.bytes == lastFrame_;
            lastFrame_ = frame.bytes;
            Print(QStringLiteral("kind %1, %2 bytes%3:\n%4")
                      .arg(frame.kind)
                      .arg(frame.body.size())
                      .arg(repeat ? QStringLiteral(" (repeat)") : QString())
                      .arg(frame.text()));
            if (ack_ == AckMode::Always || (ack_ == AckMode::RepeatsOnly && repeat))
                send("acknowledgement", Message("GET /back/"));
        }
        if (reader_.malformedBytes() > malformedSeen_) {
            Print(QStringLiteral("%1 bytes without a frame head skipped")
                      .arg(reader_.malformedBytes() - malformedSeen_));
            malformedSeen_ = reader_.malformedBytes();
        }
    }

    QTcpSocket socket_;
    NetFrameReader reader_;
    QByteArray lastFrame_;
    qsizetype malformedSeen_ = 0;
    QTimer reconnect_;
    QTimer heart_;
    quint16 port_;
    AckMode ack_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fakenetclient"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Stands in for the network client process of the mould monitor."));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port of the monitor's link."),
        QStringLiteral("port"), QStringLiteral("8890"));
    QCommandLineOption noAckOption(QStringLiteral("no-ack"), QStringLiteral("Never acknowledge a frame."));
    QCommandLineOption repeatsOption(QStringLiteral("ack-repeats"),
        QStringLiteral("Acknowledge a frame only when it comes the second time."));
    QCommandLineOption heartOption(QStringLiteral("heart"),
        QStringLiteral("Seconds between heartbeats; 0 sends none."), QStringLiteral("seconds"),
        QStringLiteral("50"));
    parser.addOptions({ portOption, noAckOption, repeatsOption, heartOption });
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    bool heartOk = false;
    const int heart = parser.value(heartOption).toInt(&heartOk);
    if (!portOk || port == 0 || port > 65535 || !heartOk || heart < 0) {
        std::fprintf(stderr, "fakenetclient: bad --port or --heart\n");
        return 2;
    }
    AckMode ack = AckMode::Always;
    if (parser.isSet(noAckOption))
        ack = AckMode::Never;
    else if (parser.isSet(repeatsOption))
        ack = AckMode::RepeatsOnly;

    FakeClient client(quint16(port), ack, heart);
    client.connectNow();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QTextStream in(stdin);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&]() {
        QString line;
        if (!in.readLineInto(&line)) {
            input.setEnabled(false); // end of input: keep running on the timers
            return;
        }
        client.command(line.trimmed());
    });
    return app.exec();
}
