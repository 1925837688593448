#include "support/resstatisticsdb.h"

#include "tools/dbtools/sqlscript.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

namespace {

const char* const kPeek = "resStatisticsPeek";

template <typename Work> bool WithFile(const QString& path, Work work)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kPeek));
        db.setDatabaseName(path);
        if (db.open()) {
            ok = work(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QLatin1String(kPeek));
    return ok;
}

} // namespace

QString CreateResStatisticsDb(const QString& path)
{
    return MakeDatabase(path, QStringLiteral(MONITOR_SOURCE_DIR "/sql/ResStatistics.sql"));
}

QMap<QString, ResStatisticsRow> ReadResStatistics(const QString& path)
{
    QMap<QString, ResStatisticsRow> rows;
    WithFile(path, [&rows](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("select name, value1, value2 from resstatistics")))
            return false;
        while (q.next())
            rows.insert(q.value(0).toString(), { q.value(1).toString(), q.value(2).toString() });
        return true;
    });
    return rows;
}

QList<int> ResHours(const QString& text)
{
    QList<int> hours(24, 0);
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int h = 0; h < 24 && h < words.size(); ++h)
        hours[h] = words.at(h).toInt();
    return hours;
}

bool FillResStatistics(const QString& path, const QString& value1, const QString& value2)
{
    return WithFile(path, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("update resstatistics set value1 = :a, value2 = :b"));
        q.bindValue(QStringLiteral(":a"), value1);
        q.bindValue(QStringLiteral(":b"), value2);
        return q.exec();
    });
}

bool SetResStatisticsRow(const QString& path, const QString& name, const QList<int>& ok, const QList<int>& ng)
{
    const auto text = [](const QList<int>& hours) {
        QString t;
        for (int h = 0; h < 24; ++h)
            t += QStringLiteral("%1 ").arg(hours.value(h));
        return t;
    };
    return WithFile(path, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("update resstatistics set value1 = :a, value2 = :b where name = :name"));
        q.bindValue(QStringLiteral(":a"), text(ok));
        q.bindValue(QStringLiteral(":b"), text(ng));
        q.bindValue(QStringLiteral(":name"), name);
        return q.exec() && q.numRowsAffected() == 1;
    });
}
