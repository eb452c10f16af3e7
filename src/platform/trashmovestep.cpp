#include "trashmovestep.h"

#include "platform/uniquefd.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString infoSuffix = QStringLiteral(".trashinfo");

// An absolute path of plain components: no empty, "." or ".." component, no trailing
// slash, not "/" itself, short enough for the system.
std::optional<QStringList> components(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')) || path.size() < 2 || path.contains(QChar(0))
        || QFile::encodeName(path).size() >= PATH_MAX)
        return std::nullopt;
    const QStringList parts = path.mid(1).split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")
            || QFile::encodeName(part).size() > NAME_MAX)
            return std::nullopt;
    }
    return parts;
}

// Decimal digits only (a minus sign first where allowed), and the value must fit.
template<typename T>
std::optional<T> number(const QString &text, bool mayBeNegative)
{
    const qsizetype digitsFrom = mayBeNegative && text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (text.size() <= digitsFrom || text.size() > 20)
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const T value = std::is_signed_v<T> ? T(text.toLongLong(&ok)) : T(text.toULongLong(&ok));
    if (!ok)
        return std::nullopt;
    return value;
}

// Opens the folders from "/" down to the last of `parts`, none of them followed if it
// is a link. -1 when any is missing or is not a plain folder.
UniqueFd openWay(const QStringList &parts)
{
    UniqueFd fd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (const QString &part : parts) {
        if (!fd)
            break;
        fd = UniqueFd(::openat(fd.get(), QFile::encodeName(part).constData(),
                               O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return fd;
}

bool ownedFolder(int fd, uid_t owner)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == owner;
}

QString errorText()
{
    return QString::fromLocal8Bit(strerror(errno));
}

} // namespace

QStringList TrashMoveRequest::arguments() const
{
    return {source,
            destination,
            QString::number(id.device),
            QString::number(id.inode),
            QString::number(id.birth),
            QString::number(id.generation),
            QString::number(id.change)};
}

std::optional<TrashMoveRequest> TrashMoveRequest::fromArguments(const QStringList &arguments)
{
    if (arguments.size() != 7 || !components(arguments.at(0)) || !components(arguments.at(1)))
        return std::nullopt;
    const auto device = number<quint64>(arguments.at(2), false);
    const auto inode = number<quint64>(arguments.at(3), false);
    const auto birth = number<qint64>(arguments.at(4), true);
    const auto generation = number<quint64>(arguments.at(5), false);
    const auto change = number<qint64>(arguments.at(6), true);
    if (!device || !inode || !birth || !generation || !change)
        return std::nullopt;
    return TrashMoveRequest{arguments.at(0), arguments.at(1), FileId{*device, *inode, *birth, *generation, *change}};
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
        *message = QStringLiteral("a folder on the way to %1 is gone or is now a link").arg(request.source);
        return PathChanged;
    }
    const QString name = source->last();
    // Held from the check to the rename: the inode cannot go to anything else meanwhile.
    const UniqueFd pinned(FileOps::pinAt(from.get(), name));
    if (!pinned) {
        *message = QStringLiteral("%1 is gone").arg(request.source);
        return ItemChanged;
    }
    std::optional<FileId> current = FileOps::identifyFd(pinned.get());
    // Root may read the generation of a file that the user's check could not; compare
    // what the check saw.
    if (current && request.id.generation == 0 && current->generation != 0)
        current = FileOps::identifyFd(pinned.get(), false);
    if (current != request.id) {
        *message = QStringLiteral("%1 is not the item that was approved").arg(request.source);
        return ItemChanged;
    }

    // The destination: a free name in the files/ folder of a Trash the user owns, whose
    // .trashinfo the user's side reserved. Root moves nothing anywhere else.
    const QString slot = destination->last();
    const UniqueFd trash(openWay(destination->mid(0, destination->size() - 2)));
    const UniqueFd files(trash ? ::openat(trash.get(), "files", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1);
    const UniqueFd info(trash ? ::openat(trash.get(), "info", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1);
    struct stat reserved;
    if (destination->at(destination->size() - 2) != QLatin1String("files") || !files || !info
        || !ownedFolder(files.get(), m_owner) || !ownedFolder(info.get(), m_owner)
        || ::fstatat(info.get(), QFile::encodeName(slot + infoSuffix).constData(), &reserved, AT_SYMLINK_NOFOLLOW) != 0
        || !S_ISREG(reserved.st_mode) || reserved.st_uid != m_owner) {
        *message = QStringLiteral("%1 is not a reserved place in the user's Trash").arg(request.destination);
        return BadDestination;
    }

    const QByteArray fromName = QFile::encodeName(name);
    const QByteArray toName = QFile::encodeName(slot);
    if (::renameat2(from.get(), fromName.constData(), files.get(), toName.constData(), RENAME_NOREPLACE) != 0) {
        const bool taken = errno == EEXIST;
        *message = errorText();
        return taken ? BadDestination : Failed;
    }
    // Swapped between the check and the rename (the folder holding it is open, its
    // name is not): put back what moved, keep nothing foreign.
    struct stat held;
    struct stat arrived;
    if (::fstat(pinned.get(), &held) != 0
        || ::fstatat(files.get(), toName.constData(), &arrived, AT_SYMLINK_NOFOLLOW) != 0
        || held.st_dev != arrived.st_dev || held.st_ino != arrived.st_ino) {
        ::renameat2(files.get(), toName.constData(), from.get(), fromName.constData(), RENAME_NOREPLACE);
        *message = QStringLiteral("%1 is not the item that was approved").arg(request.source);
        return ItemChanged;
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
    case BadDestination: return QStringLiteral("The place reserved in the Trash was taken, so nothing was moved");
    case Failed: return QStringLiteral("The system refused the move");
    case 126: return QStringLiteral("The authentication was canceled");
    case 127: return QStringLiteral("The authentication failed");
    }
    return QStringLiteral("The administrator move failed");
}
