#pragma once
// The data-network link: a local TCP server for the network client process,
// which relays events, statistics, pictures and video to the plant's servers.
// Outgoing messages are framed and queued for a sender thread of the link.
//
// The link listens on 127.0.0.1 only when networking was switched on in
// PARAM.db at start-up. It keeps one client connection (a new one replaces
// the old), watches the client's heartbeat and restarts a silent client
// process, and sends each kind of message only when whichsend.config leaves
// it switched on.

#include "netlink/messagereader.h"
#include "netlink/netcard.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <atomic>
#include <string>

struct cJSON;
struct param_roi;
class CNT_Thread;
class QTcpSocket;

// The kind of a message, the first number of every frame head.
enum SendType : int {
    SendKind0 = 0,
    SendRecord = 1,
    SendParam = 2,
    SendKind3 = 3,
    SendKind4 = 4,
    SendAlarmPic = 5,
    SendTempPic = 6,
    SendStatistics = 7,
    SendROIParam = 8,
    SendMemoryInfo = 9,
    SendManualStop = 10,
    SendDelTempPic = 11,
    SendAddRemind = 12,
    SendDelRemind = 13,
    SendGetProduct = 14,
    SendSaveNgVideo = 15,
    SendTelInfo = 16,
    SendGetRemindList = 17,
    SendStatisticsOnce = 18,
    SendRunState = 19,
    SendCancle = 20,
};
constexpr int kSendTypeCount = 21;

// What the program always uses; tests choose their own port and short times.
struct CNT_NetOptions {
    quint16 port = 8890; // 0: any free port (see serverPort())
    int heartPeriodMs = 60000; // watchdog tick
    int heartLimitMs = 59000; // longest silence a tick accepts
    int ackTimeoutMs = 5000; // wait for "/back/" after each send
    int writeTimeoutMs = 5000; // wait for the frame to reach the socket
    int queueLimit = 2000; // frames kept while the client is away
    int restartMinGapMs = 10000; // shortest time between two client starts
    int receiveLimit = CNT_MessageReader::kDefaultLimit;
};

class CNT_Net : public QTcpServer {
    Q_OBJECT
public:
    explicit CNT_Net(QObject* parent = nullptr);
    explicit CNT_Net(const CNT_NetOptions& options, QObject* parent = nullptr);
    ~CNT_Net() override;

    // Set once the server listens; never cleared.
    bool isReady() const { return linkReady; }
    // Set while the network client process is connected and alive.
    bool isClientConnected() const { return clientAlive; }

    void CNT_FirstInit();
    void CNT_ReStart();
    void CNT_SendMemoryInfo();
    void CNT_AddUseMemory(int camera, int width, int height, void* frame);

    void CNT_SendRecord(QDateTime const& time, QString const& level, QString const& remark);
    void CNT_SendParam();
    void CNT_SendAlarmPic(QString const& path);
    void CNT_SendStatistics(QString const& picture);
    void CNT_SendROIParam(int camera, int detection);
    void CNT_SendManualStop();
    void CNT_SendSaveNgVideo(int camera, int isng);
    void CNT_SendTelInfo(int slot, int count);
    void CNT_SendStatistics_Once(QList<param_roi> const& results, bool ng, int method);
    void CNT_SendCancle();
    void ChkandAddStaticticsItem(int camera, int detection, int roi);
    void CNT_AddNgTimes(int ms);

    // --- Framing and the send queue ---

    // The frame of one message: the head "%1:%2:..!" (kind, body length in
    // UTF-8 bytes) directly followed by the body in UTF-8.
    static QByteArray MakeFrame(int kind, const QString& body);
    // Whether messages of this kind may be sent (whichsend.config).
    bool IsSendOn(int kind) const;
    // The common tail of every report: frames the body and queues it when the
    // kind is switched on. Safe on any thread; never waits for the network.
    void QueueFrame(int kind, const QString& body);
    // Lets the sender go on with the queue (after a new connection).
    void StartSend();
    // The client acknowledged the frame in flight.
    void Acknowledge();
    // Wakes the sender; no component needs it.
    void goThrough();
    int QueueSize() const;
    QList<QByteArray> QueuedFrames() const;
    int SendTries() const;
    // Frames dropped from a full queue, and frames given up unacknowledged.
    int DroppedFrames() const;
    int GivenUpFrames() const;

    // --- JSON bodies ---

    // Items added to a JSON object under name; texts are UTF-8.
    static void ccJSON_AddItemToObject(cJSON* object, const char* name, const char* value);
    static void ccJSON_AddItemToObject(cJSON* object, const char* name, const qint64& value);
    static void ccJSON_AddItemToObject(cJSON* object, const char* name, const QString& value);
    static void ccJSON_AddItemToObject(cJSON* object, const char* name, const std::string& value);
    // The object as cJSON's formatted printer writes it.
    static QString PrintJson(const cJSON* object);

    // --- Client process and watchdog ---

    // The watchdog tick, run by the heart timer every period: a client that
    // showed no life since the last tick is restarted.
    void HeartCheck();
    // Monotonic time (Clock::monotonicMs) of the client's last sign of life.
    qint64 LastHeartMs() const { return lastHeart; }
    // Fills whichSend from "./cnt_net/whichsend.config".
    void getWhichSend();

    // --- Incoming messages ---

    // Acts on one complete message of the client.
    void ParsingBackBuf(const QString& text);

    // --- Network cards ---

    QMap<QString, QStringList> getNewNetCardInfo();
    QMap<QString, QString> getNetMac();
    QString getNetHostName();
    QMap<QString, QString> getNetCardInfo();
    // The monitor's name in every report: the current record's host name.
    QString DeviceId() const { return curNetCard.hostName; }

    // The card record in force, and the copy the settings' network page edits.
    NetCard curNetCard;
    NetCard editNetCard;

    // Raised by the other-network-settings dialog when the server settings
    // changed; the settings confirmation restarts the client and clears it.
    bool otherSettingsChanged = false;

    // Called by the sender thread: write a frame on the socket's own thread.
    void PostFrameWrite(quint64 connection, quint64 frame, const QByteArray& bytes);

signals:
    // Answers of the client to the product-list and reminder-list requests.
    void productListArrived(const QString& body);
    void remindListArrived(const QString& body);

protected:
    void timerEvent(QTimerEvent* event) override;
    void incomingConnection(qintptr socketDescriptor) override;

private slots:
    void SlotDisConnetced();
    void SlotReadyRead();

private:
    // Networking as the live parameters have it. Before they are loaded the
    // link follows PARAM.db, which is what made it listen.
    static bool NetworkingOn();
    void Setup();
    bool ReadNetworkSwitch(bool* enabled);
    void WriteFrameNow(quint64 connection, quint64 frame, const QByteArray& bytes);
    void DropClient(QTcpSocket* socket);
    void SetClientAlive(bool alive);

    const CNT_NetOptions options_;

    std::atomic<bool> linkReady { false };
    std::atomic<bool> clientAlive { false };
    bool memoryInfoSent = false;
    qint64 lastHeart = 0;
    QMap<int, QString> timerNames;
    QTcpSocket* clientSocket = nullptr;
    quint64 connectionCount = 0; // the sender's number of the current connection
    CNT_MessageReader reader_;
    CNT_Thread* sendThread = nullptr;
    QMap<int, bool> whichSend;
    qint64 lastRestartMs = 0;
    bool restartedOnce = false;
};

// The one link of the process, created by main before the main window.
extern CNT_Net* gpNet;
