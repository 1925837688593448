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
// The monitor's requests for the product list (kind 14) and the reminder
// list (kind 17) are answered with a few sample products and reminders, as
// the plant's client answers them: a "SessionId" header and a JSON body
// without a length.

#include "tools/netclient/framereader.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/sem.h>
#include <sys/shm.h>
#include <unistd.h>
#include <vector>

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

// An answer to a request of the monitor, as the plant's client writes it.
QByteArray SessionAnswer(int session, const QByteArray& body)
{
    return "POST /answer/ HTTP/1.1\r\nHost: 127.0.0.1\r\nSessionId: " + QByteArray::number(session) + "\r\n\r\n"
        + body;
}

QByteArray SampleProducts()
{
    QJsonArray list;
    for (const char* name : { "Cap 28 mm", "瓶盖 PCO-1881", "Housing B-12", "蓋子 38 mm" }) {
        QJsonObject product;
        product.insert(QStringLiteral("product_name"), QString::fromUtf8(name));
        list.append(product);
    }
    QJsonObject root;
    root.insert(QStringLiteral("result"), list);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QByteArray SampleReminders()
{
    struct Sample {
        const char* operatorName;
        qint64 createdAgoMin;
        qint64 notifyInMin;
        int duration;
        const char* name;
    };
    const Sample samples[] = {
        { "Li Wei", 120, 30, 15, "Clean the mould vents" },
        { "王芳", 300, 90, 30, "更换顶针" },
        { "Chen", 45, 240, 60, "Check the cooling water" },
    };
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QJsonArray list;
    for (const Sample& s : samples) {
        QJsonObject reminder;
        reminder.insert(QStringLiteral("operator"), QString::fromUtf8(s.operatorName));
        reminder.insert(QStringLiteral("create_utc"), double(now - s.createdAgoMin * 60000));
        reminder.insert(QStringLiteral("notify_utc"), double(now + s.notifyInMin * 60000));
        reminder.insert(QStringLiteral("duration"), s.duration);
        reminder.insert(QStringLiteral("reminder_name"), QString::fromUtf8(s.name));
        list.append(reminder);
    }
    QJsonObject root;
    root.insert(QStringLiteral("result"), list);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

enum class AckMode { Always, Never, RepeatsOnly };

// One shared picture as the memory report describes it.
struct SharedPicture {
    int shmid = -1;
    int semid = -1;
    int size = 0;
    int width = 0;
    int height = 0;
};

QMap<int, SharedPicture> ParseMemoryInfo(const QByteArray& body)
{
    QMap<int, SharedPicture> pictures;
    const QJsonArray list
        = QJsonDocument::fromJson(body).object().value(QLatin1String("memoryinfo")).toArray();
    for (const QJsonValue& value : list) {
        const QJsonObject o = value.toObject();
        SharedPicture p;
        p.shmid = o.value(QLatin1String("shmid")).toInt(-1);
        p.semid = o.value(QLatin1String("semid")).toInt(-1);
        p.size = o.value(QLatin1String("size")).toInt();
        p.width = o.value(QLatin1String("width")).toInt();
        p.height = o.value(QLatin1String("height")).toInt();
        pictures.insert(o.value(QLatin1String("cameraid")).toInt(-1), p);
    }
    return pictures;
}

QString SystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Copies the picture out of its segment while holding the semaphore (undone
// by the system should this process end meanwhile) and converts it to BGR.
bool ReadPicture(const SharedPicture& p, cv::Mat* bgr, QString* error)
{
    if (p.shmid == -1 || p.semid == -1 || p.width < 2 || p.height < 2
        || p.size != p.width * p.height * 3 / 2) {
        *error = QStringLiteral("the monitor shares no picture there");
        return false;
    }
    void* segment = shmat(p.shmid, nullptr, SHM_RDONLY);
    if (segment == reinterpret_cast<void*>(-1)) {
        *error = QStringLiteral("shared memory %1 cannot be attached: %2").arg(p.shmid).arg(SystemError());
        return false;
    }
    std::vector<unsigned char> copy(size_t(p.size));
    sembuf take { 0, -1, SEM_UNDO };
    timespec wait { 1, 0 };
    const bool taken = semtimedop(p.semid, &take, 1, &wait) == 0;
    if (taken) {
        std::memcpy(copy.data(), segment, copy.size());
        sembuf give { 0, 1, SEM_UNDO };
        semop(p.semid, &give, 1);
    } else {
        *error = QStringLiteral("semaphore %1 not free: %2").arg(p.semid).arg(SystemError());
    }
    shmdt(segment);
    if (!taken)
        return false;
    const cv::Mat i420(p.height * 3 / 2, p.width, CV_8UC1, copy.data());
    cv::cvtColor(i420, *bgr, cv::COLOR_YUV2BGR_I420);
    return true;
}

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
        else if (word == QLatin1String("v"))
            savePicture(line.section(QLatin1Char(' '), 1, 1), line.section(QLatin1Char(' '), 2));
        else if (word == QLatin1String("q"))
            QCoreApplication::quit();
        else if (!word.isEmpty())
            Print(QStringLiteral("commands: h, b, r, p <text>, m <text>, v <camera> <file>, q"));
    }

private:
    void savePicture(const QString& camera, const QString& file)
    {
        bool ok = false;
        const int n = camera.toInt(&ok);
        if (!ok || file.isEmpty()) {
            Print(QStringLiteral("usage: v <camera> <file>"));
            return;
        }
        if (!pictures_.contains(n)) {
            Print(QStringLiteral("no shared picture of camera %1").arg(n));
            return;
        }
        cv::Mat bgr;
        QString error;
        if (!ReadPicture(pictures_.value(n), &bgr, &error)) {
            Print(QStringLiteral("camera %1: %2").arg(n).arg(error));
            return;
        }
        bool written = false;
        try {
            written = cv::imwrite(QFile::encodeName(file).toStdString(), bgr);
        } catch (const cv::Exception&) {
            written = false;
        }
        if (!written) {
            Print(QStringLiteral("camera %1: the picture cannot be written to %2").arg(n).arg(file));
            return;
        }
        Print(QStringLiteral("saved camera %1 picture (%2 x %3) to %4")
                  .arg(n)
                  .arg(bgr.cols)
                  .arg(bgr.rows)
                  .arg(file));
    }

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
            if (frame.kind == 9)
                pictures_ = ParseMemoryInfo(frame.body);
            if (ack_ == AckMode::Always || (ack_ == AckMode::RepeatsOnly && repeat))
                send("acknowledgement", Message("GET /back/"));
            if (frame.kind == 14)
                send("product list", SessionAnswer(14, SampleProducts()));
            else if (frame.kind == 17)
                send("reminder list", SessionAnswer(17, SampleReminders()));
        }
        if (reader_.malformedBytes() > malformedSeen_) {
            Print(QStringLiteral("%1 bytes without a frame head skipped")
                      .arg(reader_.malformedBytes() - malformedSeen_));
            malformedSeen_ = reader_.malformedBytes();
        }
    }

    QTcpSocket socket_;
    NetFrameReader reader_;
    QMap<int, SharedPicture> pictures_; // by camera, from the last memory report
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

    // Several lines may arrive at once (pasted, or written by a program):
    // each complete line is one command.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray typed;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&]() {
        char bytes[4096];
        const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (n <= 0) {
            input.setEnabled(false); // end of input: keep running on the timers
            return;
        }
        typed.append(bytes, qsizetype(n));
        for (qsizetype end = typed.indexOf('\n'); end >= 0; end = typed.indexOf('\n')) {
            const QString line = QString::fromUtf8(typed.left(end)).trimmed();
            typed.remove(0, end + 1);
            client.command(line);
        }
    });
    return app.exec();
}
