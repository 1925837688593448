#pragma once
// Runs the statements of an SQL script (statements end with ";" at the end of
// a line; lines starting with "--" are comments) on a database, in one
// transaction.

#include <QSqlDatabase>
#include <QString>

// Returns an empty text on success, else what failed.
QString ExecSqlScript(QSqlDatabase& db, const QString& scriptPath);

// Creates (or replaces) the SQLite file dbPath from the script.
QString MakeDatabase(const QString& dbPath, const QString& scriptPath);
