#include "netlink/network.h"

#include "detection/detectresult.h"

#include "app/wizardpara.h"
#include "netlink/cnt_thread.h"
#include "platform/clock.h"
#include "platform/commandrunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QThreadPool>
#include <QTimerEvent>

#include <cjson/cJSON.h>
#include <glog/logging.h>

CNT_Net* gpNet = nullptr;

namespace {

const char* const kHeartTimer = "heart_timer";
const QString kClientScript = QStringLiteral("./cnt_net/runNetClient.py");

} // namespace

bool CNT_Net::NetworkingOn()
{
    return gpWPara == nullptr || gpWPara->cnt_net_enable != 0;
}

CNT_Net::CNT_Net(QObject* parent)
    : CNT_Net(CNT_NetOptions(), parent)
{
}

CNT_Net::CNT_Net(const CNT_NetOptions& options, QObject* parent)
    : QTcpServer(parent)
    , options_(options)
    , reader_(options.receiveLimit)
{
    Setup();
}

CNT_Net::~CNT_Net()
{
    CNT_FreeShareMemory();
    cJSON_Delete(memoryInfo);
    memoryInfo = nullptr;
    CNT_StopSender();
    delete sendThread;
    sendThread = nullptr;
    if (clientSocket != nullptr)
        clientSocket->disconnect(this);
    close();
}

void CNT_Net::CNT_StopSender()
{
    if (sendThread != nullptr)
        sendThread->Stop();
}

void CNT_Net::Setup()
{
    curNetCard.cards = getNewNetCardInfo();
    curNetCard.hostName = getNetHostName();
    curNetCard.macs = getNetMac();

    bool enabled = false;
    if (!ReadNetworkSwitch(&enabled)) {
        LOG(INFO) << "ErrorOpen";
        return;
    }
    if (!enabled)
        return;

    QDir().mkpath(QStringLiteral("./cnt_net/data/"));
    QFile::remove(QStringLiteral("./cnt_net/chknettimes"));

    if (!listen(QHostAddress::LocalHost, options_.port)) {
        // Without the server no client can ever connect: the link stays off
        // rather than restarting a client process every minute in vain.
        LOG(ERROR) << "CNT: cannot listen on 127.0.0.1 port " << options_.port << ": "
                   << errorString().toStdString();
        return;
    }
    LOG(INFO) << "CNT: server is alread open...";

    CNT_Thread::Timing timing;
    timing.ackTimeoutMs = options_.ackTimeoutMs;
    timing.writeTimeoutMs = options_.writeTimeoutMs;
    timing.queueLimit = options_.queueLimit;
    sendThread = new CNT_Thread(this, timing);
    sendThread->start();

    lastHeart = Clock::monotonicMs();
    timerNames.insert(startTimer(options_.heartPeriodMs), QString::fromLatin1(kHeartTimer));
    clientAlive = false;
    memoryInfoSent = false;
    otherSettingsChanged = false;

    InitManualStop();
    InitStatistics();

    getWhichSend();
    linkReady = true;
}

bool CNT_Net::ReadNetworkSwitch(bool* enabled)
{
    const QString file = QStringLiteral("PARAM.db");
    // Opening a missing file would create it empty: the start-up's repair
    // puts the default copy in place instead.
    if (!QFileInfo(file).isFile()) {
        LOG(WARNING) << "CNT: there is no PARAM.db: networking stays off";
        return false;
    }
    const QString name = QStringLiteral("isopen");
    bool read = false;
    {
        // Opened for writing, as the program opens it: the first read rolls
        // back a journal that a power cut left beside the file. Opened
        // read-only, SQLite refuses to read such a file at all.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open()) {
            LOG(ERROR) << "CNT: PARAM.db does not open: " << db.lastError().text().toStdString();
        } else {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            if (!query.exec(QStringLiteral("select value from sysparam where name='CntNet'"))) {
                LOG(ERROR) << "CNT: the networking switch cannot be read from PARAM.db: "
                           << query.lastError().text().toStdString();
            } else {
                read = true;
                if (query.next()) {
                    const QString first
                        = query.value(0).toString().simplified().section(QLatin1Char(' '), 0, 0);
                    *enabled = first.toInt() != 0;
                } else {
                    LOG(INFO) << "CNT: PARAM.db holds no networking switch: networking stays off";
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return read;
}

// --- Client connection ---

void CNT_Net::incomingConnection(qintptr socketDescriptor)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        LOG(WARNING) << "CNT: new connection could not be taken over";
        delete socket;
        return;
    }
    if (clientSocket != nullptr) {
        LOG(INFO) << "CNT: earlier connection replaced";
        QTcpSocket* old = clientSocket;
        clientSocket = nullptr;
        DropClient(old);
    }

    lastHeart = Clock::monotonicMs();
    LOG(INFO) << "CNT: new connected";

    clientSocket = socket;
    reader_.clear();
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::disconnected, this, &CNT_Net::SlotDisConnetced);
    connect(socket, &QTcpSocket::readyRead, this, &CNT_Net::SlotReadyRead);

    memoryInfoSent = false;
    if (sendThread != nullptr)
        connectionCount = sendThread->SetConnected(true);
    SetClientAlive(true);

    if (gpWPara != nullptr && gpWPara->video_share_mode != 0)
        CNT_SendMemoryInfo();
    StartSend();
}

void CNT_Net::DropClient(QTcpSocket* socket)
{
    // Its late signals must not reach the link any more.
    socket->disconnect(this);
    socket->close();
    socket->deleteLater();
}

void CNT_Net::SlotDisConnetced()
{
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    if (socket == nullptr || socket != clientSocket)
        return; // a connection that was replaced already
    LOG(INFO) << "CNT: has disconnect";
    clientSocket = nullptr;
    socket->disconnect(this);
    socket->deleteLater();
    reader_.clear();
    if (sendThread != nullptr)
        connectionCount = sendThread->SetConnected(false);
    memoryInfoSent = false;
    SetClientAlive(false);
    VideoClientGone();
}

void CNT_Net::SetClientAlive(bool alive)
{
    clientAlive = alive;
    // Either way the sender looks again: it sends, or stops waiting for an
    // acknowledgement that will not come.
    if (sendThread != nullptr)
        sendThread->Wake();
}

// --- Watchdog and client process ---

void CNT_Net::timerEvent(QTimerEvent* event)
{
    const QString name = timerNames.value(event->timerId());
    if (name == QLatin1String(kHeartTimer))
        HeartCheck();
    else if (name == QLatin1String("send_timer"))
        SendVideoFrames();
}

void CNT_Net::HeartCheck()
{
    const qint64 now = Clock::monotonicMs();
    if (now - lastHeart <= options_.heartLimitMs) {
        lastHeart = now;
        // Alive only while there is a connection to be alive on.
        SetClientAlive(clientSocket != nullptr);
        return;
    }
    SetClientAlive(false);
    if (NetworkingOn() && linkReady) {
        LOG(INFO) << "(hearttimes timeout) 'NetClinet' will restart...";
        CNT_ReStart();
    }
    lastHeart = now;
}

void CNT_Net::CNT_ReStart()
{
    if (!QFile::exists(kClientScript))
        return;
    const qint64 now = Clock::monotonicMs();
    if (restartedOnce && now - lastRestartMs < options_.restartMinGapMs) {
        LOG(INFO) << "CNT: client started " << (now - lastRestartMs) << " ms ago, no restart yet";
        return;
    }
    restartedOnce = true;
    lastRestartMs = now;

    // One client process at a time: an earlier one (also of an earlier run
    // of the monitor) is ended before the new one starts. Ending it may take
    // up to 5 s, so a worker does both; the GUI thread, which runs the
    // detection cycle, does not wait, and hears of a failure by a queued call.
    const QString folder = QDir::currentPath();
    QThreadPool::globalInstance()->start([folder] {
        CommandRunner& runner = CommandRunner::instance();
        runner.run(
            QStringLiteral("pkill"), { QStringLiteral("-f"), QStringLiteral("cnt_net/runNetClient.py") }, 5000);
        if (runner.startDetached(QStringLiteral("python3"), { kClientScript }, folder))
            return;
        if (QCoreApplication* app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                app, [] { LOG(WARNING) << "CNT: the network client could not be started"; }, Qt::QueuedConnection);
        }
    });
}

void CNT_Net::getWhichSend()
{
    whichSend.clear();
    for (int kind = 0; kind < kSendTypeCount; ++kind)
        whichSend.insert(kind, true);

    QFile file(QStringLiteral("./cnt_net/whichsend.config"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray text = file.readAll();
    cJSON* root = cJSON_ParseWithLength(text.constData(), size_t(text.size()));
    if (root == nullptr) {
        LOG(WARNING) << "CNT: whichsend.config is not JSON, every kind is sent";
        return;
    }
    for (int kind = 0; kind < kSendTypeCount; ++kind) {
        // The library's lookup ignores case, as the names are numbers anyway.
        const cJSON* item = cJSON_GetObjectItem(root, QByteArray::number(kind).constData());
        if (item != nullptr)
            whichSend[kind] = !cJSON_IsFalse(item);
    }
    cJSON_Delete(root);
}

void CNT_Net::CNT_SendStatistics_Once(QList<param_roi> const& results, bool flag, int method)
{
    QList<CNT_RoiResult> list;
    list.reserve(results.size());
    for (const param_roi& r : results)
        list.append(CNT_RoiResult { r.camera, r.detection, r.roi, r.algorithm, r.value, r.lower, r.upper, r.ok });
    CNT_SendRoiResults(list, flag, method);
}
