#include "app/counters.h"

#include "app/atomicfile.h"
#include "app/processglobals.h"
#include "platform/clock.h"
#include "statistics/resstatisticsparam.h"

#include <QDebug>
#include <QFile>
#include <QList>
#include <QMutex>
#include <QRandomGenerator>

std::atomic<int32_t> gAllNum[8];
std::atomic<int32_t> gFailNum[8];

const char* const kPendingResultFile = "countpending.txt";

namespace {

const char* const kCountFile = "count.txt";

// One writer of count.txt at a time, so that no older text replaces a newer
// one; the flag asks its holder to write the file once more.
QMutex gCountFileMutex;
std::atomic<bool> gCountFileDirty { false };

// Holder of gCountFileMutex only.
void WriteCountFileLocked()
{
    gCountFileDirty = false;
    if (!WriteFileAtomically(QLatin1String(kCountFile), CountText()))
        qWarning() << "counters: count.txt not written";
}

// Writes count.txt for whoever asked while the lock was taken.
void DrainCountFileRequests()
{
    while (gCountFileDirty.load() && gCountFileMutex.tryLock()) {
        if (gCountFileDirty.load())
            WriteCountFileLocked();
        gCountFileMutex.unlock();
    }
}

ResStatisticsParam* StatisticsStore()
{
    return gisUseStatistics != 0 && gpResStatisticsParam != nullptr && gpResStatisticsParam->isOpen()
        ? gpResStatisticsParam
        : nullptr;
}

} // namespace

QByteArray PendingResult::text() const
{
    // The first line the result, the second count.txt.
    return QByteArray::number(tag) + ' ' + QByteArray::number(time) + ' ' + QByteArray::number(camera) + ' '
        + QByteArray::number(detection) + ' ' + (ng ? "NG" : "OK") + '\n' + counters;
}

bool PendingResult::parse(const QByteArray& text, PendingResult& result)
{
    const int end = text.indexOf('\n');
    if (end < 0)
        return false;
    const QList<QByteArray> words = text.left(end).split(' ');
    if (words.size() != 5)
        return false;
    bool ok[4] = {};
    PendingResult r;
    r.tag = words[0].toUInt(&ok[0]);
    r.time = words[1].toLongLong(&ok[1]);
    r.camera = words[2].toInt(&ok[2]);
    r.detection = words[3].toInt(&ok[3]);
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || r.tag == 0 || r.camera < 0 || r.camera > 7 || r.detection < 0
        || r.detection > 7 || (words[4] != "NG" && words[4] != "OK"))
        return false;
    r.ng = words[4] == "NG";
    r.counters = text.mid(end + 1);
    if (r.counters.simplified().split(' ').size() != 16)
        return false;
    result = r;
    return true;
}

QByteArray CountText()
{
    QByteArray text;
    for (int i = 0; i < 8; ++i) {
        text += QByteArray::number(gAllNum[i].load()) + ' ';
        text += QByteArray::number(gFailNum[i].load()) + ' ';
    }
    return text;
}

void RequestCountFileWrite()
{
    gCountFileDirty = true;
    DrainCountFileRequests();
}

void CountResult(int camera, int detection, bool ng)
{
    if (camera < 0 || camera > 7)
        return;
    ResStatisticsParam* store = StatisticsStore();
    bool pending = false;
    PendingResult result;
    if (store != nullptr) {
        result.tag = QRandomGenerator::global()->bounded(1u, 0xFFFFFFFFu);
        result.time = Clock::now().toSecsSinceEpoch();
        result.camera = camera;
        result.detection = detection;
        result.ng = ng;
        // Only this thread counts: the counters with this result are the
        // ones of now plus it.
        result.counters = CountText();
        QList<QByteArray> words = result.counters.split(' ');
        words[2 * camera] = QByteArray::number(gAllNum[camera].load() + 1);
        if (ng)
            words[2 * camera + 1] = QByteArray::number(gFailNum[camera].load() + 1);
        result.counters = words.join(' ');
        pending = WriteFileAtomically(QLatin1String(kPendingResultFile), result.text());
        if (!pending)
            qWarning() << "counters:" << kPendingResultFile << "not written";
    }

    if (ng)
        ++gFailNum[camera];
    ++gAllNum[camera];
    if (store != nullptr)
        store->CountOnce(QDateTime::fromSecsSinceEpoch(result.time), !ng, camera, detection, result.tag);

    // count.txt must count the result before the pending file goes.
    gCountFileMutex.lock();
    WriteCountFileLocked();
    if (pending)
        QFile::remove(QLatin1String(kPendingResultFile));
    gCountFileMutex.unlock();
    DrainCountFileRequests();
}

bool FinishPendingResult()
{
    QFile file { QLatin1String(kPendingResultFile) };
    if (!file.exists())
        return false;
    PendingResult result;
    const bool whole = file.open(QIODevice::ReadOnly) && PendingResult::parse(file.readAll(), result);
    file.close();
    if (!whole) {
        // It is written whole or not at all; anything else is not ours.
        qWarning() << "counters:" << kPendingResultFile << "is not a result; removed";
        QFile::remove(QLatin1String(kPendingResultFile));
        return false;
    }
    qWarning() << "counters: finishing the result of camera" << result.camera + 1 << "detection"
               << result.detection + 1 << "that was being saved when the program stopped";
    if (ResStatisticsParam* store = StatisticsStore())
        store->CountOnce(QDateTime::fromSecsSinceEpoch(result.time), !result.ng, result.camera, result.detection,
            result.tag);
    QMutexLocker lock(&gCountFileMutex);
    if (!WriteFileAtomically(QLatin1String(kCountFile), result.counters)) {
        qWarning() << "counters: count.txt not written; the result stays pending";
        return true;
    }
    QFile::remove(QLatin1String(kPendingResultFile));
    return true;
}
