#include "tools/dbtools/sqlscript.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

QString ExecSqlScript(QSqlDatabase& db, const QString& scriptPath)
{
    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("cannot read %1").arg(scriptPath);

    QStringList statements;
    QString current;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        current += line + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            statements << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current;

    if (!db.transaction())
        return db.lastError().text();
    QSqlQuery query(db);
    for (const QString& statement : statements) {
        if (!query.exec(statement)) {
            QString error = query.lastError().text() + QLatin1String(": ") + statement;
            db.rollback();
            return error;
        }
    }
    if (!db.commit())
        return db.lastError().text();
    return QString();
}

QString MakeDatabase(const QString& dbPath, const QString& scriptPath)
{
    QFile::remove(dbPath);
    const QString name = QStringLiteral("makedb-") + QUuid::createUuid().toString();
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbPath);
        if (!db.open())
            error = db.lastError().text();
        else
            error = ExecSqlScript(db, scriptPath);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}
