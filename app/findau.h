#pragma once
// The USB drive: data export, program update and the statistics workbook go
// through a memory stick mounted on "/mnt".
//
// Off the panel (commands are only recorded) there is no stick to mount: the
// drive is then the folder named by the environment variable
// MONITOR_USB_DIR, when it is set. A folder that does not exist is a drive
// that is not plugged in.

#include <QString>

// Finds the first FAT, NTFS or exFAT partition listed by blkid after the
// system disk's ext4 partition and not on the system disk, unmounts whatever
// is mounted on "/mnt", mounts the stick there and returns "/mnt". Returns an
// empty text when there is no stick or it could not be mounted. Blocks its
// caller while the commands run, each at most kFindAUTimeoutMs.
// Off the panel with MONITOR_USB_DIR set: the folder's absolute path, or an
// empty text when the folder does not exist.
QString FindAU();

// Lets go of a drive that FindAU returned once the caller has written to it:
// "sync", then "umount /mnt" for the stick. A folder is left as it is.
// False when a command failed.
bool ReleaseAU(const QString& drive);

// The environment variable that names the drive's folder off the panel.
constexpr const char* kUsbDirVariable = "MONITOR_USB_DIR";

constexpr int kFindAUTimeoutMs = 5000;
