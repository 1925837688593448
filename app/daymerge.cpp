#include "app/daymerge.h"

#include <QSqlQuery>

bool MergeDayFile(const QString& connection, const QString& archive, const QString& source,
    const std::function<bool(QSqlDatabase& db)>& merge)
{
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(archive);
        if (db.open()) {
            QSqlQuery attach(db);
            attach.prepare(QStringLiteral("ATTACH DATABASE :file AS today"));
            attach.bindValue(QStringLiteral(":file"), source);
            if (attach.exec()) {
                if (db.transaction()) {
                    ok = merge(db) && db.commit();
                    if (!ok)
                        db.rollback();
                }
                QSqlQuery detach(db);
                detach.exec(QStringLiteral("DETACH DATABASE today"));
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}
