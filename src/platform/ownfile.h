#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Replaces the file `name` in the folder `dirFd` with one holding `data`: written to a
// new name beside it (created exclusively, so nothing there is followed) and renamed
// over it, so a reader never sees half of it and a link at `name` is replaced rather
// than written through. False when it could not be written; `name` is then as it was.
bool replaceOwnFile(int dirFd, const QByteArray &name, const QByteArray &data);

// Removes a symbolic link standing at `name` in the folder `dirFd` (the link, never its
// target), so that whatever writes there next makes a file of its own.
void dropLinkAt(int dirFd, const QByteArray &name);

// Opens `name` (relative to `dirFd`, or AT_FDCWD) only if it is a plain file, or creates
// one when `flags` hold O_CREAT and nothing is there; never through a link at the last
// component. Opening a FIFO would wait until someone opens its other end, and opening
// some devices acts on them: for anything but a plain file it is -1.
int openPlainFileAt(int dirFd, const char *name, int flags, mode_t mode = 0);
