#pragma once
// The statistics store: counts every saved result image, OK or NG, by clock
// hour, camera and detection for the current production day, keeps the
// morning, night and day sums, writes the counts to "ResStatistics.db" after
// every count and archives that file once per production day under
// "./ResStatistics/yyyy-MM-dd.db".
//
// A production day runs from 08:00:00 to 07:59:59 of the next calendar day
// and is named by the date on which it began; its start is kept in
// "restime.txt".
//
// Threads: Add runs on the result-image recorder thread, the statistics
// screen reads on the GUI thread. One mutex orders them; Add holds it from
// the day check to the end of the save. The store keeps no database
// connection open between two operations: each load or save opens the
// connection "dbResStatistics" on the thread that does it, under the mutex,
// and closes and removes it again before the mutex is released. So the
// connection is only ever used on the thread that opened it, and no stale
// connection points at a file that a day change has moved to the archive.

#include "statistics/rescount.h"

#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QSqlQuery>
#include <QString>

#include <functional>

class QSqlDatabase;

class ResStatisticsParam : public QObject {
    Q_OBJECT
public:
    // Start-up: copies "ResStatisticsNULL.db" to "ResStatistics.db" when that
    // is missing, checks that it opens and holds the table (a damaged file is
    // kept as "ResStatistics.db.bad" and replaced by the template, once),
    // loads the counts and the current production day. cameras is the number
    // of open cameras (numCamera), fixed for the life of the process.
    explicit ResStatisticsParam(int cameras, QObject* parent = nullptr);

    // False when the database did not open even after the repair; the store
    // then counts nothing.
    bool isOpen() const { return open_; }

    // Counts one result of clock hour hour (0-23) for camera (0-7) and
    // detection (0-7) in the current production day: closes the day first
    // when it is over, recomputes the sums and writes the counts through.
    // Any thread. Arguments out of range are ignored.
    void Add(int hour, bool ok, int camera, int detection);

    // Counts one result once: like Add, for the production day that time
    // belongs to (the current one, or an archived day when the result was
    // cut off before the day changed), unless that day's file already
    // carries tag. The file records tag in the same transaction as the
    // counts, so a result counted before a power cut is not counted again
    // (app/counters.h). tag is not 0. True when it was counted now.
    bool CountOnce(const QDateTime& time, bool ok, int camera, int detection, quint32 tag);

    // The display record's OK (ok true) or NG sum of a shift; 0 for an
    // unknown shift or record.
    int getCount(ShiftType shift, bool ok, int camera, int detection) const;
    // The display record's hourly OK or NG counts of a shift, in the shift's
    // hour order (see ShiftHours).
    QList<int> getRes(ShiftType shift, bool ok, int camera, int detection) const;

    // Display record := the live record, with its sums.
    void setFindCount();
    // Display record := the day read through query (a query on an archive
    // database of the caller's own connection, used on the caller's thread).
    void setFindCount(QSqlQuery query);

    // Reads the counts of "ResStatistics.db" (the current day as last
    // written) into count; false when the file does not open.
    bool loadCount(CountAllCamera& count);

    // The current production day's label "yyyy-MM-dd" and its start (Unix
    // time of local 08:00:00 of that date).
    QString dayLabel() const;
    quint32 dayStart() const;
    // The live record, copied under the mutex.
    CountAllCamera liveCount() const;

    // Runs read with the store's lock held, giving it the current day's
    // label, so that a reader of the database files sees "ResStatistics.db"
    // and the archive folder of that one day: no day change can move the
    // file meanwhile. read must not call members of the store.
    void withDayFiles(const std::function<void(const QString& label)>& read) const;

    // The production day that a local time belongs to: its date (the day
    // before when the hour is below 8) and the Unix time of its 08:00:00.
    static QDate ProductionDate(const QDateTime& time);
    static quint32 DayStartOf(const QDate& date);

signals:
    // A result was counted: the statistics screen refreshes its page.
    // Emitted on the counting thread; connect it queued to the screen.
    void countChanged();
    // A production day was closed: the screen rebuilds its list of days.
    void dayListChanged();

private:
    bool save();
    // tag, when not 0, is recorded with the counts (the file's user_version).
    bool saveCount(const CountAllCamera& count, QSqlDatabase& db, quint32 tag = 0);
    void saveCountCamera(const CountCamera& count, int camera, QSqlQuery& query);
    void saveCountDetect(const CountDetect& count, const QString& where, QSqlQuery& query);
    bool loadCount();
    void loadCount(CountAllCamera& count, QSqlQuery& query);
    void loadCountCamera(CountCamera& count, int camera, QSqlQuery& query);
    bool loadCountDetect(CountDetect& count, const QString& select, QSqlQuery& query);
    // Runs work on this thread's connection to "ResStatistics.db"; false when
    // it did not open.
    bool withDatabase(const std::function<bool(QSqlDatabase&)>& work);
    bool withDatabase(const QString& file, const std::function<bool(QSqlDatabase&)>& work);
    // Counts a result of an archived day in its file; false when there is
    // none or the file holds it already.
    bool countInArchive(const QString& label, int hour, bool ok, int camera, int detection, quint32 tag);
    bool databaseUsable();

    void readTime();
    // Closes the production day when it is over; true when it did.
    bool checkDate();
    bool NextDay(const QString& label);
    bool archiveDay();
    bool writeTime();

    mutable QMutex mutex_;
    int cameras_ = 0;
    bool open_ = false;
    CountAllCamera live_;
    CountAllCamera display_;
    quint32 start_ = 0;
    QString label_;
};

// The store, null while result statistics are off.
extern ResStatisticsParam* gpResStatisticsParam;

// The main window's start-up step for the statistics store, run when
// gisUseStatistics is set: creates the store for the open cameras. When its
// database cannot be opened even after the repair, showMessage is called with
// text row 544, the store is dropped and statistics are switched off
// (gisUseStatistics 0) until the next start. Returns gpResStatisticsParam.
ResStatisticsParam* OpenResStatistics(int cameras, const std::function<void(int row)>& showMessage);
