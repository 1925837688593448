#pragma once
// The days the operation-record page offers: today, whose rows are in the
// live log RECORD.db, then the archived days of the record folder, one
// SQLite file per date named "yyyy-MM-dd.db", newest first.

#include <QDate>
#include <QDir>
#include <QList>
#include <QString>

struct RecordDay {
    // As listed: the date, or an archive's name without ".db".
    QString text;
    // The archive's entry in the record folder; empty for today.
    QString file;
};

// Today's date "yyyy-MM-dd" first, then every entry of recordDir that
// matches "*.db" (a folder too), by name from the last to the first, each
// listed with every ".db" removed from its name.
QList<RecordDay> RecordDays(const QDir& recordDir, const QDate& today);
