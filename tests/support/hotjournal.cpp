#include "hotjournal.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

bool Replace(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

} // namespace

QString LeaveHotJournal(const QString& file, const QString& table)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return QStringLiteral("no scratch folder");
    const QString work = scratch.filePath(QStringLiteral("work.db"));
    if (!QFile::copy(file, work))
        return QStringLiteral("cannot copy ") + file;
    const QByteArray before = [&] {
        QFile f(work);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    const QString name = QStringLiteral("hotJournal");
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(work);
        if (!db.open())
            return QStringLiteral("cannot open the copy of ") + file;
        QSqlQuery q(db);
        // A tiny page cache: the transaction's pages go to the file early.
        q.exec(QStringLiteral("PRAGMA cache_size = 2"));
        if (!db.transaction()) {
            error = QStringLiteral("no transaction");
        } else {
            // table is a fixed name of the test, not outside text.
            bool ok = q.exec(QStringLiteral("DELETE FROM %1").arg(table))
                && q.exec(QStringLiteral("CREATE TABLE unfinished(x)"));
            for (int i = 0; ok && i < 300; ++i)
                ok = q.exec(QStringLiteral("INSERT INTO unfinished VALUES(zeroblob(4000))"));
            if (!ok)
                error = q.lastError().text();
            const QString journal = work + QStringLiteral("-journal");
            const QByteArray during = [&] {
                QFile f(work);
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            }();
            if (error.isEmpty() && QFileInfo(journal).size() == 0)
                error = QStringLiteral("no journal was written");
            else if (error.isEmpty() && during == before)
                error = QStringLiteral("the transaction did not reach the file");
            else if (error.isEmpty()
                && !(Replace(work, file) && Replace(journal, file + QStringLiteral("-journal"))))
                error = QStringLiteral("cannot copy the cut-off files");
            q.finish();
            db.rollback();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}
