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

#include "netlink/cnt_path_manualstop.h"
#include "netlink/cnt_path_statistics.h"
#include "netlink/linksources.h"
#include "netlink/messagereader.h"
#include "netlink/netcard.h"
#include "netlink/videoshare.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct cJSON;
struct param_roi;

// One ROI result of a detection cycle as the detection-result report reads
// it: the eight values of a param_roi record, in their order.
struct CNT_RoiResult {
    int32_t camera = 0;
    int32_t detection = 0;
    int32_t roi = 0;
    int32_t algorithm = 0;
    int32_t value = 0; // the value the verdict compared
    int32_t lower = 0;
    int32_t upper = 0;
    int32_t ok = 0; // the camera's OK flag after this ROI
};
class CNT_Thread;
class CNT_Thread_CopyVideo;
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

// The path the keys of the video segments and semaphores are made from:
// MONITOR_VIDEO_KEY_PATH when it is set (so that monitors and tests on one
// machine keep apart), else "/tmp".
QString CNT_VideoKeyPath();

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
    QString videoKeyPath = CNT_VideoKeyPath();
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

    void CNT_ReStart();

    // --- Video sharing ---
    // Live pictures reach the client through shared memory (videoshare.h),
    // written every 50 ms while the client is alive and has been told where
    // they are in the memory report of its connection.

    // Registers a picture source: a camera slot with the camera view's
    // display image (32-bit pixels, width x 4 bytes a row), or the screen as
    // slot 0 with no picture. Makes its segment and semaphore and adds it to
    // the memory report.
    void CNT_AddUseMemory(int cameraid, int width, int height, void* picture);
    // After the main window exists: registers the screen in share mode 1 and
    // starts the 50 ms picture timer when anything is registered.
    void CNT_FirstInit();
    // Hands one picture of a slot to the video copier (pixels, or the
    // registered picture when null). Does nothing before the memory report
    // of the current connection.
    void CNT_UpdateMemory(int cameraid, void* pixels);
    // Queues the memory report (kind 9), at most once per connection.
    void CNT_SendMemoryInfo();
    // Detaches and removes every segment and semaphore.
    void CNT_FreeShareMemory();
    // The end of the process: stops the sender thread and waits for it;
    // frames not sent yet are not sent.
    void CNT_StopSender();
    // The picture timer's tick: stamps and hands over the camera pictures,
    // or grabs and hands over the screen.
    void SendVideoFrames();
    const QMap<int, VideoShareInfo>& VideoSlots() const { return videoSlots; }
    // Pictures of a slot written into its segment, and dropped because the
    // client held the semaphore.
    quint64 VideoFramesWritten(int slot) const;
    quint64 VideoFramesSkipped(int slot) const;
    // Waits until the pictures handed over are written or dropped.
    bool WaitVideoIdle(int timeoutMs);

    // --- Reports ---
    // Each does nothing when its kind is switched off in whichsend.config;
    // the callers check that networking is on, the link ready and, for most
    // kinds, the client alive. Any thread may call them.

    // Kind 1, one operation-log line: level is the access-level text.
    void CNT_SendRecord(QDateTime const& time, QString const& level, QString const& remark);
    // Kind 2, the live parameter block with the cameras' settings and counters.
    void CNT_SendParam();
    // Kind 5, a saved result picture; kind 6, a saved template or mask picture.
    void CNT_SendAlarmPic(QString const& path);
    void CNT_SendTempPic(QString const& path);
    // Kind 7: recomputes the link statistics, writes their file and sends
    // them; picture is the saved picture's path from the program folder
    // ("./...") or "null".
    void CNT_SendStatistics(QString const& picture);
    // Kind 8, the ROIs of one detection of a camera's working store.
    void CNT_SendROIParam(int camera, int detection);
    // Kind 10: after the operator stopped or restarted detection.
    void CNT_SendManualStop();
    // Kind 11, templates deleted on the ROI panel.
    void CNT_SendDelTempPic(int camera, int detect, QString const& templateName);
    // Kinds 12 and 13: a reminder added or deleted.
    void CNT_SendAddRemind(CNT_Path_Remind& remind);
    void CNT_SendDelRemind(qint64 utc);
    // Kinds 14 and 17: asks the client for the product and reminder lists.
    void CNT_SendGetProduct();
    void CNT_SendGetRemindList();
    // Kind 15, start (isng 1) or stop (0) recording an NG video.
    void CNT_SendSaveNgVideo(int camera, int isng);
    // Kind 16, the alarm message for the technician.
    void CNT_SendTelInfo(int slot, int count);
    // Kind 18, the result of one detection with its ROI values; result is
    // sent as 1 when flag is true. method is the detection's trigger.
    void CNT_SendStatistics_Once(QList<param_roi> const& results, bool flag, int method);
    void CNT_SendRoiResults(QList<CNT_RoiResult> const& results, bool flag, int method);
    // Kind 19, the run state.
    void CNT_SendRunState();
    // Kind 20, the alarm was released.
    void CNT_SendCancle();

    // --- Link statistics and the manual-stop record ---

    // Counts one NG verdict of a ROI (camera, detection 0..7, ROI 0..49).
    void ChkandAddStaticticsItem(int camera, int detection, int roi);
    // Adds one alarm duration.
    void CNT_AddNgTimes(int ms);
    // Keeps the newest 100 alarm durations and returns their mean (0 for none).
    int CNT_AddCycle(int unused = 0);
    // Restart the statistics from now, with the file's record when there is
    // one, and reload the manual-stop record (defaults without a file).
    void InitStatistics();
    void InitManualStop();
    // The operator's reset of the statistics kept for the network: both
    // record files go, and the statistics and the manual-stop record start
    // anew. A report computed before the reset is no longer written.
    void CNT_ResetStatisticsRecords();
    // Copies for readers on any thread.
    CNT_Path_Statistics Statistics() const;
    CNT_Path_ManualStop ManualStop() const;
    std::vector<int> AlarmTimes() const;
    // The utc of the last detection-result report, sent again with kind 20.
    qint64 BindUtc() const { return bindUtc; }

    // Where the reports read the main window's and the cameras' state.
    CNT_LinkSources sources;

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
    // Reads the switch ("CntNet") from PARAM.db into enabled (left as it is
    // when there is no row). False, with the cause logged, when the file is
    // missing or cannot be read.
    bool ReadNetworkSwitch(bool* enabled);
    void WriteFrameNow(quint64 connection, quint64 frame, const QByteArray& bytes);
    void DropClient(QTcpSocket* socket);
    void SetClientAlive(bool alive);
    // The client went away: the semaphores are set free for the next one.
    void VideoClientGone();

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

    // Video sharing: the slots by number, the registered camera pictures,
    // the memory report's document, whether anything is registered and
    // whether the screen is.
    QMap<int, VideoShareInfo> videoSlots;
    QMap<int, void*> videoPictures;
    cJSON* memoryInfo = nullptr;
    bool videoPresent = false;
    bool videoScreen = false;
    CNT_Thread_CopyVideo* copyVideo = nullptr;

    int RunStateNow() const;
    int CameraCount() const;
    // 1 stopped, 0 detecting, 2 otherwise.
    int StateNumber() const;
    // Writes a record file unless a newer text of it was written already.
    void WriteStatisticsFile(const QByteArray& bytes, quint64 generation);

    // The statistics, the alarm durations and the manual-stop record, shared
    // by the GUI and the result-image threads.
    mutable QMutex statisticsMutex;
    CNT_Path_Statistics statistics;
    CNT_Path_ManualStop manualStop;
    std::vector<int> alarmTimes;
    quint64 statisticsGeneration = 0;
    // Orders the writes of the statistics file; only writers take it.
    QMutex statisticsFileMutex;
    quint64 statisticsWritten = 0;
    std::atomic<qint64> bindUtc { 0 };
};

// The one link of the process, created by main before the main window.
extern CNT_Net* gpNet;
