/*
 * Reaches an absolute folder path through descriptors. ownFolderParts splits the path, then
 * deepestForRoot or deepestForUser finds the deepest existing folder and how many parts lead to
 * it. reachOwnFolder then makes and opens the rest one component at a time, checking each, and
 * checks the final folder once more. Every failure is an empty UniqueFd with errno set; a failed
 * ownership or layout check is EPERM through notOwnFolder.
 */
#include "platform/ownfolder.h"

#include <QList>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool othersMayWriteIn(const struct stat &st)
{
    return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// In a folder others may write, anyone may rename an entry unless the sticky bit keeps
// all but its owner from it.
bool othersMayRenameIn(const struct stat &folder)
{
    return othersMayWriteIn(folder) && (folder.st_mode & S_ISVTX) == 0;
}

bool isUsersOwnFolder(const struct stat &st, uid_t user)
{
    // Example: a user's folder with mode 0775 passes, while root's folder with 0775 fails, because
    // S_IWGRP is in notOthers for root.
    const mode_t notOthers = user == 0 ? (S_IWGRP | S_IWOTH) : S_IWOTH;
    return S_ISDIR(st.st_mode) && st.st_uid == user && (st.st_mode & notOthers) == 0;
}

UniqueFd openOwnFolderAt(int at, const QByteArray &name)
{
    return UniqueFd(::openat(at, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

UniqueFd notOwnFolder()
{
    errno = EPERM;
    return {};
}

// The components of an absolute path; none for a relative one or one with "..", whose
// meaning depends on what stands before it.
std::optional<QList<QByteArray>> ownFolderParts(const QByteArray &path)
{
    // A NUL byte would cut the path short at the C calls that take constData().
    if (!path.startsWith('/') || path.contains('\0'))
        return std::nullopt;
    QList<QByteArray> parts;
    // Empty parts from repeated or trailing slashes, and ".", are dropped: "/a//b/./" gives {a,
    // b}.
    for (const QByteArray &part : path.split('/')) {
        if (part == "..")
            return std::nullopt;
        if (!part.isEmpty() && part != ".")
            parts.append(part);
    }
    return parts;
}

QByteArray ownFolderWay(const QList<QByteArray> &parts, qsizetype depth)
{
    // Example: parts {a, b, c} with depth 2 give "/a/b"; depth 0 gives "/".
    return '/' + parts.mid(0, depth).join('/');
}

// The deepest folder of `parts` that exists, and how many of the parts lead to it.
struct DeepestOwnWay
{
    UniqueFd folder;
    qsizetype depth = 0;
};

DeepestOwnWay deepestForRoot(const QList<QByteArray> &parts)
{
    UniqueFd at(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat above;
    if (!at || ::fstat(at.get(), &above) != 0 || above.st_uid != 0)
        return {notOwnFolder(), 0};
    for (qsizetype depth = 0; depth < parts.size(); ++depth) {
        UniqueFd next = openOwnFolderAt(at.get(), parts.at(depth));
        // A missing component ends the walk, and the already checked folder above it is where
        // making begins.
        if (!next && errno == ENOENT)
            return {std::move(at), depth};
        struct stat st;
        // othersMayRenameIn(above) tests the folder that holds the component just opened.
        if (!next || ::fstat(next.get(), &st) != 0 || st.st_uid != 0 || othersMayRenameIn(above))
            return {notOwnFolder(), 0}; // a link, a file, another user's folder, or one they may swap
        at = std::move(next);
        above = st;
    }
    return {std::move(at), parts.size()};
}

DeepestOwnWay deepestForUser(const QList<QByteArray> &parts, uid_t user)
{
    // Tries the whole path first, then drops one component at a time; depth 0 opens "/" itself.
    for (qsizetype depth = parts.size(); depth >= 0; --depth) {
        UniqueFd folder(::open(ownFolderWay(parts, depth).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder && errno == ENOENT)
            continue;
        struct stat st;
        if (!folder || ::fstat(folder.get(), &st) != 0)
            return {};
        if (st.st_uid != user && st.st_uid != 0)
            return {notOwnFolder(), 0};
        return {std::move(folder), depth};
    }
    return {};
}

UniqueFd reachOwnFolder(const QByteArray &path, bool make, const OwnFolder::MadeHook &made)
{
    const auto parts = ownFolderParts(path);
    if (!parts) {
        errno = EINVAL;
        return {};
    }
    const uid_t user = ::geteuid();
    DeepestOwnWay deepest = user == 0 ? deepestForRoot(*parts) : deepestForUser(*parts, user);
    UniqueFd at = std::move(deepest.folder);
    if (!at)
        return {};
    struct stat st;
    for (qsizetype depth = deepest.depth; depth < parts->size(); ++depth) {
        if (!make) {
            errno = ENOENT;
            return {};
        }
        if (::fstat(at.get(), &st) != 0)
            return {};
        if (user == 0 && othersMayWriteIn(st))
            return notOwnFolder();
        const QByteArray &name = parts->at(depth);
        // Only the last component gets 0700; folders on the way get 0755, both reduced by the
        // umask. EEXIST is accepted, because whatever stands there is opened and checked next.
        if (::mkdirat(at.get(), name.constData(), depth + 1 == parts->size() ? 0700 : 0755) == 0) {
            ::fsync(at.get()); // the new folder's name lasts as well
            if (made)
                made(ownFolderWay(*parts, depth + 1));
        } else if (errno != EEXIST) {
            return {};
        }
        UniqueFd next = openOwnFolderAt(at.get(), name);
        // ELOOP or ENOTDIR means a link or a non-folder holds the name, which becomes EPERM; other
        // failures keep their errno.
        if (!next && errno != ELOOP && errno != ENOTDIR)
            return {};
        if (!next || ::fstat(next.get(), &st) != 0 || !isUsersOwnFolder(st, user))
            return notOwnFolder();
        at = std::move(next);
    }
    // The final check covers a folder reached without making anything, which has not yet passed
    // isUsersOwnFolder.
    if (::fstat(at.get(), &st) != 0)
        return {};
    return isUsersOwnFolder(st, user) ? std::move(at) : notOwnFolder();
}

} // namespace

namespace OwnFolder {

UniqueFd open(const QByteArray &path)
{
    return reachOwnFolder(path, false, {});
}

UniqueFd make(const QByteArray &path, const MadeHook &made)
{
    return reachOwnFolder(path, true, made);
}

} // namespace OwnFolder
