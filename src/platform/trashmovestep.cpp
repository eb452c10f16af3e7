#include "trashmovestep.h"

#include "platform/direntries.h"
#include "platform/pathtext.h"
#include "platform/setaside.h"
#include "platform/uniquefd.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray infoSuffix = QByteArrayLiteral(".trashinfo");

// An absolute path of plain components: no empty, "." or ".." component, no trailing
// slash, not "/" itself, short enough for the system.
std::optional<QList<QByteArray>> components(const QByteArray &path)
{
    if (!path.startsWith('/') || path.size() < 2 || path.contains('\0') || path.size() >= PATH_MAX)
        return std::nullopt;
    const QList<QByteArray> parts = path.mid(1).split('/');
    for (const QByteArray &part : parts) {
        if (part.isEmpty() || part == "." || part == ".." || part.size() > NAME_MAX)
            return std::nullopt;
    }
    return parts;
}

bool digitsOnly(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 20)
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Decimal digits only (a minus sign first where allowed), and the value must fit.
template<typename T>
std::optional<T> number(const QByteArray &text, bool mayBeNegative)
{
    const qsizetype digitsFrom = mayBeNegative && text.startsWith('-') ? 1 : 0;
    if (!digitsOnly(QByteArrayView(text).sliced(digitsFrom)))
        return std::nullopt;
    bool ok = false;
    const T value = std::is_signed_v<T> ? T(text.toLongLong(&ok)) : T(text.toULongLong(&ok));
    if (!ok)
        return std::nullopt;
    return value;
}

// The folders from "/" down to the last of `parts`, none of them followed if it is a
// link: "/" first. It stops short at one that is missing or not a plain folder.
std::vector<UniqueFd> openWayAll(const QList<QByteArray> &parts)
{
    std::vector<UniqueFd> way;
    UniqueFd fd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (qsizetype i = 0; fd; ++i) {
        const int at = fd.get();
        way.push_back(std::move(fd));
        if (i == parts.size())
            break;
        fd = UniqueFd(::openat(at, parts.at(i).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return way;
}

// The last of them, or -1 when any is missing or is not a plain folder.
UniqueFd openWay(const QList<QByteArray> &parts)
{
    std::vector<UniqueFd> way = openWayAll(parts);
    return way.size() == size_t(parts.size()) + 1 ? std::move(way.back()) : UniqueFd();
}

UniqueFd openFolderAt(int dirFd, const char *name)
{
    return UniqueFd(::openat(dirFd, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool ownedFolder(int fd, uid_t owner)
{
    struct stat st;
    return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == owner;
}

// Only the owner may add to it or take from it: nobody else can swap what is inside.
bool privateFolder(int fd, uid_t owner)
{
    struct stat st;
    return ownedFolder(fd, owner) && ::fstat(fd, &st) == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Nobody but the owner may even enter it.
bool closedFolder(int fd, uid_t owner)
{
    struct stat st;
    return ownedFolder(fd, owner) && ::fstat(fd, &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

QString decodedPath(const QByteArray &path)
{
    return QFile::decodeName(path);
}

void appendId(QList<QByteArray> &arguments, const FileId &id)
{
    arguments << QByteArray::number(id.device) << QByteArray::number(id.inode) << QByteArray::number(id.birth)
              << QByteArray::number(id.generation) << QByteArray::number(id.change);
}

// The five numbers of an identity from `from` on.
std::optional<FileId> idAt(const QList<QByteArray> &arguments, qsizetype from)
{
    const auto device = number<quint64>(arguments.at(from), false);
    const auto inode = number<quint64>(arguments.at(from + 1), false);
    const auto birth = number<qint64>(arguments.at(from + 2), true);
    const auto generation = number<quint64>(arguments.at(from + 3), false);
    const auto change = number<qint64>(arguments.at(from + 4), true);
    if (!device || !inode || !birth || !generation || !change)
        return std::nullopt;
    return FileId{*device, *inode, *birth, *generation, *change};
}

// What an open descriptor stands for, read as the user's check read it: root may read
// the generation of an item that the user could not open.
std::optional<FileId> identifyAsChecked(int fd, const FileId &checked)
{
    const std::optional<FileId> current = FileOps::identifyFd(fd);
    if (current && checked.generation == 0 && current->generation != 0)
        return FileOps::identifyFd(fd, false);
    return current;
}

// What the helper notes in its private folder before anything goes in: where the item
// came from, with the identity of every folder on the way, so that a later run can put
// back what a killed one left, into the very folder it came from. Fields end in NUL,
// which no path holds: the tag, the source, then one "device inode birth generation"
// per folder from "/" down to the item's folder.
const QByteArray recordName = QByteArrayLiteral("record");
const QByteArray recordTag = QByteArrayLiteral("tovik-trash-move aside 1");
constexpr qsizetype recordLimit = 1 << 20;

struct AsideRecord
{
    QList<QByteArray> source; // components
    std::vector<FileId> way;  // one per folder from "/", so source.size() of them
};

QByteArray idText(const FileId &id)
{
    return QByteArray::number(id.device) + ' ' + QByteArray::number(id.inode) + ' ' + QByteArray::number(id.birth)
           + ' ' + QByteArray::number(id.generation);
}

std::optional<QByteArray> recordOf(const QByteArray &source, const std::vector<UniqueFd> &way)
{
    QByteArray record = recordTag + '\0' + source + '\0';
    for (const UniqueFd &folder : way) {
        const std::optional<FileId> id = FileOps::identifyFd(folder.get());
        if (!id)
            return std::nullopt;
        record += idText(*id) + '\0';
    }
    return record;
}

bool writeRecordFile(int fd, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno != EINTR)
            return false;
        if (n > 0)
            done += n;
    }
    return ::fsync(fd) == 0;
}

std::optional<AsideRecord> readRecord(int folderFd)
{
    const UniqueFd fd(::openat(folderFd, recordName.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
        || st.st_size > recordLimit)
        return std::nullopt;
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + done, size_t(bytes.size() - done));
        if (n == 0 || (n < 0 && errno != EINTR))
            return std::nullopt;
        if (n > 0)
            done += n;
    }
    if (!bytes.endsWith('\0'))
        return std::nullopt;
    const QList<QByteArray> fields = bytes.chopped(1).split('\0');
    if (fields.size() < 3 || fields.at(0) != recordTag)
        return std::nullopt;
    AsideRecord record;
    const auto source = components(fields.at(1));
    if (!source || fields.size() != 2 + source->size())
        return std::nullopt;
    record.source = *source;
    for (qsizetype i = 2; i < fields.size(); ++i) {
        const QList<QByteArray> numbers = fields.at(i).split(' ');
        if (numbers.size() != 4)
            return std::nullopt;
        const auto id = idAt(numbers + QList<QByteArray>{"0"}, 0);
        if (!id)
            return std::nullopt;
        record.way.push_back(*id);
    }
    return record;
}

// The names in a folder, "." and ".." left out; none when it cannot be read.
std::optional<QList<QByteArray>> namesIn(int folderFd)
{
    const UniqueFd list(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!list)
        return std::nullopt;
    return DirEntries::names(list.get());
}

// A folder of root's that nobody else may enter, opened for listing; -1 otherwise.
UniqueFd openPrivate(int inFd, const QByteArray &name)
{
    UniqueFd fd(::openat(inFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()
        || (st.st_mode & 077) != 0)
        return {};
    return fd;
}

// Removes the folder `name` in `inFd` when it is still `folderFd` and empty.
void removeIfEmpty(int inFd, const QByteArray &name, int folderFd)
{
    struct stat atName;
    struct stat held;
    if (::fstatat(inFd, name.constData(), &atName, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(folderFd, &held) == 0
        && atName.st_dev == held.st_dev && atName.st_ino == held.st_ino)
        ::unlinkat(inFd, name.constData(), AT_REMOVEDIR);
}

int moveNoReplace(int fromFd, const QByteArray &from, int toFd, const QByteArray &to)
{
    return ::renameat2(fromFd, from.constData(), toFd, to.constData(), RENAME_NOREPLACE) == 0 ? 0 : errno;
}

const QByteArray putBackPrefix = QByteArrayLiteral("tovik-put-back-");

// Renames `name` into `toFd` under a name nobody could foresee; that name, or none.
std::optional<QByteArray> renameFresh(int fromFd, const QByteArray &name, int toFd, int *error)
{
    const QByteArray fresh = SetAside::unforeseeable(putBackPrefix);
    *error = fresh.isEmpty() ? EIO : moveNoReplace(fromFd, name, toFd, fresh);
    return *error == 0 ? std::optional(fresh) : std::nullopt;
}

QByteArray wayPath(const QList<QByteArray> &parts, qsizetype folders)
{
    return folders == 0 ? QByteArrayLiteral("/") : '/' + parts.mid(0, folders).join('/');
}

// What, in an item about to go into the caller's Trash, someone else could still change
// there: an entry of a user other than the caller or root (theirs to write in, and the
// caller cannot remove it), or a folder that group or others may write in (a process of
// theirs holding it open, as its working folder, goes on adding to it inside the
// caller's Trash, where the caller cannot remove what they put). `error` when the item
// could not be looked through, which keeps it where it is too.
struct ReachedByOthers
{
    QByteArray path;
    bool openFolder = false;
    int error = 0;
};

bool othersMayWriteIn(const struct stat &st)
{
    return S_ISDIR(st.st_mode) && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// The entries of the folder `folderFd` (whose own entry has been judged) and below, one
// folder open per level, never following a link.
std::optional<ReachedByOthers> reachedByOthersIn(int folderFd, const QByteArray &path, uid_t caller)
{
    const UniqueFd list(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!list)
        return ReachedByOthers{path, false, errno};
    QList<QByteArray> names;
    {
        DirEntries entries(4096);
        DirEntries::Entry entry;
        while (entries.read(list.get())) {
            while (entries.next(entry)) {
                const QByteArrayView name(entry.name, entry.length);
                if (name != "." && name != "..")
                    names.append(name.toByteArray());
            }
        }
        if (entries.error() != 0)
            return ReachedByOthers{path, false, entries.error()};
    }
    for (const QByteArray &name : names) {
        const QByteArray inside = path + '/' + name;
        struct stat st;
        if (::fstatat(list.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return ReachedByOthers{inside, false, errno};
        if (st.st_uid != caller && st.st_uid != 0)
            return ReachedByOthers{inside};
        if (!S_ISDIR(st.st_mode))
            continue;
        if (othersMayWriteIn(st))
            return ReachedByOthers{inside, true};
        const UniqueFd folder(::openat(list.get(), name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!folder)
            return ReachedByOthers{inside, false, errno};
        if (auto found = reachedByOthersIn(folder.get(), inside, caller))
            return found;
    }
    return std::nullopt;
}

} // namespace

std::optional<uid_t> parseUserId(QByteArrayView text)
{
    if (!digitsOnly(text))
        return std::nullopt;
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    if (!ok || value >= qulonglong(std::numeric_limits<uid_t>::max()))
        return std::nullopt;
    return uid_t(value);
}

QList<QByteArray> TrashMoveRequest::arguments() const
{
    QList<QByteArray> arguments{source, destination};
    appendId(arguments, scanned.item);
    appendId(arguments, scanned.parent);
    return arguments;
}

std::optional<TrashMoveRequest> TrashMoveRequest::fromArguments(const QList<QByteArray> &arguments)
{
    if (arguments.size() != 12 || !components(arguments.at(0)) || !components(arguments.at(1)))
        return std::nullopt;
    const auto item = idAt(arguments, 2);
    const auto parent = idAt(arguments, 7);
    if (!item || !parent)
        return std::nullopt;
    return TrashMoveRequest{arguments.at(0), arguments.at(1), ScanId{*item, *parent}};
}

// The item's side of a move: every folder on the way stays open, since the item may
// have to go back into one of them.
struct TrashMoveStep::Source
{
    QList<QByteArray> folders; // from "/" down to the one holding the item, "/" left out
    std::vector<UniqueFd> way; // "/" and then each of `folders`
    QByteArray name;
    UniqueFd pinned;

    int folderFd() const { return way.back().get(); }
};

struct TrashMoveStep::Destination
{
    UniqueFd trash;
    UniqueFd files;
    QByteArray trashPath;
    QByteArray slot; // the name in files/
};

// The private folder the step keeps its record in, around SetAside's own. Locked while
// the step runs, so that another run never takes its content for a leftover; removed
// with its record at the end when nothing else is left in it.
struct TrashMoveStep::RecordedFolder
{
    int inFd = -1;
    QByteArray name;
    UniqueFd fd;

    RecordedFolder() = default;
    RecordedFolder(const RecordedFolder &) = delete;
    ~RecordedFolder()
    {
        const auto names = fd ? namesIn(fd.get()) : std::nullopt;
        if (names && names->size() <= 1 && (names->isEmpty() || names->first() == recordName)) {
            ::unlinkat(fd.get(), recordName.constData(), 0);
            removeIfEmpty(inFd, name, fd.get());
        }
    }
};

// What each phase leaves open is used by the phases after it, and closed in the
// reverse order: what was set aside goes back (SetAside's own end) before its recorded
// folder is tidied, and both before the folders they lie in are let go.
TrashMoveStep::Status TrashMoveStep::run(const TrashMoveRequest &request, QString *message) const
{
    const auto source = components(request.source);
    const auto destination = components(request.destination);
    if (!source || !destination || destination->size() < 3) {
        *message = QStringLiteral("malformed request");
        return BadRequest;
    }
    Source from;
    if (const Status status = openSource(request, *source, &from, message); status != Moved)
        return status;
    if (const Status status = checkItem(request, &from, message); status != Moved)
        return status;
    Destination to;
    if (const Status status = checkDestination(*destination, &to, message); status != Moved)
        return status;
    RecordedFolder recorded;
    if (const Status status = reserveAside(request, from, to, &recorded, message); status != Moved)
        return status;

    checked(from.folderFd(), from.name);
    SetAside aside = SetAside::take(from.folderFd(), from.name, from.pinned.get(), recorded.fd.get());
    if (const Status status = takenAside(request, aside, message); status != Moved)
        return status;
    heldAside(from.folderFd(), from.name);
    const QByteArray heldIn = to.trashPath + '/' + recorded.name + '/' + aside.folderName();
    if (const Status status = moveIntoTrash(request, from, to, heldIn, aside, message); status != Moved)
        return status;
    renamed(to.files.get(), to.slot);
    return verifyArrival(request, from, to, message);
}

// Another folder in its place may hold another name of the same file (a hard link),
// one the user may not move: only the approved folder's entry goes. Its change time
// moves with every entry made in it, so it is left out.
TrashMoveStep::Status TrashMoveStep::openSource(const TrashMoveRequest &request, const QList<QByteArray> &source,
                                                Source *from, QString *message)
{
    from->folders = source.mid(0, source.size() - 1);
    from->name = source.last();
    from->way = openWayAll(from->folders);
    if (from->way.size() != size_t(from->folders.size()) + 1) {
        *message = QStringLiteral("a folder on the way to %1 is gone or is now a link")
                       .arg(decodedPath(request.source));
        return PathChanged;
    }
    const std::optional<FileId> folder = identifyAsChecked(from->folderFd(), request.scanned.parent);
    if (!folder || !request.scanned.parent.sameAcrossRename(*folder)) {
        *message = QStringLiteral("the folder holding %1 is not the one approved").arg(decodedPath(request.source));
        return PathChanged;
    }
    return Moved;
}

// The item is pinned from here to the end: its inode cannot go to anything else
// meanwhile, so what arrives aside can be told to be this one. Root's rights are for
// what the caller could not move alone: an item of the system's. Another user's item
// would become the caller's to keep, and that user could still write in it, inside the
// caller's Trash.
TrashMoveStep::Status TrashMoveStep::checkItem(const TrashMoveRequest &request, Source *from,
                                               QString *message) const
{
    from->pinned = UniqueFd(::openat(from->folderFd(), from->name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!from->pinned) {
        *message = QStringLiteral("%1 is gone").arg(decodedPath(request.source));
        return ItemChanged;
    }
    if (identifyAsChecked(from->pinned.get(), request.scanned.item) != request.scanned.item) {
        *message = QStringLiteral("%1 is not the item that was approved").arg(decodedPath(request.source));
        return ItemChanged;
    }
    struct stat item;
    if (::fstat(from->pinned.get(), &item) != 0) {
        *message = QString::fromLocal8Bit(strerror(errno));
        return Failed;
    }
    if (item.st_uid != m_owner.uid && item.st_uid != 0) {
        *message = QStringLiteral("%1 belongs to another user").arg(decodedPath(request.source));
        return OtherUsersItem;
    }
    if (othersMayWriteIn(item)) {
        *message = QStringLiteral("%1 is a folder other users may write in").arg(decodedPath(request.source));
        return OpenToOthers;
    }
    return S_ISDIR(item.st_mode) ? checkInside(request, from->pinned.get(), message) : Moved;
}

TrashMoveStep::Status TrashMoveStep::checkInside(const TrashMoveRequest &request, int folderFd,
                                                 QString *message) const
{
    const auto reached = reachedByOthersIn(folderFd, request.source, m_owner.uid);
    if (!reached)
        return Moved;
    const QString inside = decodedPath(reached->path);
    if (reached->error != 0) {
        *message = QStringLiteral("%1 could not be looked through: %2")
                       .arg(inside, QString::fromLocal8Bit(strerror(reached->error)));
        return Failed;
    }
    *message = reached->openFolder ? QStringLiteral("%1 is a folder other users may write in").arg(inside)
                                   : QStringLiteral("%1 belongs to another user").arg(inside);
    return reached->openFolder ? OpenToOthers : OtherUsersItem;
}

// The destination must be a free name in the files/ folder of the owner's own Trash,
// the one the helper computed: a folder they own and nobody else may write, whose
// files/ and info/ are theirs, with the name's .trashinfo reserved by the user's side.
// Root moves nothing anywhere else. What root moves into files/ may be what only root
// could reach before; in a files/ that others may enter, they would reach it through
// the Trash, so files/ and info/ must be closed to everyone but their owner.
TrashMoveStep::Status TrashMoveStep::checkDestination(const QList<QByteArray> &destination, Destination *folders,
                                                      QString *message) const
{
    const auto trashParts = components(m_owner.trash);
    const bool inTrash = trashParts && destination.size() == trashParts->size() + 2
                         && destination.mid(0, trashParts->size()) == *trashParts
                         && destination.at(trashParts->size()) == "files";
    UniqueFd trash(inTrash ? openWay(*trashParts) : UniqueFd());
    UniqueFd files(trash ? openFolderAt(trash.get(), "files") : UniqueFd());
    const UniqueFd info(trash ? openFolderAt(trash.get(), "info") : UniqueFd());
    const QByteArray infoName = destination.last() + infoSuffix;
    struct stat reserved;
    if (!privateFolder(trash.get(), m_owner.uid) || !ownedFolder(files.get(), m_owner.uid)
        || !ownedFolder(info.get(), m_owner.uid)
        || ::fstatat(info.get(), infoName.constData(), &reserved, AT_SYMLINK_NOFOLLOW) != 0
        || !S_ISREG(reserved.st_mode) || reserved.st_uid != m_owner.uid) {
        *message = QStringLiteral("%1 is not a reserved place in the user's own Trash")
                       .arg(decodedPath('/' + destination.join('/')));
        return BadDestination;
    }
    if (!closedFolder(files.get(), m_owner.uid) || !closedFolder(info.get(), m_owner.uid)) {
        *message = QStringLiteral("the files and info folders of %1 are open to other users; only their owner may "
                                  "enter them")
                       .arg(decodedPath('/' + trashParts->join('/')));
        return BadDestination;
    }
    folders->trash = std::move(trash);
    folders->files = std::move(files);
    folders->trashPath = '/' + destination.mid(0, destination.size() - 2).join('/');
    folders->slot = destination.last();
    return Moved;
}

// Whatever stands at the name goes aside, beside files/ and info/ where no Trash
// client looks, into a folder only root may change, with a record of where it came
// from beside it: should this process be killed before it is done, the next run puts
// back what it left (recoverLeftovers()).
TrashMoveStep::Status TrashMoveStep::reserveAside(const TrashMoveRequest &request, const Source &from,
                                                  const Destination &to, RecordedFolder *recorded, QString *message)
{
    recorded->inFd = to.trash.get();
    int error = 0;
    recorded->fd = SetAside::makeFolder(to.trash.get(), &recorded->name, &error);
    const auto record = recordOf(request.source, from.way);
    const UniqueFd recordFd(recorded->fd && record
                                ? ::openat(recorded->fd.get(), recordName.constData(),
                                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)
                                : -1);
    if (!recorded->fd || ::flock(recorded->fd.get(), LOCK_EX) != 0 || !recordFd
        || !writeRecordFile(recordFd.get(), *record)) {
        *message = QStringLiteral("no private folder with a record could be made in %1: %2")
                       .arg(decodedPath(to.trashPath), QString::fromLocal8Bit(strerror(error ? error : errno)));
        return Failed;
    }
    return Moved;
}

TrashMoveStep::Status TrashMoveStep::takenAside(const TrashMoveRequest &request, const SetAside &aside,
                                                QString *message)
{
    if (aside.outcome() == SetAside::Outcome::Absent) {
        *message = QStringLiteral("%1 is gone").arg(decodedPath(request.source));
        return ItemChanged;
    }
    if (aside.outcome() != SetAside::Outcome::Failed)
        return Moved;
    // A rename crosses no mount: the user's side asks before the prompt, but the disk
    // may have been mounted, or the item bound elsewhere, since.
    if (aside.error() == EXDEV) {
        *message = onOtherFileSystem(shownPath(request.source));
        return OtherFileSystem;
    }
    // Root moves only by RENAME_NOREPLACE: a look and a plain rename after it would
    // leave a moment in which the user could have root replace what they put there.
    if (aside.error() == EINVAL) {
        *message = QStringLiteral("the file system of %1 can't rename without replacing, which an administrator "
                                  "move never does")
                       .arg(decodedPath(request.source));
        return Failed;
    }
    *message = QString::fromLocal8Bit(strerror(aside.error()));
    return Failed;
}

// Only the pinned item goes on into files/; anything else that arrived aside goes back.
TrashMoveStep::Status TrashMoveStep::moveIntoTrash(const TrashMoveRequest &request, const Source &from,
                                                   const Destination &to, const QByteArray &heldIn, SetAside &aside,
                                                   QString *message)
{
    if (aside.outcome() == SetAside::Outcome::Other) {
        *message = QStringLiteral("what stood at %1 was not the item that was approved; %2")
                       .arg(decodedPath(request.source), putBack(from, heldIn, aside));
        return ItemChanged;
    }
    if (const FileResult moved = aside.moveTo(to.files.get(), to.slot); !moved.ok()) {
        *message = QStringLiteral("%1: %2; %3")
                       .arg(decodedPath(request.destination), moved.text(), putBack(from, heldIn, aside));
        return moved.error == EEXIST ? BadDestination : Failed;
    }
    return Moved;
}

// Never into the Trash, and never left where only root may reach it: back into the
// folder it came from, or, when that folder is gone or refuses it, into the nearest
// folder above it that takes it, where whoever could reach it before still can.
QString TrashMoveStep::putBack(const Source &from, const QByteArray &heldIn, SetAside &aside)
{
    const FileResult back = aside.putBack();
    if (back.ok() && aside.putBackAs() == from.name)
        return QStringLiteral("it went back to its place");
    if (back.ok())
        return QStringLiteral("something else had taken its name, so it went back beside it as %1")
            .arg(decodedPath(aside.putBackAs()));
    for (qsizetype above = from.folders.size() - 1; above >= 0; --above) {
        const QByteArray fresh = SetAside::unforeseeable(putBackPrefix);
        if (!fresh.isEmpty() && aside.moveTo(from.way.at(size_t(above)).get(), fresh).ok())
            return QStringLiteral("its folder could not take it back (%1), so it went to %2")
                .arg(back.text(), decodedPath(wayPath(from.folders, above) + (above > 0 ? "/" : "") + fresh));
    }
    return QStringLiteral("it could not go back (%1) and waits in %2, which only an administrator can open")
        .arg(back.text(), decodedPath(heldIn));
}

// The rename is final. The Trash belongs to the user, whose processes may rename in it
// at any moment: whatever stands at the slot now is theirs to have put there, and root
// moving it anywhere, back to the source folder least of all, would move a thing of the
// user's choosing into a folder the user may not write.
TrashMoveStep::Status TrashMoveStep::verifyArrival(const TrashMoveRequest &request, const Source &from,
                                                   const Destination &to, QString *message)
{
    struct stat held;
    struct stat arrived;
    if (::fstat(from.pinned.get(), &held) != 0
        || ::fstatat(to.files.get(), to.slot.constData(), &arrived, AT_SYMLINK_NOFOLLOW) != 0
        || held.st_dev != arrived.st_dev || held.st_ino != arrived.st_ino) {
        *message = QStringLiteral("something other than %1 stands at %2; it was left there")
                       .arg(decodedPath(request.source), decodedPath(request.destination));
        return Displaced;
    }
    return Moved;
}

namespace {

// Puts `name` of `inFd` back by `record`: into the recorded folder when every folder on
// the way is still the one recorded, under its own name where that is free; else into
// the deepest folder above it that still is. Says where it went, or why not.
bool putBackRecorded(int inFd, const QByteArray &name, const AsideRecord &record, QString *said)
{
    const QList<QByteArray> folders = record.source.mid(0, record.source.size() - 1);
    std::vector<UniqueFd> way = openWayAll(folders);
    size_t matched = 0;
    while (matched < way.size() && matched < record.way.size()) {
        const std::optional<FileId> id = FileOps::identifyFd(way.at(matched).get());
        if (!id || !record.way.at(matched).sameAcrossRename(*id))
            break;
        ++matched;
    }
    way.resize(matched);
    const QByteArray from = wayPath(record.source, record.source.size());
    int error = ENOENT;
    if (matched == size_t(folders.size()) + 1) {
        error = moveNoReplace(inFd, name, way.back().get(), name);
        if (error == 0) {
            *said = QStringLiteral("%1 went back to its place").arg(decodedPath(from));
            return true;
        }
    }
    // Its own folder, where its name was taken, comes first, under a fresh name.
    for (qsizetype at = qsizetype(way.size()) - 1; at >= 0; --at) {
        int freshError = 0;
        if (const auto fresh = renameFresh(inFd, name, way.at(size_t(at)).get(), &freshError)) {
            *said = QStringLiteral("%1 went back as %2").arg(decodedPath(from), decodedPath(wayPath(folders, at)
                                                                                 + (at > 0 ? "/" : "") + *fresh));
            return true;
        }
    }
    *said = QStringLiteral("%1 could not go back (%2)").arg(decodedPath(from), FileResult{error}.text());
    return false;
}

} // namespace

QStringList TrashMoveStep::recoverLeftovers() const
{
    const auto trashParts = components(m_owner.trash);
    const UniqueFd trash(trashParts ? openWay(*trashParts) : UniqueFd());
    const auto names = privateFolder(trash.get(), m_owner.uid) ? namesIn(trash.get()) : std::nullopt;
    if (!names)
        return {};
    QStringList said;
    for (const QByteArray &name : *names) {
        if (!name.startsWith(SetAside::namePrefix()))
            continue;
        const UniqueFd folder = openPrivate(trash.get(), name);
        // A run under way holds its folder locked; a user's folder is not ours.
        if (!folder || ::flock(folder.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        const QByteArray where = m_owner.trash + '/' + name;
        const std::optional<AsideRecord> record = readRecord(folder.get());
        const auto inside = namesIn(folder.get());
        bool leftSome = !inside;
        for (const QByteArray &entry : inside.value_or(QList<QByteArray>())) {
            if (entry == recordName && record)
                continue;
            const UniqueFd held = entry.startsWith(SetAside::namePrefix()) ? openPrivate(folder.get(), entry) : UniqueFd();
            if (!held || !record) {
                said << QStringLiteral("%1 holds %2, and no record says where it came from; it was left there")
                            .arg(decodedPath(where), decodedPath(entry));
                leftSome = true;
                continue;
            }
            for (const QByteArray &item : namesIn(held.get()).value_or(QList<QByteArray>())) {
                QString line;
                leftSome = !putBackRecorded(held.get(), item, *record, &line) || leftSome;
                said << QStringLiteral("From an interrupted move: %1").arg(line);
            }
            removeIfEmpty(folder.get(), entry, held.get());
        }
        if (leftSome) {
            said << QStringLiteral("%1 was kept").arg(decodedPath(where));
            continue;
        }
        if (record)
            ::unlinkat(folder.get(), recordName.constData(), 0);
        removeIfEmpty(trash.get(), name, folder.get());
    }
    return said;
}

QString TrashMoveStep::describe(int exitCode)
{
    switch (exitCode) {
    case Moved: return {};
    case BadRequest: return QStringLiteral("The administrator move was given a malformed request");
    case Refused: return QStringLiteral("The administrator move refused the path");
    case PathChanged:
        return QStringLiteral("A folder on the way changed during the authentication, so nothing was moved");
    case ItemChanged: return QStringLiteral("The item changed during the authentication, so nothing was moved");
    case BadDestination:
        return QStringLiteral("The place reserved in the Trash was taken or is not in your own Trash, so nothing was moved");
    case Failed: return QStringLiteral("The system refused the move");
    case Displaced:
        return QStringLiteral("Something else took the item's place in the Trash during the move; it was left there");
    case OtherFileSystem: return onOtherFileSystem(QStringLiteral("The item"));
    case OtherUsersItem: return QStringLiteral("The item belongs to another user, so it was not moved");
    case OpenToOthers: return QStringLiteral("Other users may write in the item, so it was not moved");
    case 126: return QStringLiteral("The authentication was canceled");
    case 127: return QStringLiteral("The authentication failed");
    }
    return QStringLiteral("The administrator move failed");
}

QString TrashMoveStep::onOtherFileSystem(const QString &shownPath)
{
    return shownPath
           + QStringLiteral(" is on another file system than the Trash, so it can't be moved with administrator rights");
}
