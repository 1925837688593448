#include "settings/datatransfer.h"

#include "settings/filecopy.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

// Room kept free beyond the estimate: the file system's own bookkeeping.
constexpr qint64 kSpareBytes = 1 << 20;

bool Inside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

QString UpdateTarget(const QString& fileName)
{
    if (fileName.contains(QLatin1String(".tar.gz")))
        return QStringLiteral("newupdate.tar.gz");
    if (fileName.contains(QLatin1String(".tar.xz")))
        return QStringLiteral("newupdate.tar.xz");
    if (fileName.contains(QLatin1String(".rar")))
        return QStringLiteral("newupdate.rar");
    return QString();
}

QString UpdateFileName(const QString& path)
{
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.isEmpty() ? QString() : parts.last();
}

PlaceResult PlaceUpdatePackage(const QString& source, const QString& target)
{
    const QFileInfo info(source);
    if (!info.isFile() || !info.isReadable())
        return PlaceResult::Unusable;
    const QString part = QStringLiteral(".%1.part").arg(target);
    const CopyOutcome outcome = CopyFileChecked(source, part);
    if (outcome == CopyOutcome::Vanished)
        return PlaceResult::Unusable;
    if (outcome != CopyOutcome::Copied)
        return PlaceResult::NotCopied;
    // rename() does not replace; the old package goes only now.
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        return PlaceResult::NotCopied;
    }
    SyncFolder(QStringLiteral("."));
    return PlaceResult::Placed;
}

ExportResult ExportData(const ExportJob& job, ExportSpace* space)
{
    const QString program = QDir::current().absolutePath();
    const QString drive = QDir(job.drive).absolutePath();
    const QString root = drive + QLatin1Char('/') + job.stamp;
    QString name = QDir::current().dirName();
    if (name.isEmpty())
        name = QStringLiteral("bin-AOI");
    // A drive folder inside the program directory is not copied into itself.
    const auto skip = [drive](const QString& folder) { return Inside(folder, drive); };

    const QStorageInfo storage(drive);
    ExportSpace room;
    room.needed = TreeSpace(program, storage.blockSize(), skip) + kSpareBytes;
    room.available = storage.bytesAvailable();
    if (space != nullptr)
        *space = room;
    if (!storage.isValid() || storage.isReadOnly()) {
        qWarning() << "export: the drive" << drive << "cannot be written";
        return ExportResult::NotWritten;
    }
    if (room.available < room.needed) {
        qWarning() << "export: the drive has" << room.available << "bytes free," << room.needed << "needed";
        return ExportResult::NoSpace;
    }

    if (QFileInfo::exists(root) || !QDir().mkpath(root)) {
        qWarning() << "export: cannot make" << root;
        return ExportResult::NotWritten;
    }
    const TreeCopy copy = CopyTreeChecked(program, root + QLatin1Char('/') + name, skip);
    if (!copy.ok) {
        qWarning() << "export: failed at" << copy.failedAt << "; nothing is removed";
        QDir(root).removeRecursively();
        SyncFolder(drive);
        return ExportResult::NotWritten;
    }
    SyncFolder(root);
    SyncFolder(drive);

    // Only the pictures that are on the drive now leave the program directory.
    for (const QString& file : copy.copied) {
        for (const QString& folder : job.clearFolders) {
            const QString prefix = QDir::cleanPath(folder) + QLatin1Char('/');
            if (file.startsWith(prefix)) {
                if (!QFile::remove(file))
                    qWarning() << "export: cannot remove" << file;
                break;
            }
        }
    }
    return ExportResult::Done;
}
