#include "trashes.h"

#include "platform/mountaccess.h"
#include "platform/pathtext.h"
#include "platform/uniquefd.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where a rename would take the item from. On overlayfs a file shows the device of its
// layer, which may be another file system's: the folder holding it shows the mount's.
std::optional<Mounts::Place> renamePlaceOf(const QByteArray &path)
{
    const auto split = FileOps::splitPath(path);
    const UniqueFd folder(split ? ::open(split->first.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC) : -1);
    if (folder && FileOps::layered(folder.get()) && !Mounts::isMountTop(path))
        return Mounts::placeOf(folder.get());
    return Mounts::placeOf(path);
}

// Why the entry `name` of the folder `dirFd` cannot hold the user's Trash; none when
// it can. Another user who may write to it could read, swap or delete what lands there.
std::optional<QString> unusable(int dirFd, const QByteArray &name, const QByteArray &path, uid_t uid)
{
    struct stat st;
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return shownPath(path) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISLNK(st.st_mode))
        return shownPath(path) + QStringLiteral(" is a link");
    if (!S_ISDIR(st.st_mode))
        return shownPath(path) + QStringLiteral(" is not a folder");
    // A file system mounted there is not the disk's: what lands in it would leave the disk.
    if (Mounts::isMountTopAt(dirFd, name))
        return shownPath(path) + QStringLiteral(" is a mounted file system");
    // On a disk without ownership every folder shows the mount's owner, whoever made it,
    // and everyone may change anything: the user's Trash there is theirs as much as
    // anything there is anybody's.
    if (st.st_uid != uid && !Mounts::withoutOwnership(dirFd, Mounts::current(), uid))
        return shownPath(path) + QStringLiteral(" belongs to another user");
    // Where the mount gives every folder the same owner and modes (FAT, exFAT, NTFS),
    // whoever may write to the Trash may write to the items' own folders as well.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) && Mounts::keepsModes(dirFd))
        return shownPath(path) + QStringLiteral(" can be written by other users");
    if (!TrashBin::namesHeldFor(dirFd, uid))
        return shownPath(path) + QStringLiteral(" can be renamed by other users");
    return std::nullopt;
}

bool exists(int dirFd, const QByteArray &name)
{
    struct stat st;
    return ::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// A shared $topdir/.Trash, set up by an administrator: a real folder with the sticky
// bit, so that no user can rename or delete another's folder in it.
bool sharedTrashUsable(int topFd)
{
    struct stat st;
    return ::fstatat(topFd, ".Trash", &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)
           && (st.st_mode & S_ISVTX);
}

// A Trash folder just made at the top of a disk. One that turns out unusable (a disk
// whose mount shows every folder as another user's and lets only their group write)
// goes again, so that a refusal leaves nothing behind: only while its name
// still holds that very folder, and only while it is empty.
struct MadeFolder
{
    int inFd = -1;
    QByteArray name;
    struct stat made;

    void remove() const
    {
        struct stat now;
        if (::fstatat(inFd, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == made.st_dev
            && now.st_ino == made.st_ino)
            ::unlinkat(inFd, name.constData(), AT_REMOVEDIR);
    }
};

// Makes the folder; none with errno set when it could not be.
std::optional<MadeFolder> makeFolder(int inFd, const QByteArray &name)
{
    MadeFolder folder{inFd, name, {}};
    if (::mkdirat(inFd, name.constData(), 0700) != 0)
        return std::nullopt;
    if (::fstatat(inFd, name.constData(), &folder.made, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return folder;
}

} // namespace

Trashes::Trashes(TrashBin home, MountList mounts, uid_t uid)
    : m_home(std::move(home)), m_mounts(std::move(mounts)), m_uid(uid)
{
}

QList<MountEntry> Trashes::mounts() const
{
    return m_mounts ? m_mounts() : Mounts::current();
}

TrashBin Trashes::binAt(const QByteArray &location) const
{
    return TrashBin(location, m_home.sharedOps(), m_uid);
}

Trashes::TopChoice Trashes::topTrash(const QByteArray &topdir, uid_t uid)
{
    const UniqueFd top(::open(topdir.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!top)
        return {{}, shownPath(topdir) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno))};
    const QByteArray base = topdir == "/" ? QByteArray() : topdir;
    const QByteArray uidName = QByteArray::number(qulonglong(uid));
    if (sharedTrashUsable(top.get())) {
        const UniqueFd shared(::openat(top.get(), ".Trash", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (shared) {
            std::optional<MadeFolder> made;
            if (!exists(shared.get(), uidName) && TrashBin::namesHeldFor(shared.get(), uid))
                made = makeFolder(shared.get(), uidName);
            const QByteArray location = base + "/.Trash/" + uidName;
            if (exists(shared.get(), uidName) && !unusable(shared.get(), uidName, location, uid))
                return {location, {}};
            if (made)
                made->remove();
        }
        // Not there and not to be made, or not the user's alone: the one of the user's own.
    }
    const QByteArray ownName = ".Trash-" + uidName;
    const QByteArray location = base + '/' + ownName;
    std::optional<MadeFolder> made;
    if (!exists(top.get(), ownName)) {
        if (!TrashBin::namesHeldFor(top.get(), uid))
            return {{}, shownPath(location) + QStringLiteral(" can be renamed by other users")};
        made = makeFolder(top.get(), ownName);
        if (!made && errno != EEXIST)
            return {{}, QStringLiteral("can't make ") + shownPath(location) + QStringLiteral(": ")
                            + QString::fromLocal8Bit(std::strerror(errno))};
    }
    if (const auto problem = unusable(top.get(), ownName, location, uid)) {
        if (made)
            made->remove();
        return {{}, *problem};
    }
    return {location, {}};
}

QList<QByteArray> Trashes::topTrashesAt(const QByteArray &topdir, uid_t uid)
{
    QList<QByteArray> found;
    const UniqueFd top(::open(topdir.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!top)
        return found;
    const QByteArray base = topdir == "/" ? QByteArray() : topdir;
    const QByteArray uidName = QByteArray::number(qulonglong(uid));
    if (sharedTrashUsable(top.get())) {
        const UniqueFd shared(::openat(top.get(), ".Trash", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        const QByteArray location = base + "/.Trash/" + uidName;
        if (shared && exists(shared.get(), uidName) && !unusable(shared.get(), uidName, location, uid))
            found.append(location);
    }
    const QByteArray ownName = ".Trash-" + uidName;
    if (exists(top.get(), ownName) && !unusable(top.get(), ownName, base + '/' + ownName, uid))
        found.append(base + '/' + ownName);
    return found;
}

// Where the home Trash lies, found from its nearest folder that exists: the Trash may
// not have been made yet.
std::optional<Mounts::Place> Trashes::homePlace() const
{
    QByteArray folder = m_home.location();
    struct stat st;
    while (::stat(folder.constData(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            return std::nullopt;
        const qsizetype slash = folder.lastIndexOf('/');
        if (slash <= 0) {
            folder = "/";
            break;
        }
        folder.truncate(slash);
    }
    return Mounts::placeOf(folder, true);
}

bool Trashes::onHomeFileSystem(const QByteArray &path) const
{
    const auto item = renamePlaceOf(path);
    const auto home = homePlace();
    return item && home && home->sameAs(*item);
}

// The mount the item lies on: by its number where the kernel gives one, else the mount
// whose point holds the item's real place on the item's device. A mount another one
// hides is none: its top cannot be reached by its path.
std::optional<MountEntry> Trashes::mountOf(const QByteArray &path, const Mounts::Place &place) const
{
    std::optional<MountEntry> mount;
    if (place.mount) {
        mount = Mounts::withId(mounts(), *place.mount);
    } else {
        const auto split = FileOps::splitPath(path);
        char resolved[PATH_MAX];
        if (!split || !::realpath(split->first.constData(), resolved))
            return std::nullopt;
        const QByteArray parent(resolved);
        mount = Mounts::holding(mounts(), parent == "/" ? '/' + split->second : parent + '/' + split->second);
        if (mount && mount->device != place.device)
            return std::nullopt;
    }
    const auto top = mount ? Mounts::placeOf(mount->mountPoint, true) : std::nullopt;
    if (!top || !top->sameAs(place))
        return std::nullopt;
    return mount;
}

// The local mounts whose top Trashes hold items of the user's that the home Trash
// cannot: every one but the home Trash's own, each reachable at its mount point, with
// where its top lies.
QList<Trashes::LocalMount> Trashes::otherLocalMounts() const
{
    const auto home = homePlace();
    QList<LocalMount> found;
    for (const MountEntry &mount : mounts()) {
        if (!Mounts::isLocal(mount.type))
            continue;
        // A file bound over another (a container's /etc/hosts) has no top to hold a Trash.
        struct stat st;
        const auto top = Mounts::placeOf(mount.mountPoint, true);
        if (!top || (home && home->sameAs(*top)) || (top->mount && *top->mount != mount.id)
            || ::stat(mount.mountPoint.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        found.append({mount, *top});
    }
    return found;
}

Trashes::Choice Trashes::trashFor(const QByteArray &path) const
{
    const auto split = FileOps::splitPath(path);
    const auto place = renamePlaceOf(path);
    if (!split || !place)
        return {m_home, {}}; // the home Trash's move says what is wrong with it
    if (Mounts::isMountTop(path))
        return {std::nullopt, shownPath(path) + QStringLiteral(" is a mounted file system, which is never moved")};
    const auto home = homePlace();
    if (home && home->sameAs(*place))
        return {m_home, {}};
    // A rename crosses no mount, not even into another mount of the same file system,
    // so the Trash must be the one at the top of the very mount the item lies on.
    const QString noTrash = shownPath(path) + QStringLiteral(" is on another file system, whose Trash can't be used: ");
    const auto mount = mountOf(path, *place);
    if (!mount)
        return {std::nullopt, noTrash + QStringLiteral("its top can't be found")};
    const TopChoice choice = topTrash(mount->mountPoint, m_uid);
    if (choice.location.isEmpty())
        return {std::nullopt, noTrash + choice.problem};
    return {binAt(choice.location), {}};
}

QList<TrashBin> Trashes::all() const
{
    QList<TrashBin> bins{m_home};
    QSet<QByteArray> seen;
    for (const LocalMount &local : otherLocalMounts()) {
        for (const QByteArray &location : topTrashesAt(local.mount.mountPoint, m_uid)) {
            // A Trash on a mount of its own below the top is not this top's.
            struct stat st;
            const auto place = Mounts::placeOf(location);
            if (!place || !place->sameAs(local.top) || ::lstat(location.constData(), &st) != 0)
                continue;
            // The same folder reached through two mounts (a file system mounted twice,
            // or a folder of it bound elsewhere) is one Trash.
            const QByteArray key = QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
            if (seen.contains(key))
                continue;
            seen.insert(key);
            bins.append(binAt(location));
        }
    }
    return bins;
}

QList<QByteArray> Trashes::watchedFolders() const
{
    QList<QByteArray> folders{m_home.filesDir()};
    const QByteArray uidName = QByteArray::number(qulonglong(m_uid));
    QSet<QByteArray> tops;
    for (const LocalMount &local : otherLocalMounts()) {
        const MountEntry &mount = local.mount;
        if (tops.contains(mount.mountPoint))
            continue;
        tops.insert(mount.mountPoint);
        const QByteArray base = mount.mountPoint == "/" ? QByteArray() : mount.mountPoint;
        const UniqueFd top(::open(mount.mountPoint.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (top && sharedTrashUsable(top.get()))
            folders.append(base + "/.Trash/" + uidName + "/files");
        folders.append(base + "/.Trash-" + uidName + "/files");
    }
    return folders;
}

std::optional<TrashBin> Trashes::holding(const QByteArray &landed) const
{
    if (m_home.holds(landed))
        return m_home;
    // <location>/files/<name>, the location one of the user's Trash folders at the top
    // of the mount it lies on.
    const qsizetype filesAt = landed.lastIndexOf("/files/");
    if (filesAt <= 0)
        return std::nullopt;
    const QByteArray location = landed.left(filesAt);
    const auto mount = Mounts::holding(mounts(), location);
    if (!mount || !topTrashesAt(mount->mountPoint, m_uid).contains(location))
        return std::nullopt;
    TrashBin bin = binAt(location);
    return bin.holds(landed) ? std::optional(bin) : std::nullopt;
}

std::optional<FileId> Trashes::identify(const QByteArray &landed) const
{
    const auto bin = holding(landed);
    return bin ? bin->identify(landed) : std::nullopt;
}

FileResult Trashes::erase(const QByteArray &landed, std::optional<FileId> expected) const
{
    const auto bin = holding(landed);
    return bin ? bin->erase(landed, expected) : FileResult{EPERM};
}

FileResult Trashes::erase(const TrashEntry &entry) const
{
    const auto bin = holding(entry.path);
    return bin ? bin->erase(entry) : FileResult{EPERM};
}

FileResult Trashes::putBack(const QByteArray &landed, FileId expected, const QByteArray &destination) const
{
    const auto bin = holding(landed);
    return bin ? bin->putBack(landed, expected, destination) : FileResult{EINVAL};
}

std::optional<QList<TrashEntry>> Trashes::list() const
{
    const QList<TrashBin> bins = all();
    auto entries = bins.first().list();
    if (!entries)
        return std::nullopt;
    for (qsizetype i = 1; i < bins.size(); ++i)
        entries->append(bins.at(i).list().value_or(QList<TrashEntry>()));
    return entries;
}

TrashBin::PhantomTidy Trashes::removePhantomInfo(std::chrono::milliseconds minAge, const QList<OwnRecord> &own) const
{
    TrashBin::PhantomTidy tidy;
    for (const TrashBin &bin : all()) {
        const TrashBin::PhantomTidy one = bin.removePhantomInfo(minAge, own);
        tidy.removed += one.removed;
        if (one.nextDue && (!tidy.nextDue || *one.nextDue < *tidy.nextDue))
            tidy.nextDue = one.nextDue;
    }
    return tidy;
}
