#include "settings/paragroups.h"

#include "app/atomicfile.h"
#include "settings/filecopy.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <unistd.h>

namespace {

const QString kParamDb = QStringLiteral("PARAM.db");
const QString kCommit = QStringLiteral(".commit");
const char* const kBackupPrefix = ".backup-";
const char* const kOldPrefix = ".old-";
const char* const kDeletePrefix = ".delete-";

QString GroupPath(const QString& name)
{
    return QLatin1String(kParaGroupDir) + QLatin1Char('/') + name;
}

QString StageDir()
{
    return QLatin1String(kRestoreStage);
}

QString TrashDir()
{
    return QLatin1String(kRestoreStage) + QStringLiteral(".old");
}

// Removes a file or a folder with everything in it; true when it is gone.
bool RemovePath(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

// A connection of the calling thread, removed again when it goes.
class ThreadConnection {
public:
    explicit ThreadConnection(const char* purpose)
        : name_(QStringLiteral("%1-%2").arg(QLatin1String(purpose)).arg(quintptr(QThread::currentThreadId())))
    {
    }
    ~ThreadConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    QSqlDatabase open(const QString& file, bool readOnly)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(file);
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.open();
        return db;
    }

private:
    QString name_;
};

// A consistent copy of PARAM.db, taken by SQLite itself.
bool CopyParamDb(const QString& to)
{
    if (!QFileInfo(kParamDb).isFile())
        return false;
    QFile::remove(to);
    bool ok = false;
    {
        ThreadConnection connection("paraGroupCopy");
        QSqlDatabase db = connection.open(kParamDb, true);
        if (db.isOpen()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("VACUUM INTO ?"));
            q.addBindValue(QFileInfo(to).absoluteFilePath());
            ok = q.exec();
            if (!ok)
                qWarning() << "parameter group: PARAM.db not copied:" << q.lastError().text();
        }
    }
    if (ok) {
        // Forced onto the disk before the group counts as saved.
        QFile copy(to);
        ok = copy.open(QIODevice::ReadWrite) && copy.flush() && ::fsync(copy.handle()) == 0;
    }
    return ok && ParamDbIsSound(to);
}

// PARAM.db and what SQLite may keep beside it.
const QStringList& ParamDbFiles()
{
    static const QStringList files { QStringLiteral("PARAM.db"), QStringLiteral("PARAM.db-journal"),
        QStringLiteral("PARAM.db-wal"), QStringLiteral("PARAM.db-shm") };
    return files;
}

// Moves name of the program directory into the trash folder, replacing what
// the trash holds under that name.
bool MoveAside(const QString& name)
{
    const QFileInfo current(name);
    if (!current.exists() && !current.isSymLink())
        return true;
    const QString aside = TrashDir() + QLatin1Char('/') + name;
    return RemovePath(aside) && QDir().rename(name, aside);
}

// The stage's entries that a restore puts in place.
QStringList StagedEntries()
{
    QStringList entries;
    const QStringList names
        = QDir(StageDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        if (name == kParamDb || IsCameraFolderName(name))
            entries.append(name);
    }
    return entries;
}

} // namespace

// Every step may be repeated after a power cut.
bool ApplyParaGroupRestore()
{
    QFile plan(StageDir() + QLatin1Char('/') + kCommit);
    if (!plan.open(QIODevice::ReadOnly))
        return false;
    QStringList leaving;
    for (const QByteArray& line : plan.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line.trimmed());
        if (IsCameraFolderName(name) || ParamDbFiles().contains(name))
            leaving.append(name);
    }
    plan.close();
    if (!QDir().mkpath(TrashDir()))
        return false;

    // The plan names only what has no staged replacement; what is still in
    // the stage goes in, what has gone in already stays.
    const QStringList staged = StagedEntries();
    for (const QString& name : leaving) {
        if (!staged.contains(name) && !MoveAside(name)) {
            qWarning() << "parameter group: cannot move" << name << "aside";
            return false;
        }
    }
    for (const QString& name : staged) {
        if (!MoveAside(name) || !QDir().rename(StageDir() + QLatin1Char('/') + name, name)) {
            qWarning() << "parameter group: cannot put" << name << "in place";
            return false;
        }
    }
    SyncFolder(QStringLiteral("."));
    RemovePath(TrashDir());
    QFile::remove(StageDir() + QLatin1Char('/') + kCommit);
    RemovePath(StageDir());
    SyncFolder(QStringLiteral("."));
    return true;
}

bool IsSafeGroupName(const QString& name)
{
    const QList<uint> points = name.toUcs4();
    if (points.isEmpty() || points.size() > kParaGroupNameMaxLength)
        return false;
    for (const uint c : points) {
        const bool digit = c >= '0' && c <= '9';
        if (!(digit || c == '_' || c == '-' || QChar::isLetter(char32_t(c))))
            return false;
    }
    return true;
}

QString CameraFolderName(int camera, int detection)
{
    return QStringLiteral("cammer%1%2").arg(camera).arg(detection);
}

bool IsCameraFolderName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^cammer[1-8][1-8]$"));
    return pattern.match(name).hasMatch();
}

QStringList ListParaGroups()
{
    return QDir(QLatin1String(kParaGroupDir)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

void TidyParaGroups()
{
    QDir groups { QLatin1String(kParaGroupDir) };
    const QStringList hidden
        = groups.entryList(QStringList { QStringLiteral(".*") }, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& entry : hidden) {
        const QString path = groups.filePath(entry);
        if (entry.startsWith(QLatin1String(kBackupPrefix)) || entry.startsWith(QLatin1String(kDeletePrefix))) {
            RemovePath(path);
        } else if (entry.startsWith(QLatin1String(kOldPrefix))) {
            const QString name = entry.mid(int(qstrlen(kOldPrefix)));
            if (IsSafeGroupName(name) && !groups.exists(name))
                groups.rename(entry, name);
            else
                RemovePath(path);
        }
    }
}

bool ParamDbIsSound(const QString& file)
{
    if (!QFileInfo(file).isFile())
        return false;
    ThreadConnection connection("paraGroupCheck");
    QSqlDatabase db = connection.open(file, true);
    if (!db.isOpen())
        return false;
    QSqlQuery check(db);
    bool sound = check.exec(QStringLiteral("PRAGMA integrity_check")) && check.next()
        && check.value(0).toString() == QLatin1String("ok");
    check.finish();
    if (sound) {
        QSqlQuery table(db);
        sound = table.exec(QStringLiteral(
                    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'sysparam'"))
            && table.next() && table.value(0).toInt() > 0;
    }
    if (!sound)
        qWarning() << "parameter group:" << file << "is not a sound parameter database";
    return sound;
}

GroupJob BackupParaGroup(const QString& name, int detections)
{
    if (!IsSafeGroupName(name))
        return GroupJob::Failed;
    const QString target = GroupPath(name);
    const QString stage = GroupPath(QLatin1String(kBackupPrefix) + name);
    if (!RemovePath(stage) || !QDir().mkpath(stage))
        return GroupJob::Failed;

    bool ok = true;
    for (int camera = 1; ok && camera <= 8; ++camera) {
        for (int detection = 1; ok && detection <= detections && detection <= 8; ++detection) {
            const QString folder = CameraFolderName(camera, detection);
            if (QFileInfo(folder).isDir())
                ok = CopyTreeChecked(folder, stage + QLatin1Char('/') + folder).ok;
        }
    }
    ok = ok && CopyParamDb(stage + QLatin1Char('/') + kParamDb) && SyncFolder(stage);
    if (!ok) {
        RemovePath(stage);
        return GroupJob::Failed;
    }

    // The old group is set aside until the new one is in its place.
    const QString old = GroupPath(QLatin1String(kOldPrefix) + name);
    const bool replacing = QFileInfo(target).exists();
    if (replacing && (!RemovePath(old) || !QDir().rename(target, old))) {
        RemovePath(stage);
        return GroupJob::Failed;
    }
    if (!QDir().rename(stage, target)) {
        if (replacing)
            QDir().rename(old, target);
        RemovePath(stage);
        return GroupJob::Failed;
    }
    SyncFolder(QLatin1String(kParaGroupDir));
    if (replacing)
        RemovePath(old);
    return GroupJob::Done;
}

bool HideParaGroup(const QString& name, QString* hidden)
{
    if (!IsSafeGroupName(name) || name == QLatin1String(kDefaultParaGroup) || !QFileInfo(GroupPath(name)).isDir())
        return false;
    const QString aside = GroupPath(QLatin1String(kDeletePrefix) + name);
    if (!RemovePath(aside) || !QDir().rename(GroupPath(name), aside))
        return false;
    SyncFolder(QLatin1String(kParaGroupDir));
    *hidden = aside;
    return true;
}

bool RemoveHiddenGroup(const QString& hidden)
{
    return RemovePath(hidden);
}

GroupJob StageParaGroupRestore(const QString& name)
{
    const QString group = GroupPath(name);
    if (!IsSafeGroupName(name) || !QFileInfo(group).isDir())
        return GroupJob::NoGroup;
    const QString source = group + QLatin1Char('/') + kParamDb;
    if (!QFileInfo(source).isFile())
        return GroupJob::Damaged;

    RemovePath(TrashDir());
    if (!RemovePath(StageDir()) || !QDir().mkpath(StageDir()))
        return GroupJob::Failed;
    const QString stagedDb = StageDir() + QLatin1Char('/') + kParamDb;
    if (CopyFileChecked(source, stagedDb) != CopyOutcome::Copied) {
        RemovePath(StageDir());
        return GroupJob::Failed;
    }
    // The copy is what will be used, so the copy is what is checked.
    if (!ParamDbIsSound(stagedDb)) {
        RemovePath(StageDir());
        return GroupJob::Damaged;
    }
    const QStringList folders = QDir(group).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& folder : folders) {
        if (!IsCameraFolderName(folder))
            continue;
        if (!CopyTreeChecked(group + QLatin1Char('/') + folder, StageDir() + QLatin1Char('/') + folder).ok) {
            RemovePath(StageDir());
            return GroupJob::Failed;
        }
    }
    SyncFolder(StageDir());
    return GroupJob::Done;
}

bool DecideParaGroupRestore(int detections)
{
    // What leaves the working set without a replacement from the group: the
    // camera folders of the detections in use and anything SQLite keeps
    // beside PARAM.db.
    const QStringList staged = StagedEntries();
    QStringList leaving = ParamDbFiles();
    for (int camera = 1; camera <= 8; ++camera) {
        for (int detection = 1; detection <= detections && detection <= 8; ++detection)
            leaving.append(CameraFolderName(camera, detection));
    }
    QByteArray plan;
    for (const QString& name : leaving) {
        if (!staged.contains(name))
            plan += name.toLatin1() + '\n';
    }
    if (!QFileInfo(StageDir() + QLatin1Char('/') + kParamDb).isFile()
        || !WriteFileAtomically(StageDir() + QLatin1Char('/') + kCommit, plan)) {
        RemovePath(StageDir());
        return false;
    }
    SyncFolder(StageDir());
    return true;
}

void FinishParaGroupRestore()
{
    if (QFileInfo(StageDir()).isDir()) {
        if (QFileInfo(StageDir() + QLatin1Char('/') + kCommit).isFile()) {
            if (ApplyParaGroupRestore())
                qInfo() << "parameter group: an interrupted restore was finished";
            else
                qWarning() << "parameter group: an interrupted restore could not be finished";
            return;
        }
        qInfo() << "parameter group: an undecided restore was dropped";
        RemovePath(StageDir());
    }
    RemovePath(TrashDir());
}

QString LoadSelectedGroupName()
{
    QFile file { QLatin1String(kSelectedGroupFile) };
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString name = QString::fromUtf8(file.readAll()).trimmed();
    return IsSafeGroupName(name) ? name : QString();
}

bool SaveSelectedGroupName(const QString& name)
{
    return WriteFileAtomically(QLatin1String(kSelectedGroupFile), name.toUtf8() + '\n');
}
