#include "support/operationlog.h"

#include <QSqlDatabase>
#include <QSqlQuery>

QStringList OperationLogRemarks()
{
    QStringList remarks;
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("dbRecord"), false));
    q.exec(QStringLiteral("SELECT remarks FROM RECORD ORDER BY rowid"));
    while (q.next())
        remarks << q.value(0).toString();
    return remarks;
}
