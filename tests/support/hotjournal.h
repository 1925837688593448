#pragma once
// A database as a power cut in the middle of a write leaves it: the file
// holds part of an unfinished transaction and its rollback journal
// ("<file>-journal") lies beside it.

#include <QString>

// Opens a write transaction on a copy of file that deletes every row of
// table and adds a large table, so that the change spills into the database
// file before it is committed, and copies the database file and its journal
// over file at that moment. Empty text on success, else what failed.
QString LeaveHotJournal(const QString& file, const QString& table);
