#include "statistics/myxls.h"

#include "app/findau.h"
#include "platform/clock.h"
#include "statistics/rescount.h"
#include "statistics/resstatisticsparam.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <xlsxwriter.h>

#include <fcntl.h>
#include <unistd.h>

Myxls* gpMyxls = nullptr;

namespace {

const char* const kConnection = "dbXls";
const char* const kLiveFile = "ResStatistics.db";
const char* const kArchiveDir = "./ResStatistics";
const char* const kDateFormat = "yyyy-MM-dd";
const char* const kNameFormat = "yyyy-MM-dd_hh.mm.ss";

// Column k (1 to 24) of a sheet holds clock hour (k + 7) mod 24: the
// production day from 08:00 to 07:59.
int HourOfColumn(int column)
{
    return (column + 7) % kResHours;
}

QList<int> Hours(const QString& text)
{
    const QList<int32_t> hours = ParseHours(text);
    return QList<int>(hours.begin(), hours.end());
}

// The sums of detections 0 and 1 of one day, in column order.
XlsRow DayRow(const QString& label, const QList<int>& detect0, const QList<int>& detect1)
{
    XlsRow row { label };
    for (int column = 1; column <= kResHours; ++column) {
        const int h = HourOfColumn(column);
        row << detect0.value(h) + detect1.value(h);
    }
    return row;
}

// Writes the bytes of from to a new file to, forces them onto the device
// and reads them back from there; false when anything failed or differs. A
// failed copy is removed.
bool CopyChecked(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    source.close();

    QFile::remove(to);
    QFile target(to);
    bool ok = target.open(QIODevice::WriteOnly) && target.write(bytes) == bytes.size() && target.flush()
        && ::fsync(target.handle()) == 0;
    target.close();
    ok = ok && target.error() == QFileDevice::NoError;
    if (ok) {
        QFile back(to);
        ok = back.open(QIODevice::ReadOnly);
        if (ok) {
            // Drop the cached pages, so that the bytes come from the drive.
            ::posix_fadvise(back.handle(), 0, 0, POSIX_FADV_DONTNEED);
            ok = back.readAll() == bytes;
        }
    }
    if (!ok)
        QFile::remove(to);
    return ok;
}

} // namespace

XlsRecord Myxls::laodRecord(QSqlDatabase& db, int camera, int detection)
{
    XlsRecord record { QList<int>(kResHours, 0), QList<int>(kResHours, 0) };
    QSqlQuery query(db);
    const QString select = QStringLiteral("select value1 ,value2 from resstatistics where name='C%1_D%2'")
                               .arg(camera)
                               .arg(detection);
    if (query.exec(select) && query.next()) {
        record.ok = Hours(query.value(0).toString());
        record.ng = Hours(query.value(1).toString());
    }
    return record;
}

QList<XlsDay> Myxls::ReadDay(const QString& path, const QString& label, int cameras)
{
    const QList<int> zeros(kResHours, 0);
    QList<XlsDay> days;
    for (int c = 0; c < cameras; ++c)
        days << XlsDay { label, { zeros, zeros }, { zeros, zeros } };

    const QString name = QLatin1String(kConnection);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // Read-only: a file that is missing is not made.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.setDatabaseName(path);
        if (db.open()) {
            for (int c = 0; c < cameras; ++c) {
                days[c].detect0 = laodRecord(db, c, 0);
                days[c].detect1 = laodRecord(db, c, 1);
            }
            db.close();
        } else {
            qWarning() << "workbook: the statistics of" << label << "do not open; exported as zeros";
        }
    }
    QSqlDatabase::removeDatabase(name);
    return days;
}

XlsRow Myxls::insertHead()
{
    XlsRow row { QStringLiteral("日期") };
    for (int column = 1; column <= kResHours; ++column)
        row << QStringLiteral("%1:00").arg(HourOfColumn(column));
    return row;
}

void Myxls::insertRes(XlsGrid& grid, const XlsDay& day)
{
    grid << DayRow(day.label + QStringLiteral("-ok"), day.detect0.ok, day.detect1.ok);
    grid << DayRow(day.label + QStringLiteral("-ng"), day.detect0.ng, day.detect1.ng);
}

XlsGrid Myxls::SheetGrid(const QList<XlsDay>& days)
{
    XlsGrid grid { insertHead() };
    for (const XlsDay& day : days)
        insertRes(grid, day);
    return grid;
}

QStringList Myxls::ArchivedDays()
{
    QStringList days;
    const QStringList files = QDir(QLatin1String(kArchiveDir))
                                  .entryList(QStringList { QStringLiteral("*.db") }, QDir::Files, QDir::Name);
    for (const QString& file : files)
        days << file.chopped(3);
    return days;
}

bool Myxls::save(const QString& path, const QList<XlsGrid>& sheets)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* workbook = workbook_new(file.constData());
    if (workbook == nullptr)
        return false;
    bool ok = true;
    for (int i = 0; i < sheets.size() && ok; ++i) {
        const QByteArray name = QStringLiteral("Camera%1").arg(i).toUtf8();
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, name.constData());
        ok = sheet != nullptr;
        const XlsGrid& grid = sheets.at(i);
        for (int r = 0; r < grid.size() && ok; ++r) {
            for (int c = 0; c < grid.at(r).size() && ok; ++c) {
                const QVariant& cell = grid.at(r).at(c);
                lxw_error e = LXW_NO_ERROR;
                if (cell.typeId() == QMetaType::QString)
                    e = worksheet_write_string(sheet, r, c, cell.toString().toUtf8().constData(), nullptr);
                else
                    e = worksheet_write_number(sheet, r, c, cell.toInt(), nullptr);
                ok = e == LXW_NO_ERROR;
            }
        }
    }
    // Closing writes the file and frees the workbook in every case.
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR) {
        qWarning() << "workbook:" << path << "not written:" << lxw_strerror(closed);
        ok = false;
    }
    if (!ok)
        QFile::remove(path);
    return ok;
}

bool Myxls::ImportRes(const QString& path, int cameras, const QDateTime& now)
{
    cameras = qBound(0, cameras, kResCameras);
    QList<XlsDay> live;
    QStringList archived;
    const auto readLive = [&](const QString& label) {
        live = ReadDay(QLatin1String(kLiveFile), label, cameras);
        archived = ArchivedDays();
    };
    if (gpResStatisticsParam != nullptr)
        gpResStatisticsParam->withDayFiles(readLive);
    else
        readLive(ResStatisticsParam::ProductionDate(now).toString(QLatin1String(kDateFormat)));

    QList<QList<XlsDay>> days;
    for (int c = 0; c < cameras; ++c)
        days << QList<XlsDay> { live.at(c) };
    const QDir archive { QLatin1String(kArchiveDir) };
    for (const QString& day : archived) {
        const QList<XlsDay> read
            = ReadDay(archive.absoluteFilePath(day + QStringLiteral(".db")), day, cameras);
        for (int c = 0; c < cameras; ++c)
            days[c] << read.at(c);
    }

    QList<XlsGrid> sheets;
    for (const QList<XlsDay>& camera : days)
        sheets << SheetGrid(camera);
    return save(path, sheets);
}

XlsExport Myxls::ExportToDrive(int cameras)
{
    const QString drive = FindAU();
    if (drive.isEmpty())
        return XlsExport::NoDrive;

    const QDateTime now = Clock::now();
    const QString name = now.toString(QLatin1String(kNameFormat));
    const QString local = QDir::current().absoluteFilePath(name);
    XlsExport result = XlsExport::Done;
    if (!ImportRes(local, cameras, now)) {
        result = XlsExport::NotWritten;
    } else {
        const QString target = QDir(drive).absoluteFilePath(name + QStringLiteral(".xlsx"));
        if (!CopyChecked(local, target)) {
            qWarning() << "workbook: not copied to" << target;
            result = XlsExport::NotCopied;
        }
        QFile::remove(local);
    }
    if (!ReleaseAU(drive))
        qWarning() << "workbook: the drive" << drive << "was not let go cleanly";
    return result;
}
