#include "longpath.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens all but the last piece of a long path, leaving in `rest` what remains to be
// looked up from the descriptor returned (AT_FDCWD when the path is short enough).
int openLeadingPieces(const QByteArray &path, const char *&rest)
{
    rest = path.constData();
    int dirFd = AT_FDCWD;
    qsizetype start = 0;
    while (path.size() - start >= PATH_MAX) {
        // The longest leading piece that ends at a slash and fits in one call.
        qsizetype cut = path.lastIndexOf('/', start + PATH_MAX - 2);
        if (cut < start) {
            if (dirFd != AT_FDCWD)
                close(dirFd);
            errno = ENAMETOOLONG;
            return -1;
        }
        // The root itself is a piece of its own ("/"), never an empty one.
        const QByteArray piece = cut == start ? path.mid(start, 1) : path.mid(start, cut - start);
        const int next = openat(dirFd, piece.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int error = errno;
        if (dirFd != AT_FDCWD)
            close(dirFd);
        if (next < 0) {
            errno = error;
            return -1;
        }
        dirFd = next;
        start = cut + 1;
        while (start < path.size() && path[start] == '/')
            ++start;
    }
    rest = path.constData() + start;
    if (*rest == 0)
        rest = ".";
    return dirFd;
}

int statAt(const QByteArray &path, struct stat *st, int flags)
{
    const char *rest = nullptr;
    const int dirFd = openLeadingPieces(path, rest);
    if (dirFd == -1)
        return -1;
    const int result = fstatat(dirFd, rest, st, flags);
    const int error = errno;
    if (dirFd != AT_FDCWD)
        close(dirFd);
    errno = error;
    return result;
}

} // namespace

int openLong(const QByteArray &path, int flags)
{
    const char *rest = nullptr;
    const int dirFd = openLeadingPieces(path, rest);
    if (dirFd == -1)
        return -1;
    const int fd = openat(dirFd, rest, flags | O_CLOEXEC);
    const int error = errno;
    if (dirFd != AT_FDCWD)
        close(dirFd);
    errno = error;
    return fd;
}

int lstatLong(const QByteArray &path, struct stat *st)
{
    return statAt(path, st, AT_SYMLINK_NOFOLLOW);
}

int statLong(const QByteArray &path, struct stat *st)
{
    return statAt(path, st, 0);
}
