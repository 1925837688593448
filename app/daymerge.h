#pragma once
// Adding a day file to the archive file of the same day: the operation log
// and the result statistics both keep one SQLite file per day, and a day
// archived already takes the rows of the next file of that day.

#include <QSqlDatabase>
#include <QString>

#include <functional>

// Opens the archive under the connection name, attaches the day file source
// as "today" and runs the merge in one transaction over both files (SQLite
// commits an attached database together with the main one). The merge
// finishes its queries before it returns. True once the merge succeeded and
// the transaction is committed; otherwise it is rolled back and both files
// are as they were.
bool MergeDayFile(const QString& connection, const QString& archive, const QString& source,
    const std::function<bool(QSqlDatabase& db)>& merge);
