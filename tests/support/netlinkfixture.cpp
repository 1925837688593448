#include "support/netlinkfixture.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

QString WriteCntNetRow(const QString& value)
{
    const QString name = QStringLiteral("netlinkfixture");
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral("PARAM.db"));
        if (!db.open()) {
            error = db.lastError().text();
        } else {
            QSqlQuery query(db);
            if (!query.exec(QStringLiteral(
                    "create table if not exists sysparam (name TEXT PRIMARY KEY, value TEXT)")))
                error = query.lastError().text();
            query.prepare(
                QStringLiteral("insert or replace into sysparam (name, value) values ('CntNet', :value)"));
            query.bindValue(QStringLiteral(":value"), value);
            if (error.isEmpty() && !query.exec())
                error = query.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

CNT_NetOptions TestNetOptions(int ackTimeoutMs)
{
    CNT_NetOptions options;
    options.port = 0;
    options.heartPeriodMs = 24 * 3600 * 1000;
    options.ackTimeoutMs = ackTimeoutMs;
    options.writeTimeoutMs = 2000;
    // Video keys of the test's own program directory, never those of a
    // monitor running on the machine.
    options.videoKeyPath = QDir::currentPath();
    return options;
}
