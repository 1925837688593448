#include "netlink/network.h"

CNT_Net* gpNet = nullptr;

// The link stays idle (never ready) until its server is written; every send
// operation is then a no-op, as with networking switched off.
CNT_Net::CNT_Net(QObject* parent) : QObject(parent) {}

void CNT_Net::CNT_FirstInit() {}
void CNT_Net::CNT_ReStart() {}
void CNT_Net::CNT_SendMemoryInfo() {}
void CNT_Net::CNT_AddUseMemory(int, int, int, void*) {}
void CNT_Net::CNT_SendRecord(QDateTime const&, QString const&, QString const&) {}
void CNT_Net::CNT_SendParam() {}
void CNT_Net::CNT_SendAlarmPic(QString const&) {}
void CNT_Net::CNT_SendStatistics(QString const&) {}
void CNT_Net::CNT_SendROIParam(int, int) {}
void CNT_Net::CNT_SendManualStop() {}
void CNT_Net::CNT_SendSaveNgVideo(int, int) {}
void CNT_Net::CNT_SendTelInfo(int, int) {}
void CNT_Net::CNT_SendStatistics_Once(QList<param_roi> const&, bool, int) {}
void CNT_Net::CNT_SendCancle() {}
void CNT_Net::ChkandAddStaticticsItem(int, int, int) {}
void CNT_Net::CNT_AddNgTimes(int) {}
