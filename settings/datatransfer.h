#pragma once
// The program update and the data export through the USB drive, and the
// factory reset, which hands the factory package to the same update
// mechanism.
//
// An update package is placed in the program directory as "newupdate.tar.gz",
// "newupdate.tar.xz" or "newupdate.rar"; software outside the monitor applies
// it at the next boot. The export copies the whole program directory to a
// folder named by the time on the drive and then clears the folders of
// unannotated detection images.
//
// The functions that copy take their time; the settings screen runs them on
// a worker thread.

#include <QString>
#include <QStringList>

// The factory package of the group "default".
constexpr const char* kFactoryPackage = "paraGroup/default/20clearsh.tar.gz";

// The name an update package is placed under, by the first of ".tar.gz",
// ".tar.xz" and ".rar" that fileName contains; empty when it contains none.
QString UpdateTarget(const QString& fileName);

// The last non-empty part of path split at "/".
QString UpdateFileName(const QString& path);

enum class PlaceResult {
    Placed,
    Unusable, // source is not a readable regular file
    NotCopied, // the copy failed or did not read back the same
};

// Copies source into the program directory as target: written under a
// temporary name, checked, then renamed, so that target is either absent,
// the old one or the complete new one.
PlaceResult PlaceUpdatePackage(const QString& source, const QString& target);

struct ExportJob {
    // The drive's folder, as FindAU gave it.
    QString drive;
    // The export folder's name, the time "yyyy-MM-dd_hh.mm.ss".
    QString stamp;
    // Folders of the program directory whose files are removed once they
    // are safely on the drive (relative, "originalimage/cammer11").
    QStringList clearFolders;
};

enum class ExportResult {
    Done,
    NoSpace, // the drive has less room than the program directory needs
    NotWritten, // the drive refused a folder or a file, or a copy read back wrong
};

// The room the drive must have, and has, for the program directory.
struct ExportSpace {
    qint64 needed = 0;
    qint64 available = 0;
};

// Copies the program directory (the working directory) into
// "<drive>/<stamp>/<the program directory's name>". The drive's free room is
// checked first; a failed copy is removed from the drive again. Only after the
// whole copy succeeded are the files of the clear folders that were copied
// removed; a picture saved meanwhile stays. space, when given, receives the
// figures of the room check.
ExportResult ExportData(const ExportJob& job, ExportSpace* space = nullptr);
