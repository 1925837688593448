#include "support/linkrecorder.h"

#include "app/linkcalls.h"

LinkRecorder::LinkRecorder()
{
    LinkCalls calls;
    calls.ready = [this] { return ready; };
    calls.clientAlive = [this] { return clientAlive; };
    calls.sendRecord = [this](const QDateTime& time, const QString& level, const QString& remark) {
        QMutexLocker lock(&mutex_);
        records_ << time.toString(QStringLiteral("hh.mm.ss")) + QLatin1Char('|') + level
                        + QLatin1Char('|') + remark;
    };
    calls.sendParam = [this] {
        QMutexLocker lock(&mutex_);
        ++paramReports_;
    };
    FoundationLink() = calls;
}

LinkRecorder::~LinkRecorder()
{
    ResetFoundationLink();
}

QStringList LinkRecorder::records() const
{
    QMutexLocker lock(&mutex_);
    return records_;
}

int LinkRecorder::paramReports() const
{
    QMutexLocker lock(&mutex_);
    return paramReports_;
}
