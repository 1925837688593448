// The main window's operation log, daily archive and counter files.

#include "inspection/mojuwizard.h"

#include "app/atomicfile.h"
#include "app/counters.h"
#include "app/lanstr.h"
#include "app/recordarchive.h"
#include "app/linkcalls.h"
#include "app/wizardpara.h"
#include "platform/clock.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>

namespace {

const char* const kRecordDb = "dbRecord";
const char* const kRecordFile = "RECORD.db";
const char* const kRecordTemplate = "RECORDNULL.db";
const char* const kDateFormat = "yyyy-MM-dd";

// A counter value above this (or negative) in count.txt is taken as damage.
constexpr qint64 kMaxCount = 100000000;

bool IsRecordDate(const QString& text)
{
    return QDate::fromString(text, QLatin1String(kDateFormat)).isValid();
}

// The log's connection, opened when it is closed. Invalid when it does not
// exist or does not open.
QSqlDatabase OpenRecordDb()
{
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(kRecordDb), false);
    if (db.isValid() && !db.isOpen())
        db.open();
    return db.isOpen() ? db : QSqlDatabase();
}

}  // namespace

void ZuZeWizard::InsertRecord(QString s)
{
    const QDateTime time = Clock::now();
    if (QThread::currentThread() != thread()) {
        // The connection belongs to the main window's thread.
        QMetaObject::invokeMethod(
            this, [this, time, s] { insertRecordAt(time, s); }, Qt::QueuedConnection);
        return;
    }
    insertRecordAt(time, s);
}

void ZuZeWizard::insertRecordAt(const QDateTime& time, const QString& remark)
{
    QSqlDatabase db = OpenRecordDb();
    if (!db.isValid())
        return;

    const int level = static_cast<int>(accessLevel);
    const QString levelText = LanStr(level == 2 ? 154 : level == 1 ? 155 : 156);

    LinkCalls& link = FoundationLink();
    if (gpWPara != nullptr && gpWPara->cnt_net_enable != 0 && link.ready && link.ready()
        && link.sendRecord)
        link.sendRecord(time, levelText, remark);

    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "INSERT INTO RECORD(recordtime, recordpassword, remarks) VALUES(:time, :level, :remark)"));
    q.bindValue(QStringLiteral(":time"), time.toString(QStringLiteral("hh.mm.ss")));
    q.bindValue(QStringLiteral(":level"), levelText);
    q.bindValue(QStringLiteral(":remark"), remark);
    if (!q.exec())
        qWarning() << "operation log: row not stored:" << remark;
}

void ZuZeWizard::ClearRecord()
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, &ZuZeWizard::ClearRecord, Qt::QueuedConnection);
        return;
    }
    QSqlDatabase db = OpenRecordDb();
    if (!db.isValid())
        return;
    QSqlQuery q(db);
    q.exec(QStringLiteral("DELETE FROM RECORD"));
}

void ZuZeWizard::FLushAll()
{
    for (const char* name : {"dbT", "dbIn", kRecordDb}) {
        QSqlDatabase db = QSqlDatabase::database(QLatin1String(name), false);
        if (db.isValid())
            db.close();
    }
    QThread::msleep(500);
}

void ZuZeWizard::SlotCheckDate()
{
    const QString today = Clock::now().date().toString(QLatin1String(kDateFormat));
    if (today == recordDate)
        return;

    // Any difference starts a new day, also a clock set back.
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(kRecordDb), false);
    if (db.isValid())
        db.close();

    QString oldDay = recordDate;
    if (!IsRecordDate(oldDay)) {
        // time.txt was damaged: the file's own date names the day it belongs to.
        const QFileInfo info{QString::fromLatin1(kRecordFile)};
        oldDay = info.exists() ? info.lastModified().date().toString(QLatin1String(kDateFormat))
                               : QString();
    }
    if (oldDay != today && !startNewRecordDay(oldDay))
        return;  // the old day stays in place; the next check tries again

    recordDate = today;
    if (!WriteFileAtomically(QStringLiteral("time.txt"), recordDate.toUtf8()))
        qWarning() << "operation log: time.txt not written";
}

bool ZuZeWizard::startNewRecordDay(const QString& oldDay)
{
    const QString current = QLatin1String(kRecordFile);
    const QString fresh = current + QStringLiteral(".new");

    // The empty day file is made first, so that a failure leaves the
    // current one untouched.
    QFile::remove(fresh);
    if (!QFile::copy(QLatin1String(kRecordTemplate), fresh)) {
        qWarning() << "operation log: cannot copy" << kRecordTemplate;
        return false;
    }
    QFile::setPermissions(fresh, QFile::permissions(fresh) | QFile::WriteOwner);

    if (QFile::exists(current) && IsRecordDate(oldDay)) {
        recordDir.mkpath(QStringLiteral("."));
        const QString archive = recordDir.absoluteFilePath(oldDay + QStringLiteral(".db"));
        bool archived = false;
        if (QFile::exists(archive)) {
            // Never overwrite an archived day: move this file's rows to it.
            archived = MoveRecordRows(archive, QFileInfo(current).absoluteFilePath());
            if (archived && !QFile::remove(current)) {
                // The rows are in the archive and no longer here: the
                // emptied file serves as the new day's log.
                qWarning() << "operation log: cannot remove" << current << "after archiving it";
                QFile::remove(fresh);
                return true;
            }
        } else {
            archived = QFile::rename(current, archive);
        }
        if (!archived) {
            qWarning() << "operation log: cannot archive" << current << "as" << archive;
            QFile::remove(fresh);
            return false;
        }
    } else if (QFile::exists(current)) {
        // A file of no known day is not thrown away.
        QFile::remove(fresh);
        return false;
    }

    if (!QFile::rename(fresh, current)) {
        qWarning() << "operation log: cannot put the new" << current << "in place";
        return false;
    }
    return true;
}

void ZuZeWizard::InitRecord()
{
    recordDir = QDir(QStringLiteral("./RECORD"));
    if (!recordDir.exists())
        QDir().mkpath(QStringLiteral("./RECORD"));

    QFile timeFile(QStringLiteral("time.txt"));
    if (timeFile.open(QIODevice::ReadOnly)) {
        const QStringList words =
            QString::fromUtf8(timeFile.readAll()).simplified().split(QLatin1Char(' '));
        recordDate = words.value(0);
        timeFile.close();
    } else {
        recordDate = Clock::now().date().toString(QLatin1String(kDateFormat));
        WriteFileAtomically(QStringLiteral("time.txt"), recordDate.toUtf8());
    }

    QFile countFile(QStringLiteral("saveImageCount.txt"));
    if (countFile.open(QIODevice::ReadOnly)) {
        bool ok = false;
        saveImageCount = countFile.readAll().trimmed().toLongLong(&ok);
        if (!ok)
            saveImageCount = 0;
    } else {
        saveImageCount = 0;
        SaveCountWrite();
    }

    SlotCheckDate();

    if (timerCheckDate == nullptr) {
        timerCheckDate = new QTimer(this);
        timerCheckDate->setInterval(60000);
        connect(timerCheckDate, &QTimer::timeout, this, &ZuZeWizard::SlotCheckDate);
    }
}

void ZuZeWizard::CountRead()
{
    FinishPendingResult();
    QFile file(QStringLiteral("count.txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        for (int i = 0; i < 8; ++i) {
            gAllNum[i] = 0;
            gFailNum[i] = 0;
        }
        return;
    }
    const QList<QByteArray> words = file.readAll().simplified().split(' ');
    auto number = [&words](int index) -> int32_t {
        bool ok = false;
        const qint64 v = words.value(index).toLongLong(&ok);
        return ok && v >= 0 && v <= kMaxCount ? static_cast<int32_t>(v) : 0;
    };
    for (int i = 0; i < 8; ++i) {
        gAllNum[i] = number(2 * i);
        gFailNum[i] = number(2 * i + 1);
    }
}

void ZuZeWizard::CountWrite()
{
    RequestCountFileWrite();
}

void ZuZeWizard::SaveCountWrite()
{
    if (!WriteFileAtomically(QStringLiteral("saveImageCount.txt"), QByteArray::number(saveImageCount)))
        qWarning() << "counters: saveImageCount.txt not written";
}
