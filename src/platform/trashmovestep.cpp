#include "trashmovestep.h"

#include "platform/setaside.h"
#include "platform/uniquefd.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <stdio.h>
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

// Opens the folders from "/" down to the last of `parts`, none of them followed if it
// is a link. -1 when any is missing or is not a plain folder.
UniqueFd openWay(const QList<QByteArray> &parts)
{
    UniqueFd fd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (const QByteArray &part : parts) {
        if (!fd)
            break;
        fd = UniqueFd(::openat(fd.get(), part.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return fd;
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

QString shown(const QByteArray &path)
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

struct TrashMoveStep::Destination
{
    UniqueFd trash;
    UniqueFd files;
};

// The destination must be a free name in the files/ folder of the owner's own Trash,
// the one the helper computed: a folder they own and nobody else may write, whose
// files/ and info/ are theirs, with the name's .trashinfo reserved by the user's side.
// Root moves nothing anywhere else.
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
                       .arg(shown('/' + destination.join('/')));
        return BadDestination;
    }
    folders->trash = std::move(trash);
    folders->files = std::move(files);
    return Moved;
}

TrashMoveStep::Status TrashMoveStep::run(const TrashMoveRequest &request, QString *message) const
{
    const auto source = components(request.source);
    const auto destination = components(request.destination);
    if (!source || !destination || destination->size() < 3) {
        *message = QStringLiteral("malformed request");
        return BadRequest;
    }

    const UniqueFd from(openWay(source->mid(0, source->size() - 1)));
    if (!from) {
        *message = QStringLiteral("a folder on the way to %1 is gone or is now a link").arg(shown(request.source));
        return PathChanged;
    }
    // Another folder in its place may hold another name of the same file (a hard link),
    // one the user may not move: only the approved folder's entry goes. Its change time
    // moves with every entry made in it, so it is left out.
    const std::optional<FileId> folder = identifyAsChecked(from.get(), request.scanned.parent);
    if (!folder || !request.scanned.parent.sameAcrossRename(*folder)) {
        *message = QStringLiteral("the folder holding %1 is not the one approved").arg(shown(request.source));
        return PathChanged;
    }
    const QByteArray &name = source->last();
    // Held from the check to the end: the inode cannot go to anything else meanwhile, so
    // what arrives aside can be told to be this one.
    const UniqueFd pinned(::openat(from.get(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!pinned) {
        *message = QStringLiteral("%1 is gone").arg(shown(request.source));
        return ItemChanged;
    }
    if (identifyAsChecked(pinned.get(), request.scanned.item) != request.scanned.item) {
        *message = QStringLiteral("%1 is not the item that was approved").arg(shown(request.source));
        return ItemChanged;
    }

    Destination to;
    if (const Status status = checkDestination(*destination, &to, message); status != Moved)
        return status;
    const QByteArray &slot = destination->last();
    const QByteArray trashPath = '/' + destination->mid(0, destination->size() - 2).join('/');

    checked(from.get(), name);
    // Whatever stands at the name now goes aside, beside files/ and info/ where no Trash
    // client looks, into a folder only root may change.
    SetAside aside = SetAside::take(from.get(), name, pinned.get(), to.trash.get());
    if (aside.outcome() == SetAside::Outcome::Absent) {
        *message = QStringLiteral("%1 is gone").arg(shown(request.source));
        return ItemChanged;
    }
    if (aside.outcome() == SetAside::Outcome::Failed) {
        *message = QString::fromLocal8Bit(strerror(aside.error()));
        return Failed;
    }
    heldAside(from.get(), name);
    const auto whereItWent = [&](const FileResult &back) {
        if (!back.ok())
            return QStringLiteral("it could not go back (%1) and waits in %2, which only an administrator can open")
                .arg(back.text(), shown(trashPath + '/' + aside.folderName()));
        if (aside.putBackAs() != name)
            return QStringLiteral("something else had taken its name, so it went back beside it as %1")
                .arg(shown(aside.putBackAs()));
        return QStringLiteral("it went back to its place");
    };
    if (aside.outcome() == SetAside::Outcome::Other) {
        // Never into the Trash, and never left where only root may reach it: its owner
        // finds it in the folder it was in.
        const FileResult back = aside.putBack();
        *message = QStringLiteral("what stood at %1 was not the item that was approved; %2")
                       .arg(shown(request.source), whereItWent(back));
        return ItemChanged;
    }
    if (const FileResult moved = aside.moveTo(to.files.get(), slot); !moved.ok()) {
        const FileResult back = aside.putBack();
        *message = QStringLiteral("%1: %2; %3").arg(shown(request.destination), moved.text(), whereItWent(back));
        return moved.error == EEXIST ? BadDestination : Failed;
    }
    renamed(to.files.get(), slot);
    // The rename is final. The Trash belongs to the user, whose processes may rename in
    // it at any moment: whatever stands at the slot now is theirs to have put there, and
    // root moving it anywhere, back to the source folder least of all, would move a thing
    // of the user's choosing into a folder the user may not write.
    struct stat held;
    struct stat arrived;
    if (::fstat(pinned.get(), &held) != 0
        || ::fstatat(to.files.get(), slot.constData(), &arrived, AT_SYMLINK_NOFOLLOW) != 0
        || held.st_dev != arrived.st_dev || held.st_ino != arrived.st_ino) {
        *message = QStringLiteral("something other than %1 stands at %2; it was left there")
                       .arg(shown(request.source), shown(request.destination));
        return Displaced;
    }
    return Moved;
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
    case 126: return QStringLiteral("The authentication was canceled");
    case 127: return QStringLiteral("The authentication failed");
    }
    return QStringLiteral("The administrator move failed");
}
