#pragma once
// Parameter groups: named snapshots of a mould set-up. A group is a folder
// "./paraGroup/<name>" holding copies of the camera folders
// "cammer<camera><detection>" (templates and ignore masks) and of PARAM.db
// (system parameters and every ROI table). SN.db, the operation log, the
// counters and the statistics are not part of a group. The group "default"
// holds the factory files: the default databases and the factory package.
//
// A group's name becomes a folder name only after IsSafeGroupName accepted
// it, and every file operation here uses QDir and QFile; nothing goes
// through a shell. All paths are relative to the program directory, the
// working directory of the process.
//
// Power is cut without warning on the panel, so every change is made in a
// hidden folder first and put in place by renames:
// - a backup is built in "paraGroup/.backup-<name>" and then takes the place
//   of the old group of that name;
// - a deleted group is renamed "paraGroup/.delete-<name>" at once (it leaves
//   the list) and removed afterwards;
// - a restore copies the group into "./.paraGroupRestore" and checks it while
//   the working files stay untouched; writing the plan "<stage>/.commit" is
//   the moment it is decided; the renames that follow are repeated by the
//   next start (FinishParaGroupRestore) when the power went in between. So a
//   power cut leaves the old set or the new one, never a mixture.
// Hidden folders never show in the list: a valid name never starts with ".".
//
// The backup, restore-staging and removal functions take their time; the
// settings screen runs them on a worker thread.

#include <QString>
#include <QStringList>

constexpr const char* kParaGroupDir = "paraGroup";
constexpr const char* kDefaultParaGroup = "default";
// Names are folder names on the panel's disk and on FAT drives.
constexpr int kParaGroupNameMaxLength = 32;
// The selected group's name, beside sysadd.txt (which keeps its position in
// the list for those who read it).
constexpr const char* kSelectedGroupFile = "paragroup.txt";
// The folder a restore is prepared in, in the program directory.
constexpr const char* kRestoreStage = ".paraGroupRestore";

// Letters of any script (Chinese among them), decimal digits 0-9, "_" and
// "-", 1 to kParaGroupNameMaxLength characters. "." and ".." and everything
// with a separator, blank or control character are refused.
bool IsSafeGroupName(const QString& name);

// "camera" 1-8 and "detection" 1-8: "cammer<camera><detection>".
QString CameraFolderName(int camera, int detection);
// True for "cammer11" to "cammer88".
bool IsCameraFolderName(const QString& name);

// The groups: the visible sub-folders of "./paraGroup", in name order.
QStringList ListParaGroups();
// Clears what an interrupted backup or delete left in "./paraGroup": a
// half-built backup goes, a group moved aside for its replacement comes back
// when the replacement is not there, a group being deleted goes.
void TidyParaGroups();

// True when file is an SQLite database that passes the integrity check and
// holds the table "sysparam". Opens it read-only on a connection of the
// calling thread.
bool ParamDbIsSound(const QString& file);

enum class GroupJob {
    Done,
    NoGroup, // the group folder is not there
    Damaged, // the group holds no sound PARAM.db
    Failed, // a copy, folder or rename failed
};

// Saves the working set as the group name: the camera folders of cameras 1
// to 8 and detections 1 to detections that exist, and a consistent copy of
// PARAM.db (taken by SQLite, so a write of the GUI thread meanwhile cannot
// tear it). An existing group of that name is replaced only by a complete
// new one; on failure it stays as it was.
GroupJob BackupParaGroup(const QString& name, int detections);

// Takes the group out of the list at once (a rename); hidden names the folder
// to remove afterwards with RemoveHiddenGroup. False when it could not be
// renamed (or is "default" or not a safe name).
bool HideParaGroup(const QString& name, QString* hidden);
bool RemoveHiddenGroup(const QString& hidden);

// Copies PARAM.db and the camera folders of the group into the restore stage
// and checks the copy of PARAM.db. Nothing of the working set is touched.
GroupJob StageParaGroupRestore(const QString& name);
// Decides the staged restore: writes the plan of what leaves the working set
// without a replacement from the group (the camera folders of cameras 1 to 8
// and detections 1 to detections, anything SQLite keeps beside PARAM.db).
// False when it could not be written; the stage is removed then and nothing
// has changed.
bool DecideParaGroupRestore(int detections);
// Puts a decided restore in place by renames. The database connections on
// PARAM.db must be closed. False when a step failed; the next start finishes
// it.
bool ApplyParaGroupRestore();
// At start-up, before PARAM.db is opened: finishes a decided restore that a
// power cut interrupted, or drops one that was not decided yet.
void FinishParaGroupRestore();

// The name of the selected group, empty when none is stored.
QString LoadSelectedGroupName();
bool SaveSelectedGroupName(const QString& name);
