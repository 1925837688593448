#pragma once
// The statistics workbook: the hourly OK and NG counts of every camera, for
// the live production day and every archived day, as an .xlsx workbook on
// the USB drive. One sheet per camera ("Camera0", "Camera1", ...); row 0 is
// the header "日期" followed by the hours 8:00 to 23:00 and 0:00 to 7:00; each
// day then takes two rows, "<day>-ok" and "<day>-ng", the live day first and
// the archived days after it in the order of their dates. A count cell holds
// the sum of detections 0 and 1 of that hour.
//
// The counts are read from the statistics database files, not from the
// store's records. The export runs on a worker thread: it reads the files
// through connections of its own, opened read-only (a day file that vanished
// is never created anew), and it holds the store's lock only while it reads
// "ResStatistics.db" and lists the archive folder.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

class QSqlDatabase;

// The counts of one statistics row, by clock hour 0 to 23.
struct XlsRecord {
    QList<int> ng;
    QList<int> ok;
};

// One camera on one day: the day's label and its detections 0 and 1.
struct XlsDay {
    QString label; // "yyyy-MM-dd" (the file name of an archive without ".db")
    XlsRecord detect0;
    XlsRecord detect1;
};

// The cells of one sheet, row by row: a text cell is a QString, a count an
// int.
using XlsRow = QList<QVariant>;
using XlsGrid = QList<XlsRow>;

// How an export to the USB drive ended.
enum class XlsExport {
    Done, // the workbook is on the drive, read back and found equal
    NoDrive, // no drive was found; nothing was written
    NotWritten, // the workbook could not be written
    NotCopied, // the workbook could not be copied to the drive, or the copy differs
};

class Myxls {
public:
    Myxls() = default;

    // The workbook of the cameras below cameras, written to path. The live
    // day is labelled with the store's production day (without a store: the
    // production day of now). False when it could not be written; nothing is
    // left at path then.
    bool ImportRes(const QString& path, int cameras, const QDateTime& now);

    // Looks for the USB drive (FindAU), writes the workbook named by the
    // moment it is made ("yyyy-MM-dd_hh.mm.ss") into the program directory, copies
    // it to the drive as that name with ".xlsx", checks the copy, removes the
    // file from the program directory and lets go of the drive. Blocks while
    // it works: run it on a worker.
    XlsExport ExportToDrive(int cameras);

    // The rows of camera camera and detection detection of the statistics
    // database open on db; 24 zeros each when there is no such row.
    static XlsRecord laodRecord(QSqlDatabase& db, int camera, int detection);
    // Every camera's detections 0 and 1 of one day file; zeros for a file
    // that does not open.
    static QList<XlsDay> ReadDay(const QString& path, const QString& label, int cameras);

    // Row 0 of every sheet.
    static XlsRow insertHead();
    // Appends the "-ok" and "-ng" rows of one day.
    static void insertRes(XlsGrid& grid, const XlsDay& day);
    // The sheet of one camera: the header, then the days in the given order.
    static XlsGrid SheetGrid(const QList<XlsDay>& days);
    // Writes one sheet "Camera<i>" per grid to path; false when that failed.
    static bool save(const QString& path, const QList<XlsGrid>& sheets);

    // The names of the archived days in "./ResStatistics", oldest first.
    static QStringList ArchivedDays();
};

// The exporter, created once at start-up.
extern Myxls* gpMyxls;
