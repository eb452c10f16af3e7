#include "trashbin.h"

#include "platform/mountaccess.h"
#include "platform/mounts.h"
#include "platform/paths.h"
#include "platform/pathtext.h"
#include "platform/places.h"
#include "platform/runrecords.h"
#include "platform/trashcopy.h"
#include "platform/direntries.h"
#include "platform/uniquefd.h"

#include <QDateTime>
#include <QDir>
#include <QHash>

#include <algorithm>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray infoSuffixBytes = QByteArrayLiteral(".trashinfo");
constexpr int maxNameBytes = 255;
constexpr int maxCandidates = 100000;

// How many bytes the character at `i` takes: a whole valid UTF-8 sequence, or 1 for a
// byte that begins none (each such byte is a character of its own, as pathShown() shows it).
qsizetype characterLength(const QByteArray &text, qsizetype i)
{
    return std::max<qsizetype>(1, utf8SequenceLength(text, i));
}

// The longest start of `text` that ends between two whole characters and takes at most
// `maxBytes` bytes.
QByteArray cutToFit(const QByteArray &text, qsizetype maxBytes)
{
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype next = end + characterLength(text, end);
        if (next > maxBytes)
            break;
        end = next;
    }
    return text.left(end);
}

// "Foo.app", then "Foo 2.app", "Foo 3.app"; a name that begins with its only dot
// (".cache") keeps that dot as part of the base. A long name is cut between whole
// characters so that its .trashinfo name still fits the file system's limit: from the
// base, keeping the extension, while at least one character of the base stays; else
// from the name's end. Names are the bytes the system uses: one that is not valid
// UTF-8 keeps its bytes. The result is never empty, "." or "..": what is kept of the
// name is at least most of the limit long, and the base is never cut away.
QByteArray candidateName(const QByteArray &name, int n)
{
    const qsizetype room = maxNameBytes - infoSuffixBytes.size();
    if (n == 1 && name.size() <= room)
        return name;
    const QByteArray suffix = n == 1 ? QByteArray() : ' ' + QByteArray::number(n);
    const qsizetype dot = name.lastIndexOf('.');
    if (dot > 0) {
        const QByteArray ext = name.mid(dot);
        const QByteArray base = cutToFit(name.left(dot), room - suffix.size() - ext.size());
        if (!base.isEmpty())
            return base + suffix + ext;
        // The extension leaves no room for the base (an early dot in a long name).
    }
    return cutToFit(name, room - suffix.size()) + suffix;
}

QByteArray trashInfo(const QByteArray &originalPath)
{
    return "[Trash Info]\nPath=" + originalPath.toPercentEncoding("/")
           + "\nDeletionDate=" + QDateTime::currentDateTime().toString(Qt::ISODate).left(19).toUtf8()
           + "\n";
}

bool writeInfoFile(int fd, const QByteArray &data)
{
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return ::fsync(fd) == 0;
}

} // namespace

struct TrashBin::Folders
{
    UniqueFd trash;
    UniqueFd files;
    UniqueFd info;
};

namespace {

// QDir::cleanPath() on bytes: each byte stands for itself as a Latin-1 character, so
// every byte comes back as it was.
QByteArray cleanedPath(const QByteArray &path)
{
    return QDir::cleanPath(QString::fromLatin1(path)).toLatin1();
}

// QDir::mkpath() on bytes: each missing folder of the path made, links on the way
// followed, as the home Trash's folders above it are configuration.
bool makePath(const QByteArray &path)
{
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        const QByteArray folder = slash < 0 ? path : path.left(slash);
        if (::mkdir(folder.constData(), 0777) != 0 && errno != EEXIST)
            return false;
        if (slash < 0)
            break;
    }
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

// Whether the Trash folder `trashFd`, found at the top of a disk in `holderFd`, is still
// one the user may use, judged as when it was chosen: the user's, where no one else may
// write (where the mount gives every folder the same modes, FAT, exFAT, NTFS, they say
// nothing of that), and on the holder's own mount, since what lands on another leaves
// the disk. On a disk without ownership (`*ownerless`) its owner is the mount's,
// whoever made it, and everyone may change it as they may change anything there.
bool diskTrashUsable(int holderFd, int trashFd, uid_t owner, bool *ownerless)
{
    struct stat own;
    if (::fstat(trashFd, &own) != 0 || !S_ISDIR(own.st_mode))
        return false;
    *ownerless = own.st_uid != owner && Mounts::withoutOwnership(trashFd, Mounts::current(), owner);
    if ((own.st_uid != owner && !*ownerless)
        || ((own.st_mode & (S_IWGRP | S_IWOTH)) != 0 && Mounts::keepsModes(trashFd)))
        return false;
    const auto holderPlace = Mounts::placeOf(holderFd);
    const auto trashPlace = Mounts::placeOf(trashFd);
    return holderPlace && trashPlace && holderPlace->sameAs(*trashPlace);
}

// A files/ or info/ folder found open to others (0755, as `mkdir -p` or another client
// makes it) would show them whatever lands in it, however private the folder it came
// from: the user's own is made private through its descriptor before anything lands.
// False, with errno, when it stays open. Where the mount gives every folder the same
// modes (FAT, exFAT, NTFS) a chmod is refused or ignored, and whoever may read this
// folder may read every folder there: nothing on that disk was private to begin with.
bool madePrivate(int folderFd, uid_t user)
{
    struct stat st;
    if (::fstat(folderFd, &st) != 0)
        return false;
    if ((st.st_mode & 077) == 0 || st.st_uid != user)
        return true;
    // An O_PATH descriptor can't be changed; "." of it is the very same folder.
    const UniqueFd folder(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder && ::fchmod(folder.get(), st.st_mode & 07700) == 0)
        return true;
    const int why = errno;
    if (!Mounts::keepsModes(folderFd))
        return true;
    errno = why;
    return false;
}

} // namespace

TrashBin::TrashBin(QByteArray location, std::shared_ptr<const FileOps> ops, std::optional<uid_t> owner)
    : m_location(cleanedPath(location.isEmpty() ? pathBytesOf(trashDir()) : location))
    , m_ops(std::move(ops))
    , m_owner(owner)
{
}

bool TrashBin::available() const
{
    int error = 0;
    return openFolders(false, &error).has_value();
}

// The home Trash folder itself is configuration and may be reached through a link;
// files/ and info/ inside it are opened without following one.
std::optional<TrashBin::Folders> TrashBin::openFolders(bool create, int *error) const
{
    errno = 0;
    if (create && !m_owner && !makePath(m_location)) {
        *error = errno ? errno : EACCES; // a full disk says so, as the notice should
        return std::nullopt;
    }
    UniqueFd trash;
    UniqueFd holder;
    if (m_owner) {
        // Through the folder holding it, checked first: once nobody else may rename its
        // entries, the name leads to the folder judged below for as long as it is used.
        const auto split = FileOps::splitPath(m_location);
        holder.reset(split ? m_ops->openFolder(split->first) : -1);
        if (!holder || !namesHeldFor(holder.get(), *m_owner)) {
            *error = !holder && errno != FileOps::LinkOnPath ? errno : EPERM;
            return std::nullopt;
        }
        trash.reset(m_ops->openAt(holder.get(), split->second, O_PATH | O_DIRECTORY | O_NOFOLLOW));
        if (!trash && errno == ENOTDIR)
            errno = FileOps::LinkOnPath; // a link or a file at its name: not the folder chosen
    } else {
        trash.reset(m_ops->openFolder(m_location, true));
    }
    if (!trash) {
        *error = errno == FileOps::LinkOnPath ? EPERM : errno;
        return std::nullopt;
    }
    bool ownerless = false;
    if (m_owner && !diskTrashUsable(holder.get(), trash.get(), *m_owner, &ownerless)) {
        *error = EPERM; // not the folder that was chosen: nothing goes in or comes out
        return std::nullopt;
    }
    // The home Trash may be reached through a link, but it, its files/ and its info/ must
    // be the user's: another user's folder there (one made first in a folder they may
    // write, where the user's data folder was still to be made) would take the user's
    // files, for that user to delete or swap.
    const uid_t user = m_owner.value_or(::geteuid());
    const auto isUsers = [user, ownerless](int fd) {
        struct stat st;
        return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && (st.st_uid == user || ownerless);
    };
    if (!m_owner && !isUsers(trash.get())) {
        *error = EPERM;
        return std::nullopt;
    }
    auto open = [&](const char *name) {
        int fd = m_ops->openAt(trash.get(), QByteArray(name), O_PATH | O_DIRECTORY | O_NOFOLLOW);
        if (fd < 0 && errno == ENOENT && create) {
            // Why it could not be made (a full disk) is the reason to give, not its absence.
            if (::mkdirat(trash.get(), name, 0700) != 0 && errno != EEXIST)
                return UniqueFd(-1);
            fd = m_ops->openAt(trash.get(), QByteArray(name), O_PATH | O_DIRECTORY | O_NOFOLLOW);
        }
        return UniqueFd(fd);
    };
    Folders folders{UniqueFd(), open("files"), UniqueFd()};
    if (!folders.files) {
        *error = errno;
        return std::nullopt;
    }
    folders.info = open("info");
    if (!folders.info && create) {
        *error = errno;
        return std::nullopt;
    }
    if (!isUsers(folders.files.get()) || (folders.info && !isUsers(folders.info.get()))) {
        *error = EPERM;
        return std::nullopt;
    }
    // A file system mounted over files/ or info/ hides the Trash's own: nothing in it
    // was ever put in this Trash (a rename never crosses a mount), and each call opens
    // the folders anew, so an emptying listed before the mount would delete, name by
    // name, whatever the mount holds. Judged by the folders as opened, not by their
    // names again: what these descriptors reach is what every step here acts on.
    const auto trashPlace = Mounts::placeOf(trash.get());
    const auto onTrashMount = [&](const UniqueFd &folder) {
        const auto place = Mounts::placeOf(folder.get());
        return trashPlace && place && place->sameAs(*trashPlace);
    };
    if (!onTrashMount(folders.files) || (folders.info && !onTrashMount(folders.info))) {
        *error = EPERM;
        return std::nullopt;
    }
    if (create && (!madePrivate(folders.files.get(), user) || !madePrivate(folders.info.get(), user))) {
        *error = errno ? errno : EPERM;
        return std::nullopt;
    }
    folders.trash = std::move(trash);
    return folders;
}

namespace {

// Whether the item `name` of the open folder `parentFd` lies on the mount of `filesFd`
// (judged by the folders: on overlayfs a file shows the device of its layer), and is
// not itself the top of another mount.
bool sameMount(int parentFd, const QByteArray &name, int filesFd)
{
    const auto here = Mounts::placeOf(parentFd);
    const auto there = Mounts::placeOf(filesFd);
    return here && there && here->sameAs(*there) && !Mounts::isMountTopAt(parentFd, name);
}

} // namespace

// Whether the item is the Trash folder or lies in it, judged by the folders above it
// and not by its path text, which a link on the way may disguise. Moving such an item
// would record the Trash as the place it came from and leave its old record behind.
bool TrashBin::liesInTrash(int parentFd, const FileId &item, int trashFd)
{
    struct stat trash;
    if (::fstat(trashFd, &trash) != 0)
        return true;
    const auto isTrash = [&](const struct stat &st) { return st.st_dev == trash.st_dev && st.st_ino == trash.st_ino; };
    if (item.device == quint64(trash.st_dev) && item.inode == quint64(trash.st_ino))
        return true;
    UniqueFd folder(::fcntl(parentFd, F_DUPFD_CLOEXEC, 0));
    struct stat st;
    if (!folder || ::fstat(folder.get(), &st) != 0)
        return true;
    for (int depth = 0; depth < 4096; ++depth) {
        if (isTrash(st))
            return true;
        UniqueFd up(::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        struct stat above;
        if (!up || ::fstat(up.get(), &above) != 0)
            return true; // unknown is not safe
        if (above.st_dev == st.st_dev && above.st_ino == st.st_ino)
            return false; // the root
        folder = std::move(up);
        st = above;
    }
    return true;
}

TrashMove TrashBin::moveToTrash(const QByteArray &path, const std::optional<ScanId> &scanned, bool copyIfNoRename) const
{
    TrashMove move;
    // The guard's callers refuse these too; a container moved away takes everything
    // of every application in it.
    const QByteArray cleaned = cleanedPath(path);
    for (const QString &container : Places::protectedContainers()) {
        if (cleaned == pathBytesOf(QDir::cleanPath(container))) {
            move.error = {EPERM};
            return move;
        }
    }
    const auto split = FileOps::splitPath(path);
    if (!split) {
        move.error = {EINVAL};
        return move;
    }
    const UniqueFd parent(m_ops->openFolder(split->first));
    if (!parent) {
        move.error = {errno};
        if (errno == ENOENT)
            move.status = TrashMove::Status::Absent;
        return move;
    }
    const auto item = m_ops->identifyAt(parent.get(), split->second);
    if (!item) {
        move.error = {errno};
        if (errno == ENOENT)
            move.status = TrashMove::Status::Absent;
        return move;
    }
    const auto folder = FileOps::identifyFd(parent.get());
    if (scanned && (!folder || !scanned->matches(ScanId{*item, *folder}))) {
        move.status = TrashMove::Status::Changed;
        move.error = {ESTALE};
        return move;
    }
    int error = 0;
    const auto folders = openFolders(true, &error);
    if (!folders) {
        move.error = {error};
        return move;
    }
    const bool oneMount = sameMount(parent.get(), split->second, folders->files.get());
    struct stat filesStat;
    if (::fstat(folders->files.get(), &filesStat) != 0
        || (quint64(filesStat.st_dev) != item->device && !(oneMount && FileOps::layered(parent.get())))) {
        move.error = {EXDEV}; // copying would not be a move; leave the item where it is
        return move;
    }
    if (liesInTrash(parent.get(), *item, folders->trash.get())) {
        move.error = {EINVAL};
        return move;
    }

    FileResult renamed;
    // Made only where the rename says it cannot be done inside this one mount; declared
    // after `folders`, whose Trash folder holds its private folder.
    std::optional<TrashCopy> copy;
    const auto name = reserveName(*folders, split->second, trashInfo(path), [&](const QByteArray &candidate) {
        // The name is ours by the .trashinfo just made; EEXIST: a stray item without
        // .trashinfo holds it.
        if (!copy) {
            renamed = m_ops->renameAt(parent.get(), split->second, folders->files.get(), candidate,
                                      FileOps::Claim::Reserved);
            if (renamed.error != EXDEV || !oneMount || !copyIfNoRename)
                return renamed.error;
            copy.emplace(*m_ops, parent.get(), split->second, *item, folders->trash.get());
        }
        renamed = copy->moveTo(folders->files.get(), candidate);
        return renamed.error == EEXIST && !copy->error().ok() ? EIO : renamed.error;
    }, &error);
    if (!name) {
        move.error = {error};
        if (renamed.error == ENOENT)
            move.status = TrashMove::Status::Absent;
        if (copy && copy->error().error == ESTALE)
            move.status = TrashMove::Status::Changed;
        return move;
    }
    const auto landed = m_ops->identifyAt(folders->files.get(), *name);
    if (copy)
        return finishCopy(*copy, *folders, *name, landed, move);
    if (scanned && (!landed || !scanned->item.sameAcrossRename(*landed))) {
        // Another item took the name between the look and the rename. It is not
        // ours: back to its place if that is still free, else it stays here.
        if (m_ops->renameAt(folders->files.get(), *name, parent.get(), split->second).ok())
            m_ops->removeAt(folders->info.get(), *name + infoSuffixBytes);
        move.status = TrashMove::Status::Changed;
        move.error = {ESTALE};
        return move;
    }
    move.status = TrashMove::Status::Moved;
    move.landed = filesDir() + '/' + *name;
    move.id = landed.value_or(*item);
    return move;
}

// The copy is whole in files/ under `name`, with its .trashinfo; now the original goes.
TrashMove TrashBin::finishCopy(TrashCopy &copy, const Folders &folders, const QByteArray &name,
                               const std::optional<FileId> &landed, TrashMove move) const
{
    if (!landed || !copy.id().sameAcrossRename(*landed)) {
        // The user's own processes put something else at the name: leave it, and the item.
        move.error = {ESTALE};
        return move;
    }
    bool untouched = true;
    const FileResult removed = copy.removeOriginal(&untouched);
    if (removed.ok()) {
        move.status = TrashMove::Status::Moved;
        move.landed = filesDir() + '/' + name;
        move.id = *landed;
        return move;
    }
    move.error = removed;
    if (untouched) {
        // The original is whole: the copy is nobody's only one, and the Trash goes back as it was.
        m_ops->removeAt(folders.files.get(), name, *landed);
        m_ops->removeAt(folders.info.get(), name + infoSuffixBytes);
        if (removed.error == ESTALE)
            move.status = TrashMove::Status::Changed;
    }
    // Else part of it went: the whole copy stays in the Trash, the rest at its place.
    return move;
}

std::optional<TrashSlot> TrashBin::reserve(const QByteArray &originalPath) const
{
    const auto split = FileOps::splitPath(originalPath);
    int error = 0;
    const auto folders = split ? openFolders(true, &error) : std::nullopt;
    if (!folders)
        return std::nullopt;
    const auto name = reserveName(*folders, split->second, trashInfo(originalPath), [&](const QByteArray &candidate) {
        return m_ops->identifyAt(folders->files.get(), candidate) ? EEXIST : 0;
    }, &error);
    if (!name)
        return std::nullopt;
    return TrashSlot{filesDir() + '/' + *name, infoDir() + '/' + *name + infoSuffixBytes};
}

std::optional<QByteArray> TrashBin::reserveName(const Folders &folders, const QByteArray &name, const QByteArray &info,
                                                const std::function<int(const QByteArray &)> &claim,
                                                int *error) const
{
    for (int n = 1; n <= maxCandidates; ++n) {
        const QByteArray candidate = candidateName(name, n);
        const QByteArray infoName = candidate + infoSuffixBytes;
        UniqueFd infoFd(m_ops->openAt(folders.info.get(), infoName, O_WRONLY | O_CREAT | O_EXCL, 0600));
        if (!infoFd) {
            if (errno == EEXIST)
                continue;
            *error = errno;
            return std::nullopt;
        }
        const bool written = writeInfoFile(infoFd.get(), info);
        const int writeError = errno;
        // Noted before the item moves: a kill from here on leaves a record the next
        // start knows for the run's own.
        if (const std::optional<FileId> id = written ? FileOps::identifyFd(infoFd.get()) : std::nullopt)
            RunRecords::note(m_location, infoName, *id);
        infoFd.reset();
        if (!written) {
            m_ops->removeAt(folders.info.get(), infoName);
            *error = writeError ? writeError : EIO;
            return std::nullopt;
        }
        const int claimError = claim(candidate);
        if (claimError == 0)
            return candidate;
        m_ops->removeAt(folders.info.get(), infoName);
        if (claimError != EEXIST) {
            *error = claimError;
            return std::nullopt;
        }
    }
    *error = EEXIST;
    return std::nullopt;
}

void TrashBin::release(const TrashSlot &slot) const
{
    const auto name = landedName(slot.landed);
    int error = 0;
    const auto folders = name ? openFolders(false, &error) : std::nullopt;
    if (folders && !m_ops->identifyAt(folders->files.get(), *name))
        m_ops->removeAt(folders->info.get(), *name + infoSuffixBytes);
}

std::optional<QList<TrashEntry>> TrashBin::list() const
{
    int error = 0;
    const auto folders = openFolders(false, &error);
    if (!folders)
        return error == ENOENT ? std::optional(QList<TrashEntry>()) : std::nullopt;
    const UniqueFd list(m_ops->openAt(folders->trash.get(), QByteArrayLiteral("files"), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
    if (!list)
        return std::nullopt;
    const QByteArray files = filesDir() + '/';
    const std::optional<FileId> listedIn = FileOps::identifyFd(list.get(), false);
    QList<TrashEntry> entries;
    for (const QByteArray &name : DirEntries::names(list.get())) {
        TrashEntry entry;
        entry.name = name;
        entry.path = files + name;
        entry.listedIn = listedIn;
        entries.append(entry);
    }
    return entries;
}

std::optional<QByteArray> TrashBin::landedName(const QByteArray &landed) const
{
    const QByteArray prefix = filesDir() + '/';
    if (!landed.startsWith(prefix))
        return std::nullopt;
    const QByteArray name = landed.mid(prefix.size());
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\0'))
        return std::nullopt;
    return name;
}

bool TrashBin::holds(const QByteArray &path) const
{
    return landedName(path).has_value();
}

std::optional<FileId> TrashBin::identify(const QByteArray &landed) const
{
    const auto name = landedName(landed);
    int error = 0;
    const auto folders = name ? openFolders(false, &error) : std::nullopt;
    return folders ? m_ops->identifyAt(folders->files.get(), *name) : std::nullopt;
}

FileResult TrashBin::erase(const QByteArray &landed, std::optional<FileId> expected) const
{
    return eraseFrom(landed, expected, std::nullopt);
}

FileResult TrashBin::erase(const TrashEntry &entry) const
{
    // A listing that could not say which folder it read names no entry to delete.
    if (!entry.listedIn)
        return {ESTALE};
    return eraseFrom(entry.path, std::nullopt, entry.listedIn);
}

FileResult TrashBin::eraseFrom(const QByteArray &landed, std::optional<FileId> expected,
                               std::optional<FileId> listedIn) const
{
    const auto name = landedName(landed);
    if (!name)
        return {EPERM};
    int error = 0;
    const auto folders = openFolders(false, &error);
    if (!folders)
        return {error};
    // Each call opens the folders anew, by their path.
    if (listedIn) {
        const std::optional<FileId> now = FileOps::identifyFd(folders->files.get(), false);
        if (!now || !listedIn->sameAcrossRename(*now))
            return {ESTALE};
    }
    const FileResult removed = m_ops->removeAt(folders->files.get(), *name, expected);
    if (removed.ok() || removed.error == ENOENT)
        m_ops->removeAt(folders->info.get(), *name + infoSuffixBytes);
    return removed;
}

FileResult TrashBin::putBack(const QByteArray &landed, FileId expected, const QByteArray &destination) const
{
    const auto name = landedName(landed);
    const auto target = FileOps::splitPath(destination);
    if (!name || !target)
        return {EINVAL};
    int error = 0;
    const auto folders = openFolders(false, &error);
    if (!folders)
        return {error};
    // Held open from the check to the move: its inode cannot go to anything else meanwhile.
    const UniqueFd pinned(FileOps::pinAt(folders->files.get(), *name));
    if (!pinned)
        return {errno};
    if (FileOps::identifyFd(pinned.get()) != expected)
        return {ESTALE};
    const UniqueFd parent(m_ops->openFolder(target->first));
    if (!parent)
        return {errno};
    if (const FileResult moved = m_ops->renameAt(folders->files.get(), *name, parent.get(), target->second); !moved.ok())
        return moved;
    struct stat held;
    struct stat arrived;
    if (::fstat(pinned.get(), &held) != 0
        || ::fstatat(parent.get(), target->second.constData(), &arrived, AT_SYMLINK_NOFOLLOW) != 0
        || held.st_dev != arrived.st_dev || held.st_ino != arrived.st_ino) {
        // Swapped inside the Trash between the check and the move: undo, keep nothing foreign.
        m_ops->renameAt(parent.get(), target->second, folders->files.get(), *name, FileOps::Claim::Reserved);
        return {ESTALE};
    }
    m_ops->removeAt(folders->info.get(), *name + infoSuffixBytes);
    return {};
}

bool TrashBin::namesHeldFor(int folderFd, uid_t uid)
{
    struct stat st;
    if (::fstat(folderFd, &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // Where the mount gives every folder the same owner and modes (FAT, exFAT, NTFS),
    // whoever may rename there may write to the user's folders as well.
    if (!Mounts::keepsModes(folderFd))
        return true;
    if (st.st_uid != uid && st.st_uid != 0)
        return false; // its owner may rename anything in it, sticky bit or not
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0;
}

TrashBin::PhantomTidy TrashBin::removePhantomInfo(std::chrono::milliseconds minAge,
                                                  const QList<OwnRecord> &own) const
{
    // The records an interrupted run of ours wrote in this Trash, each while it is still
    // the very file written then.
    QHash<QByteArray, FileId> ours;
    for (const OwnRecord &record : own) {
        if (record.trash == m_location)
            ours.insert(record.infoName, record.id);
    }
    PhantomTidy tidy;
    int error = 0;
    const auto folders = openFolders(false, &error);
    if (!folders || !folders->info)
        return tidy;
    // Partial copies of moves a kill cut short; their .trashinfo files go below.
    TrashCopy::removeLeftovers(*m_ops, folders->trash.get());
    const UniqueFd list(m_ops->openAt(folders->trash.get(), QByteArrayLiteral("info"), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
    if (!list)
        return tidy;
    const QList<QByteArray> names = DirEntries::names(list.get());

    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto nanoseconds = [](const struct timespec &t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    const qint64 minAgeNs = qint64(minAge.count()) * 1'000'000;
    qint64 longestWait = -1; // nanoseconds until the youngest one left is old enough
    for (const QByteArray &infoName : names) {
        if (!infoName.endsWith(infoSuffixBytes) || infoName.size() == infoSuffixBytes.size())
            continue;
        struct stat info;
        if (::fstatat(folders->info.get(), infoName.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0
            || !S_ISREG(info.st_mode))
            continue;
        const QByteArray itemName = infoName.left(infoName.size() - infoSuffixBytes.size());
        // Only an item known to be missing makes a phantom: one that cannot be read
        // (EACCES, EIO) is still there, and its record with it.
        struct stat item;
        if (m_ops->statAt(folders->files.get(), itemName, item).error != ENOENT)
            continue;
        const qint64 age = nanoseconds(now) - nanoseconds(info.st_mtim);
        const auto recorded = ours.constFind(infoName);
        const bool isOurs = recorded != ours.cend() && m_ops->identifyAt(folders->info.get(), infoName) == *recorded;
        if (age < minAgeNs && !isOurs) {
            // One dated in the future is left to a later start, not waited for.
            if (age >= 0)
                longestWait = std::max(longestWait, minAgeNs - age);
            continue;
        }
        // Flags 0: never a folder, whatever took the name since the look.
        if (::unlinkat(folders->info.get(), infoName.constData(), 0) == 0)
            ++tidy.removed;
    }
    if (longestWait >= 0)
        tidy.nextDue = std::chrono::milliseconds((longestWait + 999'999) / 1'000'000);
    return tidy;
}
