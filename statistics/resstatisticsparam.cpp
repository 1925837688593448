#include "statistics/resstatisticsparam.h"

#include "app/atomicfile.h"
#include "app/daymerge.h"
#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "platform/clock.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

ResStatisticsParam* gpResStatisticsParam = nullptr;

namespace {

const char* const kConnection = "dbResStatistics";
const char* const kMergeConnection = "dbResStatisticsMerge";
const char* const kDbFile = "ResStatistics.db";
const char* const kTemplateFile = "ResStatisticsNULL.db";
const char* const kDamagedFile = "ResStatistics.db.bad";
const char* const kTimeFile = "restime.txt";
const char* const kArchiveDir = "./ResStatistics";
const char* const kDateFormat = "yyyy-MM-dd";

constexpr quint32 kDaySeconds = 86400;

QString DbFile()
{
    return QLatin1String(kDbFile);
}

// Each count followed by one blank.
QString HoursText(const QList<int32_t>& hours)
{
    QString text;
    for (int h = 0; h < kResHours; ++h)
        text += QStringLiteral("%1 ").arg(hours.value(h));
    return text;
}

QString RowName(int camera, int detection)
{
    return QStringLiteral("C%1_D%2").arg(camera).arg(detection);
}

int DetectionsInUse()
{
    return qBound(0, gDNum, kResDetections);
}

bool CopyTemplate()
{
    QFile::remove(DbFile());
    if (!QFile::copy(QLatin1String(kTemplateFile), DbFile())) {
        qWarning() << "statistics: cannot copy" << kTemplateFile << "to" << kDbFile;
        return false;
    }
    QFile::setPermissions(DbFile(), QFile::permissions(DbFile()) | QFile::WriteOwner);
    return true;
}

// Adds the hourly counts of every row of the day file source to the rows of
// the archive file of the same day, in one transaction.
bool MergeDayInto(const QString& archive, const QString& source)
{
    return MergeDayFile(QLatin1String(kMergeConnection), archive, source, [](QSqlDatabase& db) {
        QSqlQuery rows(db);
        QSqlQuery find(db);
        QSqlQuery write(db);
        bool ok = rows.exec(QStringLiteral("select name, value1, value2 from today.resstatistics"));
        while (ok && rows.next()) {
            const QString row = rows.value(0).toString();
            QList<int32_t> okHours = ParseHours(rows.value(1).toString());
            QList<int32_t> ngHours = ParseHours(rows.value(2).toString());
            find.prepare(QStringLiteral("select value1, value2 from main.resstatistics where name = :name"));
            find.bindValue(QStringLiteral(":name"), row);
            ok = find.exec();
            const bool present = ok && find.next();
            if (present) {
                const QList<int32_t> okOld = ParseHours(find.value(0).toString());
                const QList<int32_t> ngOld = ParseHours(find.value(1).toString());
                for (int h = 0; h < kResHours; ++h) {
                    okHours[h] += okOld.at(h);
                    ngHours[h] += ngOld.at(h);
                }
                write.prepare(QStringLiteral("update main.resstatistics set value1 = :ok, "
                                             "value2 = :ng where name = :name"));
            } else {
                write.prepare(QStringLiteral("insert into main.resstatistics(name, value1, "
                                             "value2) values(:name, :ok, :ng)"));
            }
            find.finish();
            write.bindValue(QStringLiteral(":ok"), HoursText(okHours));
            write.bindValue(QStringLiteral(":ng"), HoursText(ngHours));
            write.bindValue(QStringLiteral(":name"), row);
            ok = ok && write.exec();
        }
        rows.finish();
        find.finish();
        write.finish();
        return ok;
    });
}

// The tag of the last result counted in the file (0: none).
quint32 FileTag(QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return 0;
    return static_cast<quint32>(query.value(0).toLongLong());
}

} // namespace

QDate ResStatisticsParam::ProductionDate(const QDateTime& time)
{
    return time.time().hour() < 8 ? time.date().addDays(-1) : time.date();
}

quint32 ResStatisticsParam::DayStartOf(const QDate& date)
{
    return static_cast<quint32>(QDateTime(date, QTime(8, 0)).toSecsSinceEpoch());
}

ResStatisticsParam::ResStatisticsParam(int cameras, QObject* parent)
    : QObject(parent)
    , cameras_(qBound(0, cameras, kResCameras))
{
    initStuCountAllCamera(live_);
    display_ = live_;

    QMutexLocker lock(&mutex_);
    if (!QFile::exists(DbFile()))
        CopyTemplate();
    open_ = databaseUsable();
    if (!open_) {
        // Keep the damaged file for whoever can rescue it (the first one: a
        // later failure is most likely a copy of a bad template), then try
        // once with a fresh copy of the template.
        qWarning() << "statistics:" << kDbFile << "does not open; restoring it from" << kTemplateFile;
        if (QFile::exists(DbFile()) && !QFile::exists(QLatin1String(kDamagedFile)))
            QFile::rename(DbFile(), QLatin1String(kDamagedFile));
        CopyTemplate();
        open_ = databaseUsable();
    }
    if (!open_) {
        qWarning() << "statistics:" << kDbFile << "still does not open; statistics are off";
        return;
    }

    loadCount();
    readTime();
    checkDate();
    label_ = ProductionDate(Clock::now()).toString(QLatin1String(kDateFormat));
}

bool ResStatisticsParam::withDatabase(const std::function<bool(QSqlDatabase&)>& work)
{
    return withDatabase(DbFile(), work);
}

bool ResStatisticsParam::withDatabase(const QString& file, const std::function<bool(QSqlDatabase&)>& work)
{
    // Opening a missing file would make an empty database without the table.
    if (!QFile::exists(file))
        return false;
    const QString name = QLatin1String(kConnection);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            ok = work(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool ResStatisticsParam::databaseUsable()
{
    return withDatabase([](QSqlDatabase& db) {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("select count(*) from resstatistics")) && q.next();
    });
}

void ResStatisticsParam::Add(int hour, bool ok, int camera, int detection)
{
    if (hour < 0 || hour >= kResHours || camera < 0 || camera > kResCameras || detection < 0
        || detection > kResDetections) {
        qWarning() << "statistics: result out of range ignored: hour" << hour << "camera" << camera
                   << "detection" << detection;
        return;
    }
    bool dayClosed = false;
    {
        QMutexLocker lock(&mutex_);
        if (!open_)
            return;
        dayClosed = checkDate();
        CountDetect* record = CountRecord(live_, camera, detection);
        (ok ? record->okCount : record->ngCount)[hour] += 1;
        clcCount(live_);
        save();
    }
    if (dayClosed)
        emit dayListChanged();
    emit countChanged();
}

bool ResStatisticsParam::CountOnce(const QDateTime& time, bool ok, int camera, int detection, quint32 tag)
{
    const int hour = time.time().hour();
    if (camera < 0 || camera > kResCameras || detection < 0 || detection > kResDetections || tag == 0) {
        qWarning() << "statistics: result out of range ignored: camera" << camera << "detection" << detection;
        return false;
    }
    bool dayClosed = false;
    bool counted = false;
    {
        QMutexLocker lock(&mutex_);
        if (!open_)
            return false;
        dayClosed = checkDate();
        const QString label = ProductionDate(time).toString(QLatin1String(kDateFormat));
        if (label == label_) {
            bool held = false;
            CountAllCamera next = live_;
            CountDetect* record = CountRecord(next, camera, detection);
            (ok ? record->okCount : record->ngCount)[hour] += 1;
            clcCount(next);
            withDatabase([&](QSqlDatabase& db) {
                held = FileTag(db) == tag;
                return held || saveCount(next, db, tag);
            });
            // A failed save keeps the count in memory for the next one.
            if (!held)
                live_ = next;
            counted = !held;
        } else {
            counted = countInArchive(label, hour, ok, camera, detection, tag);
        }
    }
    if (dayClosed)
        emit dayListChanged();
    if (counted)
        emit countChanged();
    return counted;
}

bool ResStatisticsParam::countInArchive(
    const QString& label, int hour, bool ok, int camera, int detection, quint32 tag)
{
    const QString archive
        = QDir { QLatin1String(kArchiveDir) }.absoluteFilePath(label + QStringLiteral(".db"));
    if (!QFile::exists(archive)) {
        qWarning() << "statistics: no file of the day" << label << "for a result of that day";
        return false;
    }
    bool counted = false;
    withDatabase(archive, [&](QSqlDatabase& db) {
        if (FileTag(db) == tag)
            return true;
        CountAllCamera day;
        {
            QSqlQuery query(db);
            loadCount(day, query);
        }
        CountDetect* record = CountRecord(day, camera, detection);
        (ok ? record->okCount : record->ngCount)[hour] += 1;
        clcCount(day);
        counted = saveCount(day, db, tag);
        return counted;
    });
    return counted;
}

int ResStatisticsParam::getCount(ShiftType shift, bool ok, int camera, int detection) const
{
    QMutexLocker lock(&mutex_);
    const CountDetect* record = CountRecord(display_, camera, detection);
    if (record == nullptr)
        return 0;
    switch (shift) {
    case MorningShift:
        return ok ? record->morning.ok : record->morning.ng;
    case NightShift:
        return ok ? record->night.ok : record->night.ng;
    case WholeDay:
        return ok ? record->day.ok : record->day.ng;
    }
    return 0;
}

QList<int> ResStatisticsParam::getRes(ShiftType shift, bool ok, int camera, int detection) const
{
    QMutexLocker lock(&mutex_);
    QList<int> values;
    const CountDetect* record = CountRecord(display_, camera, detection);
    if (record == nullptr)
        return values;
    const QList<int32_t>& hours = ok ? record->okCount : record->ngCount;
    for (int h : ShiftHours(shift))
        values << hours.value(h);
    return values;
}

void ResStatisticsParam::setFindCount()
{
    QMutexLocker lock(&mutex_);
    display_ = live_;
    clcCount(display_);
}

void ResStatisticsParam::setFindCount(QSqlQuery query)
{
    QMutexLocker lock(&mutex_);
    loadCount(display_, query);
    clcCount(display_);
}

QString ResStatisticsParam::dayLabel() const
{
    QMutexLocker lock(&mutex_);
    return label_;
}

quint32 ResStatisticsParam::dayStart() const
{
    QMutexLocker lock(&mutex_);
    return start_;
}

void ResStatisticsParam::withDayFiles(const std::function<void(const QString& label)>& read) const
{
    QMutexLocker lock(&mutex_);
    read(label_);
}

CountAllCamera ResStatisticsParam::liveCount() const
{
    QMutexLocker lock(&mutex_);
    return live_;
}

bool ResStatisticsParam::save()
{
    return withDatabase([this](QSqlDatabase& db) { return saveCount(live_, db); });
}

bool ResStatisticsParam::saveCount(const CountAllCamera& count, QSqlDatabase& db, quint32 tag)
{
    // One transaction: the file holds either the old or the new counts.
    if (!db.transaction())
        return false;
    {
        QSqlQuery query(db);
        for (int c = 0; c < cameras_; ++c)
            saveCountCamera(count.cameras.at(c), c, query);
        saveCountCamera(count, kResCameras, query);
        // The number is made here; a pragma takes no bound value.
        if (tag != 0
            && !query.exec(QStringLiteral("PRAGMA user_version = %1").arg(static_cast<qint32>(tag)))) {
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        db.rollback();
        return false;
    }
    return true;
}

void ResStatisticsParam::saveCountCamera(const CountCamera& count, int camera, QSqlQuery& query)
{
    const int detections = DetectionsInUse();
    for (int d = 0; d < detections; ++d) {
        saveCountDetect(
            count.detects.at(d), QStringLiteral("' where name ='%1'").arg(RowName(camera, d)), query);
    }
    saveCountDetect(count, QStringLiteral("' where name ='%1'").arg(RowName(camera, kResDetections)), query);
}

void ResStatisticsParam::saveCountDetect(const CountDetect& count, const QString& where, QSqlQuery& query)
{
    // The texts hold only numbers made here.
    const QString statement = QStringLiteral("update resstatistics set value1 = '") + HoursText(count.okCount)
        + QStringLiteral("',") + QStringLiteral("value2 = '") + HoursText(count.ngCount) + where;
    if (!query.exec(statement))
        qWarning() << "statistics: row not written:" << where;
}

bool ResStatisticsParam::loadCount()
{
    return withDatabase([this](QSqlDatabase& db) {
        QSqlQuery query(db);
        loadCount(live_, query);
        return true;
    });
}

bool ResStatisticsParam::loadCount(CountAllCamera& count)
{
    QMutexLocker lock(&mutex_);
    return withDatabase([this, &count](QSqlDatabase& db) {
        QSqlQuery query(db);
        loadCount(count, query);
        return true;
    });
}

void ResStatisticsParam::loadCount(CountAllCamera& count, QSqlQuery& query)
{
    initStuCountAllCamera(count);
    for (int c = 0; c < cameras_; ++c)
        loadCountCamera(count.cameras[c], c, query);
    loadCountCamera(count, kResCameras, query);
}

void ResStatisticsParam::loadCountCamera(CountCamera& count, int camera, QSqlQuery& query)
{
    const QString select = QStringLiteral("select value1 ,value2 from resstatistics where name='%1'");
    const int detections = DetectionsInUse();
    for (int d = 0; d < detections; ++d)
        loadCountDetect(count.detects[d], select.arg(RowName(camera, d)), query);
    loadCountDetect(count, select.arg(RowName(camera, kResDetections)), query);
}

bool ResStatisticsParam::loadCountDetect(CountDetect& count, const QString& select, QSqlQuery& query)
{
    if (!query.exec(select) || !query.next())
        return false;
    count.okCount = ParseHours(query.value(0).toString());
    count.ngCount = ParseHours(query.value(1).toString());
    query.finish();
    return true;
}

void ResStatisticsParam::readTime()
{
    QFile file { QLatin1String(kTimeFile) };
    if (file.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const QByteArray text = file.readAll().trimmed();
        start_ = text.toUInt(&ok);
        file.close();
        // A start later than tomorrow's is no day this clock has run in (it
        // was written while the clock ran far ahead): believing it would
        // file today's counts under that day and start the day afresh.
        const QDateTime now = Clock::now();
        if (ok && start_ > DayStartOf(ProductionDate(now).addDays(1))) {
            qWarning() << "statistics:" << kTimeFile << "holds a start in the future:"
                       << QDateTime::fromSecsSinceEpoch(start_).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            ok = false;
        }
        if (!ok) {
            // A damaged restime.txt: the day the counts belong to is the one
            // in which the file was last written (today at the latest).
            const QFileInfo db(DbFile());
            const QDateTime written = db.exists() ? qMin(db.lastModified(), now) : now;
            start_ = DayStartOf(ProductionDate(written));
            qWarning() << "statistics:" << kTimeFile << "holds no usable time (" << text
                       << "); taking the day of" << written.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            writeTime();
        }
    } else {
        start_ = DayStartOf(ProductionDate(Clock::now()));
        writeTime();
    }
    label_ = QDateTime::fromSecsSinceEpoch(start_).date().toString(QLatin1String(kDateFormat));
}

bool ResStatisticsParam::writeTime()
{
    if (!WriteFileAtomically(QLatin1String(kTimeFile), QByteArray::number(start_))) {
        qWarning() << "statistics:" << kTimeFile << "not written";
        return false;
    }
    return true;
}

bool ResStatisticsParam::checkDate()
{
    const QDateTime now = Clock::now();
    // An unsigned difference: a clock set back before the start gives a very
    // long time, which closes the day.
    const quint32 elapsed = static_cast<quint32>(now.toSecsSinceEpoch()) - start_;
    if (elapsed < kDaySeconds)
        return false;

    const QDate date = ProductionDate(now);
    if (!NextDay(date.toString(QLatin1String(kDateFormat))))
        return false; // the old day goes on; the next count tries again
    start_ = DayStartOf(date);
    writeTime();
    return true;
}

bool ResStatisticsParam::NextDay(const QString& label)
{
    save();
    if (!archiveDay()) {
        qWarning() << "statistics: cannot archive the day" << label_;
        return false;
    }
    CopyTemplate();
    label_ = label;
    initStuCountAllCamera(live_);
    save();
    return true;
}

bool ResStatisticsParam::archiveDay()
{
    if (!QFile::exists(DbFile()))
        return true;
    QDir().mkpath(QLatin1String(kArchiveDir));
    const QDir dir { QLatin1String(kArchiveDir) };
    const QString archive = dir.absoluteFilePath(label_ + QStringLiteral(".db"));
    if (!QFile::exists(archive))
        return QFile::rename(DbFile(), archive);

    // The day was archived before (the clock was set back): never overwrite
    // it. Its counts and this file's are added up; when that fails both are
    // kept.
    if (MergeDayInto(archive, QFileInfo(DbFile()).absoluteFilePath()))
        return QFile::remove(DbFile());
    for (int n = 2; n < 1000; ++n) {
        const QString other = dir.absoluteFilePath(QStringLiteral("%1_%2.db").arg(label_).arg(n));
        if (!QFile::exists(other))
            return QFile::rename(DbFile(), other);
    }
    return false;
}

ResStatisticsParam* OpenResStatistics(int cameras, const std::function<void(int row)>& showMessage)
{
    auto* store = new ResStatisticsParam(cameras);
    if (!store->isOpen()) {
        delete store;
        gpResStatisticsParam = nullptr;
        gisUseStatistics = 0;
        if (showMessage)
            showMessage(544);
        return nullptr;
    }
    gpResStatisticsParam = store;
    return store;
}
