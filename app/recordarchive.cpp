#include "app/recordarchive.h"

#include "app/daymerge.h"

#include <QSqlQuery>

bool MoveRecordRows(const QString& archive, const QString& source)
{
    return MergeDayFile(QStringLiteral("recordArchiveMerge"), archive, source, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        const bool ok = q.exec(QStringLiteral(
                            "INSERT INTO main.RECORD(recordtime, recordpassword, remarks) "
                            "SELECT recordtime, recordpassword, remarks FROM today.RECORD ORDER BY rowid"))
            && q.exec(QStringLiteral("DELETE FROM today.RECORD"));
        q.finish();
        return ok;
    });
}
