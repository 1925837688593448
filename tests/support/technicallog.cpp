#include "support/technicallog.h"

TechnicalLogLines::TechnicalLogLines(google::LogSeverity least)
    : least_(least)
{
    google::AddLogSink(this);
}

TechnicalLogLines::~TechnicalLogLines()
{
    google::RemoveLogSink(this);
}

void TechnicalLogLines::send(google::LogSeverity severity, const char*, const char*, int,
    const google::LogMessageTime&, const char* message, size_t message_len)
{
    QMutexLocker lock(&mutex_);
    if (severity >= least_)
        lines_ << QString::fromUtf8(message, int(message_len));
}

QStringList TechnicalLogLines::all()
{
    QMutexLocker lock(&mutex_);
    return lines_;
}
