#pragma once
// The start-up check of the main window's databases and their repair.
//
// The panel is switched off by cutting its power, so a database is often
// found with the rollback journal of an unfinished write beside it
// ("<file>-journal"). That is no damage: SQLite rolls the journal back when
// the file is next opened for writing, and the file is as it was before the
// write. So the check opens the file as the program will, lets SQLite
// recover it, and only then looks at it. A file is damaged only when it is
// not an SQLite database, fails SQLite's integrity check or lacks its table.
//
// Opening an SQLite file that is missing creates an empty one; the check
// never opens a missing file.

#include <QDateTime>
#include <QString>

enum class DatabaseState {
    Sound, // an SQLite database that passes the integrity check and holds its table
           // (an empty table name: any tables or none)
    Missing, // no such file
    Damaged, // anything else
};

// Looks at file, rolling back a journal left beside it first.
DatabaseState CheckDatabase(const QString& file, const QString& table);

// True when CheckDatabase finds file sound.
bool DatabaseIsSound(const QString& file, const QString& table);

// The name a damaged file is kept under: "<base>-damaged-<yyyy-MM-dd_hh.mm.ss>.db"
// beside it ("RECORD-damaged-2026-05-04_07.15.00.db"), with "-2", "-3", ...
// before ".db" when that name is taken.
QString DamagedDatabaseName(const QString& file, const QDateTime& time);

// Puts the default copy defaultCopy in place of the damaged or missing file.
// A damaged file is not overwritten: it is kept under DamagedDatabaseName,
// and so is a journal left beside it (a journal must never be rolled back
// into another file). Returns the name the damaged file is kept under, or an
// empty text when there was none. restored tells whether the default copy is
// in place.
QString RestoreDatabase(const QString& file, const QString& defaultCopy, const QDateTime& time, bool* restored);
