#pragma once
// Collects the lines the technical log (glog) writes at or above a severity
// while the collector lives; messages of any thread are taken.

#include <QMutex>
#include <QStringList>

#include <glog/logging.h>

class TechnicalLogLines : public google::LogSink {
public:
    explicit TechnicalLogLines(google::LogSeverity least = google::GLOG_WARNING);
    ~TechnicalLogLines() override;
    using google::LogSink::send;
    void send(google::LogSeverity severity, const char* full_filename, const char* base_filename, int line,
        const google::LogMessageTime& time, const char* message, size_t message_len) override;
    QStringList all();

private:
    const google::LogSeverity least_;
    QMutex mutex_;
    QStringList lines_;
};
