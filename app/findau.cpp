#include "app/findau.h"

#include "platform/commandrunner.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QStringList>

namespace {

const char* const kMountPoint = "/mnt";

// Runs a command and gives its output, or false when it did not start or did
// not finish in time.
bool RunFor(const QString& program, const QStringList& arguments, QByteArray* output)
{
    const CommandResult r = CommandRunner::instance().run(program, arguments, kFindAUTimeoutMs);
    if (!r.started || r.timedOut)
        return false;
    if (output != nullptr)
        *output = r.output;
    return true;
}

// The kernel's mount table, one mounted file system a line. False when it
// cannot be read.
bool ReadMountTable(QByteArray* table)
{
    QByteArray output;
    if (!RunFor(QStringLiteral("cat"), {QStringLiteral("/proc/mounts")}, &output))
        return false;
    *table = output;
    return true;
}

// The device and mount point of each line of the mount table.
QList<QPair<QByteArray, QByteArray>> Mounts(const QByteArray& table)
{
    QList<QPair<QByteArray, QByteArray>> mounts;
    for (const QByteArray& line : table.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 2)
            mounts.append({fields.at(0), fields.at(1)});
    }
    return mounts;
}

bool HasType(const QByteArray& line, const char* type)
{
    return line.contains(QByteArray("TYPE=\"") + type + '"');
}

// The device path of a blkid line, the text before the first ":".
QByteArray DevicePath(const QByteArray& line)
{
    const int colon = line.indexOf(':');
    return colon < 0 ? QByteArray() : line.left(colon).trimmed();
}

// The drive's folder off the panel; empty on the panel or when the variable
// is not set.
QString UsbFolder()
{
    if (CommandRunner::instance().isLive())
        return QString();
    return QString::fromLocal8Bit(qgetenv(kUsbDirVariable));
}

}  // namespace

QString FindAU()
{
    const QString folder = UsbFolder();
    if (!folder.isEmpty()) {
        const QFileInfo info(folder);
        return info.isDir() ? QDir(info.absoluteFilePath()).absolutePath() : QString();
    }

    QByteArray listing;
    if (!RunFor(QStringLiteral("blkid"), {}, &listing) || listing.trimmed().isEmpty())
        return QString();

    QByteArray systemDisk;
    QList<QByteArray> sticks;
    for (const QByteArray& line : listing.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QByteArray device = DevicePath(line);
        if (device.isEmpty())
            continue;
        if (HasType(line, "ext4")) {
            QByteArray disk = device;
            while (!disk.isEmpty() && disk.back() >= '0' && disk.back() <= '9')
                disk.chop(1);
            systemDisk = disk;
        } else if (HasType(line, "vfat") || HasType(line, "ntfs") || HasType(line, "exfat")) {
            // Only a device node is passed to mount, never anything that
            // could read as an option.
            if (!systemDisk.isEmpty() && !device.contains(systemDisk)
                && device.startsWith("/dev/"))
                sticks.append(device);
        }
    }
    if (sticks.isEmpty())
        return QString();
    const QString stick = QString::fromLocal8Bit(sticks.first());

    QByteArray table;
    if (!ReadMountTable(&table))
        return QString();
    int mounted = 0;
    for (const auto& m : Mounts(table)) {
        if (m.second == kMountPoint)
            ++mounted;
    }
    for (int i = 0; i < mounted; ++i)
        RunFor(QStringLiteral("umount"), {QLatin1String(kMountPoint)}, nullptr);

    QByteArray mountOutput;
    if (!RunFor(QStringLiteral("mount"), {stick, QLatin1String(kMountPoint)}, &mountOutput))
        return QString();

    if (!ReadMountTable(&table))
        return QString();
    for (const auto& m : Mounts(table)) {
        if (m.first == sticks.first() && m.second == kMountPoint)
            return QLatin1String(kMountPoint);
    }
    return QString();
}

bool ReleaseAU(const QString& drive)
{
    bool ok = RunFor(QStringLiteral("sync"), {}, nullptr);
    if (drive == QLatin1String(kMountPoint)) {
        const CommandResult r = CommandRunner::instance().run(
            QStringLiteral("umount"), {QLatin1String(kMountPoint)}, kFindAUTimeoutMs);
        ok = r.ok() && ok;
    }
    return ok;
}
