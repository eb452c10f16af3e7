#include "treecopy.h"

#include "platform/direntries.h"
#include "platform/mounts.h"
#include "platform/uniquefd.h"

#include <QList>

#include <climits>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Deeper than this, a tree has no path the system could name anyway.
constexpr int maxCopyDepth = PATH_MAX / 2;
constexpr qsizetype copyChunk = 256 * 1024;

FileResult copyFailure()
{
    return {errno ? errno : EIO};
}

bool sameEntry(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Mode, times and, where the system lets us, the owner of `st` on the open copy `fd`.
// Set-id bits stay only with the owner they were set for.
FileResult keepAttributesOn(int fd, const struct stat &st)
{
    mode_t mode = st.st_mode & 07777;
    if (::fchown(fd, st.st_uid, st.st_gid) != 0)
        mode &= ~mode_t(S_ISUID | S_ISGID);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::fchmod(fd, mode) != 0 || ::futimens(fd, times) != 0)
        return copyFailure();
    return {};
}

// The names of an open folder; a read that fails says so instead of cutting the list short.
FileResult listAllNames(int folderFd, QList<QByteArray> *names)
{
    DirEntries reader;
    *names = reader.allNames(folderFd);
    return reader.error() == 0 ? FileResult{} : FileResult{reader.error()};
}

} // namespace

qint64 TreeCopy::changeOf(const struct stat &st)
{
    return qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
}

bool TreeCopy::asCopied(const struct stat &st) const
{
    const auto it = m_copied.constFind(keyOf(st));
    return it != m_copied.constEnd() && *it == changeOf(st);
}

FileResult TreeCopy::copy(int fromFd, const QByteArray &name, int pinnedFd, int toFd, const QByteArray &toName)
{
    struct stat pinned;
    struct stat st;
    if (::fstat(pinnedFd, &pinned) != 0 || ::fstatat(fromFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return copyFailure();
    if (!sameEntry(pinned, st))
        return {ESTALE};
    return copyEntry(fromFd, name, st, toFd, toName, 0);
}

FileResult TreeCopy::copyEntry(int fromFd, const QByteArray &name, const struct stat &st, int toFd,
                               const QByteArray &toName, int depth)
{
    if (S_ISREG(st.st_mode))
        return copyFile(fromFd, name, st, toFd, toName);
    if (S_ISLNK(st.st_mode))
        return copyLink(fromFd, name, st, toFd, toName);
    if (!S_ISDIR(st.st_mode))
        return {EXDEV}; // a device, pipe or socket: the rename alone could have moved it
    if (depth >= maxCopyDepth)
        return {ENAMETOOLONG};
    // What another file system mounted here holds is not part of the item: a rename
    // would not have taken it either.
    struct stat holder;
    if (::fstat(fromFd, &holder) != 0)
        return copyFailure();
    if (holder.st_dev != st.st_dev || Mounts::isMountTopAt(fromFd, name))
        return {EXDEV};
    return copyFolder(fromFd, name, st, toFd, toName, depth);
}

FileResult TreeCopy::copyFile(int fromFd, const QByteArray &name, const struct stat &st, int toFd,
                              const QByteArray &toName)
{
    const UniqueFd in(m_ops.openAt(fromFd, name, O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
    struct stat opened;
    if (!in || ::fstat(in.get(), &opened) != 0)
        return copyFailure();
    if (!sameEntry(opened, st) || !S_ISREG(opened.st_mode))
        return {ESTALE};
    const UniqueFd out(m_ops.openAt(toFd, toName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600));
    if (!out)
        return copyFailure();
    QByteArray buffer(copyChunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer.data(), size_t(buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return copyFailure();
        if (n == 0)
            break;
        if (const FileResult written = m_ops.writeAll(out.get(), buffer.constData(), n); !written.ok())
            return written;
    }
    struct stat after;
    if (::fstat(in.get(), &after) != 0)
        return copyFailure();
    if (changeOf(after) != changeOf(opened) || after.st_size != opened.st_size)
        return {ESTALE}; // written to while it was read
    if (const FileResult kept = keepAttributesOn(out.get(), opened); !kept.ok())
        return kept;
    if (::fsync(out.get()) != 0)
        return copyFailure();
    remember(opened);
    return {};
}

FileResult TreeCopy::copyFolder(int fromFd, const QByteArray &name, const struct stat &st, int toFd,
                                const QByteArray &toName, int depth)
{
    const UniqueFd in(m_ops.openAt(fromFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
    struct stat opened;
    if (!in || ::fstat(in.get(), &opened) != 0)
        return copyFailure();
    if (!sameEntry(opened, st))
        return {ESTALE};
    if (::mkdirat(toFd, toName.constData(), 0700) != 0)
        return copyFailure();
    const UniqueFd out(m_ops.openAt(toFd, toName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
    if (!out)
        return copyFailure();
    QList<QByteArray> names;
    if (const FileResult listed = listAllNames(in.get(), &names); !listed.ok())
        return listed;
    for (const QByteArray &entry : names) {
        struct stat est;
        if (::fstatat(in.get(), entry.constData(), &est, AT_SYMLINK_NOFOLLOW) != 0)
            return copyFailure();
        if (const FileResult copied = copyEntry(in.get(), entry, est, out.get(), entry, depth + 1); !copied.ok())
            return copied;
    }
    struct stat after;
    if (::fstat(in.get(), &after) != 0)
        return copyFailure();
    if (changeOf(after) != changeOf(opened))
        return {ESTALE}; // an entry came or went while it was copied
    if (const FileResult kept = keepAttributesOn(out.get(), opened); !kept.ok())
        return kept;
    remember(opened);
    return {};
}

FileResult TreeCopy::copyLink(int fromFd, const QByteArray &name, const struct stat &st, int toFd,
                              const QByteArray &toName)
{
    QByteArray target(st.st_size > 0 ? qsizetype(st.st_size) + 1 : PATH_MAX, Qt::Uninitialized);
    const ssize_t n = ::readlinkat(fromFd, name.constData(), target.data(), size_t(target.size()));
    if (n < 0)
        return copyFailure();
    if (n >= target.size())
        return {ESTALE}; // longer than the look said: another link took the name
    target.truncate(n);
    if (::symlinkat(target.constData(), toFd, toName.constData()) != 0)
        return copyFailure();
    struct stat again;
    if (::fstatat(fromFd, name.constData(), &again, AT_SYMLINK_NOFOLLOW) != 0)
        return copyFailure();
    if (!sameEntry(again, st) || changeOf(again) != changeOf(st))
        return {ESTALE};
    // A link's own mode means nothing; its owner and times are kept where allowed.
    (void)::fchownat(toFd, toName.constData(), st.st_uid, st.st_gid, AT_SYMLINK_NOFOLLOW);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::utimensat(toFd, toName.constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return copyFailure();
    remember(st);
    return {};
}

FileResult TreeCopy::removeCopied(int fromFd, const QByteArray &name, bool *untouched)
{
    int removed = 0;
    const FileResult result = removeEntry(fromFd, name, &removed);
    *untouched = removed == 0;
    return result;
}

// Depth first, each entry only while it is as it was copied; a folder goes once all
// of it went, so that one holding anything new or changed stays with that inside.
FileResult TreeCopy::removeEntry(int fromFd, const QByteArray &name, int *removed)
{
    const UniqueFd pin(FileOps::pinAt(fromFd, name));
    struct stat st;
    if (!pin || ::fstat(pin.get(), &st) != 0)
        return copyFailure();
    if (!asCopied(st))
        return {ESTALE};
    if (!S_ISDIR(st.st_mode)) {
        const std::optional<FileId> held = FileOps::identifyFd(pin.get());
        if (!held)
            return copyFailure();
        const FileResult gone = m_ops.removeAt(fromFd, name, *held);
        struct stat left;
        if (gone.ok() && st.st_nlink > 1 && ::fstat(pin.get(), &left) == 0)
            remember(left); // its other names: the unlink moved its change time, nothing else did
        *removed += gone.ok() ? 1 : 0;
        return gone;
    }
    const UniqueFd folder(m_ops.openAt(fromFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
    struct stat opened;
    if (!folder || ::fstat(folder.get(), &opened) != 0)
        return copyFailure();
    if (!sameEntry(opened, st))
        return {ESTALE};
    QList<QByteArray> names;
    if (const FileResult listed = listAllNames(folder.get(), &names); !listed.ok())
        return listed;
    FileResult first;
    for (const QByteArray &entry : names) {
        const FileResult gone = removeEntry(folder.get(), entry, removed);
        if (!gone.ok() && first.ok())
            first = gone;
    }
    if (!first.ok())
        return first;
    // Not through FileOps::removeAt(), which would empty whatever came in since.
    if (::unlinkat(fromFd, name.constData(), AT_REMOVEDIR) != 0)
        return copyFailure();
    ++*removed;
    return {};
}
