#include "inspection/startupdatabase.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

bool DatabaseIsSound(const QString& file, const QString& table)
{
    if (!QFileInfo(file).isFile())
        return false;
    const QString name = QStringLiteral("startupDatabaseCheck");
    bool sound = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery check(db);
            sound = check.exec(QStringLiteral("PRAGMA quick_check")) && check.next()
                && check.value(0).toString() == QLatin1String("ok");
            check.finish();
            if (sound && !table.isEmpty()) {
                QSqlQuery tables(db);
                tables.prepare(QStringLiteral(
                    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = :name"));
                tables.bindValue(QStringLiteral(":name"), table);
                sound = tables.exec() && tables.next() && tables.value(0).toInt() > 0;
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return sound;
}
