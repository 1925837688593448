#include "support/mainconnections.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace {

const char* const kConnections[][2] = {
    {"dbIn", "PARAM.db"}, {"dbRecord", "RECORD.db"}, {"dbT", "SN.db"}};

}  // namespace

MainConnections::MainConnections()
{
    for (const auto& c : kConnections) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(c[0]));
        db.setDatabaseName(QLatin1String(c[1]));
        // The tests' files are thrown away: no need to wait for the disk.
        if (db.open())
            QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=OFF"));
    }
}

MainConnections::~MainConnections()
{
    for (const auto& c : kConnections) {
        {
            QSqlDatabase db = QSqlDatabase::database(QLatin1String(c[0]), false);
            db.close();
        }
        QSqlDatabase::removeDatabase(QLatin1String(c[0]));
    }
}

bool MainConnections::isOpen() const
{
    for (const auto& c : kConnections) {
        if (!QSqlDatabase::database(QLatin1String(c[0]), false).isOpen())
            return false;
    }
    return true;
}

QStringList MainConnections::rows(const QString& connection, const QString& sql)
{
    QStringList out;
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.isOpen())
        db.open();
    QSqlQuery q(db);
    if (!q.exec(sql))
        return {QStringLiteral("<error>")};
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << q.value(i).toString();
        out << values.join(QLatin1Char('|'));
    }
    return out;
}
