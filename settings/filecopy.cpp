#include "settings/filecopy.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 kChunk = 1 << 20;

// Reads the whole file into the hash; false on a read error.
bool HashAll(QFile& file, QCryptographicHash& hash, qint64* size)
{
    QByteArray chunk;
    *size = 0;
    for (;;) {
        chunk = file.read(kChunk);
        if (chunk.isEmpty())
            return file.error() == QFileDevice::NoError;
        hash.addData(chunk);
        *size += chunk.size();
    }
}

QFileInfoList Entries(const QString& folder, QDir::Filters kind)
{
    // Hidden entries belong to the tree; links are not followed.
    return QDir(folder).entryInfoList(
        kind | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Name);
}

bool CopyTree(const QString& from, const QString& to, const QString& relative,
    const std::function<bool(const QString&)>& skip, TreeCopy* result)
{
    if (!QDir().mkpath(to)) {
        result->failedAt = relative.isEmpty() ? QStringLiteral(".") : relative;
        return false;
    }
    for (const QFileInfo& file : Entries(from, QDir::Files)) {
        const QString name = relative.isEmpty() ? file.fileName() : relative + QLatin1Char('/') + file.fileName();
        const CopyOutcome outcome
            = CopyFileChecked(file.absoluteFilePath(), to + QLatin1Char('/') + file.fileName());
        if (outcome == CopyOutcome::Failed) {
            result->failedAt = name;
            return false;
        }
        if (outcome == CopyOutcome::Copied)
            result->copied.append(name);
    }
    for (const QFileInfo& folder : Entries(from, QDir::Dirs)) {
        if (skip && skip(folder.absoluteFilePath()))
            continue;
        const QString name
            = relative.isEmpty() ? folder.fileName() : relative + QLatin1Char('/') + folder.fileName();
        if (!CopyTree(folder.absoluteFilePath(), to + QLatin1Char('/') + folder.fileName(), name, skip, result))
            return false;
    }
    return true;
}

qint64 Blocks(qint64 bytes, qint64 blockSize)
{
    return blockSize <= 0 ? bytes : (bytes + blockSize - 1) / blockSize * blockSize;
}

} // namespace

CopyOutcome CopyFileChecked(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(from))
            return CopyOutcome::Vanished;
        qWarning() << "copy: cannot read" << from << source.errorString();
        return CopyOutcome::Failed;
    }

    QFile::remove(to);
    QFile target(to);
    QCryptographicHash written(QCryptographicHash::Sha1);
    qint64 size = 0;
    bool ok = target.open(QIODevice::WriteOnly);
    while (ok) {
        const QByteArray chunk = source.read(kChunk);
        if (chunk.isEmpty()) {
            ok = source.error() == QFileDevice::NoError;
            break;
        }
        written.addData(chunk);
        size += chunk.size();
        ok = target.write(chunk) == chunk.size();
    }
    ok = ok && target.flush() && ::fsync(target.handle()) == 0;
    target.close();
    ok = ok && target.error() == QFileDevice::NoError;

    if (ok) {
        // The copy as the device holds it, not as the page cache remembers it.
        QFile back(to);
        ok = back.open(QIODevice::ReadOnly);
        if (ok) {
            ::posix_fadvise(back.handle(), 0, 0, POSIX_FADV_DONTNEED);
            QCryptographicHash read(QCryptographicHash::Sha1);
            qint64 readSize = 0;
            ok = HashAll(back, read, &readSize) && readSize == size && read.result() == written.result();
        }
    }
    if (!ok) {
        qWarning() << "copy:" << from << "not copied to" << to << target.errorString();
        QFile::remove(to);
        return CopyOutcome::Failed;
    }
    return CopyOutcome::Copied;
}

TreeCopy CopyTreeChecked(
    const QString& from, const QString& to, const std::function<bool(const QString& absoluteFolder)>& skip)
{
    TreeCopy result;
    if (!QFileInfo(from).isDir()) {
        result.failedAt = QStringLiteral(".");
        return result;
    }
    result.ok = CopyTree(QFileInfo(from).absoluteFilePath(), to, QString(), skip, &result);
    if (result.ok)
        SyncFolder(to);
    return result;
}

qint64 TreeSpace(
    const QString& folder, qint64 blockSize, const std::function<bool(const QString& absoluteFolder)>& skip)
{
    qint64 total = Blocks(1, blockSize);
    for (const QFileInfo& file : Entries(folder, QDir::Files))
        total += Blocks(qMax<qint64>(file.size(), 1), blockSize);
    for (const QFileInfo& sub : Entries(folder, QDir::Dirs)) {
        if (!(skip && skip(sub.absoluteFilePath())))
            total += TreeSpace(sub.absoluteFilePath(), blockSize, skip);
    }
    return total;
}

bool SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
