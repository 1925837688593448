#pragma once
// The data-network link: a local TCP server for the network client process,
// which relays events, statistics, pictures and video to the plant's servers.
// Outgoing messages are framed and queued for a sender thread of the link.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

struct param_roi;

class CNT_Net : public QObject {
    Q_OBJECT
public:
    explicit CNT_Net(QObject* parent = nullptr);

    // Set once the server listens; never cleared.
    bool isReady() const { return ready_; }
    // Set while the network client process is connected.
    bool isClientConnected() const { return clientConnected_; }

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

private:
    bool ready_ = false;
    bool clientConnected_ = false;
};

// The one link of the process, created by main before the main window.
extern CNT_Net* gpNet;
