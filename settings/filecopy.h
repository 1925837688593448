#pragma once
// Copying files that must arrive whole: the parameter groups, the update
// package and the data export. Every copy is written to its target, forced
// onto the device and read back from there before it counts; a copy that
// failed is removed again, so that no half-written file is ever taken for a
// good one. Nothing here goes through a shell.
//
// These run on worker threads: a large copy must never hold up the detection
// cycle on the GUI thread.

#include <QString>
#include <QStringList>

#include <functional>

enum class CopyOutcome {
    Copied,
    Vanished, // the source was gone when its turn came (a picture pruned meanwhile)
    Failed, // the source could not be read or the target not written or read back
};

// Copies the file from to the new file to (an existing to is replaced).
CopyOutcome CopyFileChecked(const QString& from, const QString& to);

// What a tree copy did.
struct TreeCopy {
    bool ok = false;
    // The files copied, relative to the source folder, in the order copied.
    QStringList copied;
    // The first file that failed, relative to the source folder.
    QString failedAt;
};

// Copies the regular files and folders below from into to (made as needed),
// without following symbolic links; a file that vanishes meanwhile is left
// out. skip, when set, names absolute folder paths that are not descended
// into. Stops at the first failure.
TreeCopy CopyTreeChecked(const QString& from, const QString& to,
    const std::function<bool(const QString& absoluteFolder)>& skip = {});

// The room the regular files below folder take on a file system with blocks
// of blockSize bytes (every file and folder takes whole blocks), with the same
// rules as CopyTreeChecked.
qint64 TreeSpace(const QString& folder, qint64 blockSize,
    const std::function<bool(const QString& absoluteFolder)>& skip = {});

// Makes the entries of a folder (files created, renamed or removed in it)
// durable. False when the folder could not be synced.
bool SyncFolder(const QString& folder);
