/*
 * Writes and opens files relative to a folder descriptor. replaceOwnFile writes a sibling, syncs
 * it and renames it over the name. dropLinkAt removes only a symbolic link. openPlainFileAt checks
 * the entry before and after opening, so only a regular file is returned.
 */
#include "platform/ownfile.h"

#include "platform/uniquefd.h"

#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

bool replaceOwnFile(int dirFd, const QByteArray &name, const QByteArray &data)
{
    // The random base-36 suffix makes a clash unlikely, and O_EXCL fails rather than reuse a name
    // that exists.
    const QByteArray temporary = name + ".new-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    UniqueFd fd(::openat(dirFd, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd)
        return false;
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd.get(), data.constData() + written, size_t(data.size() - written));
        // An interrupted write is retried; a zero or failing write ends the loop with written
        // short, so complete is false.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    // fsync runs before the rename so the contents are on disk before the name points at them.
    const bool complete = written == data.size() && ::fsync(fd.get()) == 0;
    fd.reset();
    if (!complete || ::renameat(dirFd, temporary.constData(), dirFd, name.constData()) != 0) {
        ::unlinkat(dirFd, temporary.constData(), 0);
        return false;
    }
    return true;
}

void dropLinkAt(int dirFd, const QByteArray &name)
{
    struct stat st;
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        ::unlinkat(dirFd, name.constData(), 0);
}

int openPlainFileAt(int dirFd, const char *name, int flags, mode_t mode)
{
    struct stat seen;
    if (::fstatat(dirFd, name, &seen, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(seen.st_mode)) {
            errno = EINVAL;
            return -1;
        }
    } else if (errno != ENOENT || !(flags & O_CREAT)) {
        return -1;
    }
    // Non-blocking as well, for whatever took the name since the look.
    const int fd = ::openat(dirFd, name, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    struct stat opened;
    if (fd >= 0 && (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}
