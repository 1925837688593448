#pragma once
// The start-up check of the main window's databases. Opening an SQLite file
// that is missing creates an empty one, and a damaged one often opens; so a
// file is looked at before its connection is opened.

#include <QString>

// True when file exists, is an SQLite database that passes SQLite's quick
// check and holds table (with an empty table, any tables or none). The file
// is opened read-only and never changed.
bool DatabaseIsSound(const QString& file, const QString& table);
