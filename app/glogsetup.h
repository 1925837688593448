#pragma once
// The technical log: glog writing into "./cnt_net/cnt_log_app/" a few start-up
// and link events and, after a crash, glog's failure report.

#include <QObject>
#include <cstddef>
#include <string>

class GLog {
public:
    // dir: the log folder, created by the caller; argv: the process arguments
    // (glog names its files after the first); parent: not used.
    GLog(std::string const& dir, char** argv, QObject* parent);
    ~GLog();

    GLog(const GLog&) = delete;
    GLog& operator=(const GLog&) = delete;

    // Most files the technical-log folder keeps at start-up, before this run's.
    static constexpr int kKeptFiles = 49;

    // Removes the oldest regular files of dir until fewer than kKeptFiles + 1 remain.
    static void PruneFolder(const QString& dir);
};

// glog's failure writer: appends the failure report to the technical-log
// folder. Runs inside a signal handler, so it uses only async-signal-safe calls.
void SignalHandle(const char* data, size_t size);
