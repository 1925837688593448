#include "inspection/ioevents.h"

#include <QDebug>

namespace {
std::function<void(const QString&)> gRecordSink;
std::function<void(int)> gScreenOffSink;
} // namespace

void IOInsertRecord(const QString& remark)
{
    if (gRecordSink) {
        gRecordSink(remark);
        return;
    }
    // Until the operation log is part of this build the event goes to the
    // debug log.
    qInfo().noquote() << "operation log:" << remark;
}

void IOSetScreenOff(int off)
{
    if (gScreenOffSink)
        gScreenOffSink(off);
}

void IOSetRecordSink(std::function<void(const QString&)> sink)
{
    gRecordSink = std::move(sink);
}

void IOSetScreenOffSink(std::function<void(int)> sink)
{
    gScreenOffSink = std::move(sink);
}
