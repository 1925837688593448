#pragma once
// The USB drive: data export, program update and the statistics workbook go
// through a memory stick mounted on "/mnt".

#include <QString>

// Finds the first FAT, NTFS or exFAT partition listed by blkid after the
// system disk's ext4 partition and not on the system disk, unmounts whatever
// is mounted on "/mnt", mounts the stick there and returns "/mnt". Returns an
// empty text when there is no stick or it could not be mounted. Blocks its
// caller while the commands run, each at most kFindAUTimeoutMs.
QString FindAU();

constexpr int kFindAUTimeoutMs = 5000;
