#include "inspection/startupdatabase.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString JournalOf(const QString& file)
{
    return file + QStringLiteral("-journal");
}

} // namespace

DatabaseState CheckDatabase(const QString& file, const QString& table)
{
    if (!QFileInfo(file).isFile())
        return DatabaseState::Missing;
    const QString name = QStringLiteral("startupDatabaseCheck");
    bool sound = false;
    {
        // Opened for writing, as the program opens it: the first read rolls
        // back a journal left by a write that was cut off. Opened read-only,
        // SQLite would refuse to read such a file at all.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery check(db);
            sound = check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next()
                && check.value(0).toString() == QLatin1String("ok");
            if (!sound) {
                qWarning() << "start-up:" << file << "fails the integrity check:"
                           << (check.lastError().isValid() ? check.lastError().text() : check.value(0).toString());
            }
            check.finish();
            if (sound && !table.isEmpty()) {
                QSqlQuery tables(db);
                tables.prepare(QStringLiteral(
                    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = :name"));
                tables.bindValue(QStringLiteral(":name"), table);
                sound = tables.exec() && tables.next() && tables.value(0).toInt() > 0;
                if (!sound)
                    qWarning() << "start-up:" << file << "has no table" << table;
            }
            db.close();
        } else {
            qWarning() << "start-up:" << file << "does not open:" << db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return sound ? DatabaseState::Sound : DatabaseState::Damaged;
}

bool DatabaseIsSound(const QString& file, const QString& table)
{
    return CheckDatabase(file, table) == DatabaseState::Sound;
}

QString DamagedDatabaseName(const QString& file, const QDateTime& time)
{
    const QFileInfo info(file);
    const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("-damaged-")
        + time.toString(QStringLiteral("yyyy-MM-dd_hh.mm.ss"));
    QString candidate = stem + QStringLiteral(".db");
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo::exists(JournalOf(candidate)); ++n)
        candidate = stem + QStringLiteral("-%1.db").arg(n);
    // Relative as the file was given.
    return info.path() == QLatin1String(".") && !file.startsWith(QLatin1String("./"))
        ? QFileInfo(candidate).fileName()
        : candidate;
}

QString RestoreDatabase(const QString& file, const QString& defaultCopy, const QDateTime& time, bool* restored)
{
    QString kept;
    const QString journal = JournalOf(file);
    const bool hasFile = QFileInfo::exists(file);
    if (hasFile || QFileInfo::exists(journal)) {
        const QString aside = DamagedDatabaseName(file, time);
        if (hasFile) {
            if (QFile::rename(file, aside)) {
                kept = aside;
                qWarning() << "start-up: the damaged" << file << "is kept as" << aside;
            } else {
                qWarning() << "start-up: cannot keep the damaged" << file << "as" << aside;
                QFile::remove(file);
            }
        }
        if (QFileInfo::exists(journal) && !QFile::rename(journal, JournalOf(aside))) {
            // Never leave it to be rolled back into the default copy.
            QFile::remove(journal);
        }
    }

    bool ok = QFile::copy(defaultCopy, file);
    if (ok)
        QFile::setPermissions(file, QFile::permissions(file) | QFile::WriteOwner);
    else
        qWarning() << "start-up: cannot copy" << defaultCopy << "to" << file;
    if (restored != nullptr)
        *restored = ok;
    return kept;
}
