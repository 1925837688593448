#pragma once
// The statistics files of a test's program directory: the template
// "ResStatisticsNULL.db" made from the SQL the build uses, and a look at the
// rows of a statistics database.

#include <QList>
#include <QMap>
#include <QString>

// Makes a statistics database with the 81 zeroed rows at path (relative to
// the current directory). Empty text on success, else what failed.
QString CreateResStatisticsDb(const QString& path = QStringLiteral("ResStatisticsNULL.db"));

struct ResStatisticsRow {
    QString value1; // hourly OK counts
    QString value2; // hourly NG counts
};

// The rows of a statistics database by name; empty when it does not open.
QMap<QString, ResStatisticsRow> ReadResStatistics(const QString& path = QStringLiteral("ResStatistics.db"));

// The 24 counts of a row text (missing hours 0).
QList<int> ResHours(const QString& text);

// Sets every row of a statistics database to the given texts.
bool FillResStatistics(const QString& path, const QString& value1, const QString& value2);

// Sets one row of a statistics database: the hourly OK and NG counts of
// hours 0 to 23 (missing hours 0), written as the store writes them.
bool SetResStatisticsRow(
    const QString& path, const QString& name, const QList<int>& ok, const QList<int>& ng);
