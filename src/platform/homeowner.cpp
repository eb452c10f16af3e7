#include "platform/homeowner.h"

#include "platform/pathtext.h"
#include "platform/places.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Walked from the root down, never through a link: a link anywhere on the way would
// send the files wherever it leads, and a third user's folder on the way is one that
// user can swap at any time. Root's folders above are the system's. A folder others may
// write is no more root's than theirs: they may make a missing folder there before
// Tovik does, and, without the sticky bit, rename an existing one and put theirs in its
// place.
bool isOwnWay(const QByteArray &folder, uid_t user)
{
    struct stat st;
    if (!folder.startsWith('/') || ::lstat("/", &st) != 0 || (st.st_uid != user && st.st_uid != 0))
        return false;
    struct stat nearest = st;
    QByteArray way;
    for (const QByteArray &component : folder.split('/')) {
        if (component.isEmpty() || component == ".")
            continue;
        // Where ".." leads depends on what stands before it; not worth judging.
        if (component == "..")
            return false;
        way += '/' + component;
        if (::lstat(way.constData(), &st) != 0) {
            if (errno == ENOENT)
                break; // made later, inside the nearest folder that exists
            return false; // a folder that cannot be judged is not taken to be the user's
        }
        if (!S_ISDIR(st.st_mode) || (st.st_uid != user && st.st_uid != 0))
            return false;
        if ((nearest.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (nearest.st_mode & S_ISVTX) == 0)
            return false;
        nearest = st;
    }
    // Where Tovik makes what is missing: nobody else may make anything there.
    return nearest.st_uid == user && (nearest.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Another user's rights end where theirs do: what they cannot write in, Tovik cannot
// either. Their own links are theirs to make (a configuration folder kept with their
// other settings elsewhere), so a folder counts where it leads.
bool isOwnFolder(const QByteArray &folder, uid_t user)
{
    struct stat st;
    return ::stat(folder.constData(), &st) != 0 || st.st_uid == user;
}

} // namespace

std::optional<QString> folderOfAnotherUser()
{
    return folderOfAnotherUser(::geteuid());
}

std::optional<QString> folderOfAnotherUser(uid_t user)
{
    // Qt's own paths (icons, its runtime and cache folders) are taken from the variables
    // as they stand, while ours have "." and ".." cleaned away; a ".." after another
    // user's link leads wherever that link does. Root judges them as given too.
    if (user == 0 && ::geteuid() == 0) {
        for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
            const QByteArray value = qgetenv(variable);
            if (!value.isEmpty() && !isOwnWay(value, user))
                return pathShown(value);
        }
    }
    for (const QString &folder : {Places::home(), Places::preferences(), Places::logs(), Places::applicationSupport(),
                                  Places::caches()}) {
        // Judged as the bytes every later write is given for it.
        const QByteArray bytes = pathBytesOf(folder);
        if (user == 0 ? !isOwnWay(bytes, user) : !isOwnFolder(bytes, user))
            return folder;
    }
    return std::nullopt;
}
