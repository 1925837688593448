#include "inspection/savefailimagethread.h"

#include "app/counters.h"
#include "app/linkcalls.h"
#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "inspection/mojuwizard.h"
#include "netlink/network.h"
#include "platform/clock.h"
#include "statistics/resstatisticsparam.h"

#include <QDebug>
#include <QFileInfo>
#include <QFile>

namespace {

bool LinkUp()
{
    if (gpWPara == nullptr || gpWPara->cnt_net_enable == 0)
        return false;
    LinkCalls& link = FoundationLink();
    return link.ready && link.ready() && link.clientAlive && link.clientAlive();
}

// The running number a result picture's name begins with; -1 for another name.
qint64 PictureNumber(const QString& fileName)
{
    const int end = fileName.indexOf(QLatin1Char('_'));
    if (end <= 0)
        return -1;
    bool ok = false;
    const qint64 n = fileName.left(end).toLongLong(&ok);
    return ok ? n : -1;
}

} // namespace

QString WriteResultPicture(const QImage& picture, const QDir& folder, int limit, qint64& number)
{
    const QString dirPath = folder.absolutePath();
    // The folder may have been removed since start-up.
    QDir().mkpath(dirPath);

    const QFileInfoList entries = QDir(dirPath).entryInfoList(
        QStringList { QStringLiteral("*.jpg") }, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    qint64 highest = -1;
    for (const QFileInfo& entry : entries)
        highest = qMax(highest, PictureNumber(entry.fileName()));
    // saveImageCount.txt lost or behind: go on after the newest picture, so
    // that the new one is not the first to be pruned.
    if (number <= highest)
        number = highest + 1;

    const int n = entries.size();
    if (n >= limit) {
        const int excess = qMin(n, n - limit + 1);
        for (int i = 0; i < excess; ++i)
            QFile::remove(entries.at(i).absoluteFilePath()); // a failure only leaves one more
    }

    const QString stamp = Clock::now().toString(QStringLiteral("yyyy-MM-dd_hh.mm.ss.zzz"));
    const QString name = QStringLiteral("%1_%2").arg(number, 10, 10, QLatin1Char('0')).arg(stamp);
    ++number;
    const QString path = QStringLiteral("%1/%2.jpg").arg(dirPath, name);

    // Written under a temporary name and renamed: a picture is never seen
    // half-written under its own name. Pictures are not state files, so the
    // disk is not made to sync after each one; that keeps the recorder
    // ahead of eight cameras.
    const QString part = path + QStringLiteral(".part");
    QFile file(part);
    bool written = file.open(QIODevice::WriteOnly) && picture.save(&file, "JPG");
    file.close();
    written = written && file.error() == QFileDevice::NoError && QFile::rename(part, path);
    if (!written) {
        qWarning() << "result images: cannot write" << path << file.errorString();
        QFile::remove(part);
        return QString();
    }
    return path;
}

SaveFialImageThread::SaveFialImageThread()
{
    sendAlarmPic = [](const QString& path) {
        if (gpNet != nullptr)
            gpNet->CNT_SendAlarmPic(path);
    };
    sendStatistics = [](const QString& path) {
        if (gpNet != nullptr)
            gpNet->CNT_SendStatistics(path);
    };
    pause = [](int ms) { QThread::msleep(ms); };
}

SaveFialImageThread::~SaveFialImageThread()
{
    stop();
}

void SaveFialImageThread::stop()
{
    requestInterruption();
    WakeFailImageQueue();
    Join();
}

void SaveFialImageThread::finish()
{
    finishing_ = true;
    WakeFailImageQueue();
    Join();
}

void SaveFialImageThread::Join()
{
    wait();
    // Pairs with the loop's last store: what the loop did happened before
    // whatever follows the join (also for ThreadSanitizer, which does not
    // see inside Qt's wait).
    (void)loopEnded_.load(std::memory_order_acquire);
}

void SaveFialImageThread::run()
{
    while (!isInterruptionRequested()) {
        FailImageJob job;
        if (TakeFailImageJob(job, 100))
            SaveJob(job);
        else if (finishing_)
            break;
    }
    loopEnded_.store(true, std::memory_order_release);
}

void SaveFialImageThread::SaveJob(const FailImageJob& job)
{
    ZuZeWizard* win = gpWin;
    if (win == nullptr || job.camera < 0 || job.camera >= kFailCameras || job.detection < 0
        || job.detection >= kFailDetections || (!job.wantNg && !job.wantOk))
        return;
    const int c = job.camera;
    const int d = job.detection;

    // One judgement, one result: an NG picture makes it NG, also when an OK
    // picture of its successful re-detection comes with it.
    // The counters, count.txt and the statistics count it as one step.
    const bool ng = job.wantNg;
    const QDir& folder = win->resultDir[c][d][ng ? 0 : 1];
    if (folder.path() == QLatin1String(".")) {
        qWarning() << "result images: no folder for camera" << c + 1 << "detection" << d + 1
                   << "- result not counted";
        return;
    }
    const int limit = ng ? gPicNumNG : gPicNumOK;

    // The result counts once one of its pictures is on the disk, so that
    // the counters never hold a result whose picture was lost.
    bool saved = false;
    const QImage* pictures[2] = { job.wantNg ? &job.ng : nullptr, job.wantOk ? &job.ok : nullptr };
    for (int k = 0; k < 2; ++k) {
        if (pictures[k] == nullptr || pictures[k]->isNull())
            continue;
        // The NG and the OK picture of a re-detected alarm are a second apart.
        if (k == 1 && saved && pause)
            pause(1000);
        const QString path = WriteResultPicture(*pictures[k], folder, limit, win->saveImageCount);
        if (path.isEmpty())
            continue;
        if (!saved) {
            saved = true;
            CountResult(c, d, ng);
        }
        if (LinkUp()) {
            if (sendAlarmPic)
                sendAlarmPic(path);
            // The path relative to the program folder, "./alarmimage/...".
            const QString current = QDir::currentPath();
            const QString relative = path.startsWith(current + QLatin1Char('/'))
                ? QStringLiteral(".") + path.mid(current.size())
                : path;
            if (sendStatistics)
                sendStatistics(relative);
        }
    }
    // saveImageCount.txt once the queue is drained, and at least every
    // kNumberWriteEvery pictures while it is not: a number lost by a power
    // cut is recovered from the pictures' names (WriteResultPicture).
    numbersUnwritten_ += (job.wantNg ? 1 : 0) + (job.wantOk ? 1 : 0);
    if (QueuedFailImageJobs() == 0 || numbersUnwritten_ >= kNumberWriteEvery) {
        win->SaveCountWrite();
        numbersUnwritten_ = 0;
    }
    if (!saved) {
        qWarning() << "result images: no picture of camera" << c + 1 << "detection" << d + 1
                   << "was saved - result not counted";
    }
}
