#include "inspection/ioevents.h"

#include "inspection/mojuwizard.h"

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
    if (gpWin)
        gpWin->InsertRecord(remark);
}

void IOSetScreenOff(int off)
{
    if (gScreenOffSink)
        gScreenOffSink(off);
    else if (gpWin)
        gpWin->isLCDOff = off;
}

void IOSetRecordSink(std::function<void(const QString&)> sink)
{
    gRecordSink = std::move(sink);
}

void IOSetScreenOffSink(std::function<void(int)> sink)
{
    gScreenOffSink = std::move(sink);
}
