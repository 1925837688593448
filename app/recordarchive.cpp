#include "app/recordarchive.h"

#include <QSqlDatabase>
#include <QSqlQuery>

bool MoveRecordRows(const QString& archive, const QString& source)
{
    const QString name = QStringLiteral("recordArchiveMerge");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(archive);
        if (db.open()) {
            QSqlQuery attach(db);
            attach.prepare(QStringLiteral("ATTACH DATABASE :file AS today"));
            attach.bindValue(QStringLiteral(":file"), source);
            if (attach.exec()) {
                // Both files change in one transaction: SQLite commits an
                // attached database together with the main one.
                if (db.transaction()) {
                    QSqlQuery q(db);
                    ok = q.exec(QStringLiteral(
                             "INSERT INTO main.RECORD(recordtime, recordpassword, remarks) "
                             "SELECT recordtime, recordpassword, remarks FROM today.RECORD ORDER BY rowid"))
                        && q.exec(QStringLiteral("DELETE FROM today.RECORD"));
                    q.finish();
                    ok = ok && db.commit();
                    if (!ok)
                        db.rollback();
                }
                QSqlQuery detach(db);
                detach.exec(QStringLiteral("DETACH DATABASE today"));
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
