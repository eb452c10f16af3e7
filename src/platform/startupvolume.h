#pragma once

#include <QString>

// The name shown for the volume that holds the home folder: the label of its file
// system, else the label of the root file system, else the platform's word for the
// computer (most Linux installations leave their file systems unlabelled).
QString startupVolumeName();
// The same for the given home and root folders, read from the given tables (see below).
QString startupVolumeName(const QString &home, const QString &root, const QString &mountInfoFile,
                          const QString &byLabelDir);

// The label of the file system holding path, found through a mount table in the
// format of /proc/self/mountinfo and a folder of links named after labels pointing at
// their devices (as /dev/disk/by-label); empty when it has none.
QString fileSystemLabel(const QString &path, const QString &mountInfoFile, const QString &byLabelDir);
