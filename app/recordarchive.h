#pragma once
// The daily archive of the operation log: one SQLite file per day in
// "./RECORD", named "yyyy-MM-dd.db", each with the log's table RECORD.

#include <QString>

// Moves every row of table RECORD of the day file source to the end of the
// archive file of the same day, in the order they were written. The rows
// leave source in the same transaction that adds them to the archive, so a
// source that cannot be removed afterwards, or a second call, adds nothing
// twice. False when nothing was moved; both files are then as they were.
bool MoveRecordRows(const QString& archive, const QString& source);
