#pragma once
// Stands in for the data-network link in the foundation's calls to it: says
// whether the link is ready and its client alive, and records what was sent.
// Restores the real link on destruction.

#include <QDateTime>
#include <QMutex>
#include <QStringList>

class LinkRecorder {
public:
    LinkRecorder();
    ~LinkRecorder();
    LinkRecorder(const LinkRecorder&) = delete;
    LinkRecorder& operator=(const LinkRecorder&) = delete;

    bool ready = false;
    bool clientAlive = false;

    // One entry per record message: "hh.mm.ss|level|remark" (time of day of
    // the date and time passed).
    QStringList records() const;
    int paramReports() const;

private:
    mutable QMutex mutex_;
    QStringList records_;
    int paramReports_ = 0;
};
