#include "setaside.h"

#include "platform/direntries.h"
#include "platform/mountaccess.h"
#include "platform/mounts.h"
#include "platform/uniquefd.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int attempts = 8;

bool isEmptyFolder(int folderFd)
{
    const UniqueFd list(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!list)
        return false;
    DirEntries entries;
    DirEntries::Entry entry;
    while (entries.read(list.get())) {
        while (entries.next(entry)) {
            const QByteArrayView name(entry.name, entry.length);
            if (name != "." && name != "..")
                return false;
        }
    }
    return true;
}

// Whatever took the folder's name is not ours to remove; a folder that is, but holds
// anything, stays (rmdir refuses it).
void removeMadeFolder(int inFd, const QByteArray &name, int folderFd)
{
    struct stat atName;
    struct stat made;
    if (::fstatat(inFd, name.constData(), &atName, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(folderFd, &made) == 0
        && atName.st_dev == made.st_dev && atName.st_ino == made.st_ino)
        ::unlinkat(inFd, name.constData(), AT_REMOVEDIR);
}

// The folder just made under `name`, or -1. What the name leads to by the time it is
// opened may be another folder that someone put there; it is taken only when it is as
// ours is: a plain folder of our own user that nobody else may write to, and empty. Any
// folder that passes serves as well as ours, since only we can add to it. One that does
// not is removed again while it is still that folder and empty: nobody could have
// foreseen its name, and an empty folder holds nothing of anyone's.
UniqueFd openMadeFolder(int folderFd, const QByteArray &name)
{
    UniqueFd fd(::openat(folderFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd)
        return fd;
    struct stat st;
    const bool modesKept = Mounts::keepsModes(fd.get());
    bool usable = ::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode) && SetAside::privateEnoughAt(fd.get(), st)
                  && isEmptyFolder(fd.get());
    // A umask may have taken some of the owner's bits; where the mount gives the modes,
    // a change is refused or ignored.
    if (usable && modesKept && (st.st_mode & 0700) != 0700 && ::fchmod(fd.get(), 0700) != 0)
        usable = false;
    if (!usable) {
        removeMadeFolder(folderFd, name, fd.get());
        fd.reset();
    }
    return fd;
}

bool sameItem(int aFd, int bFd)
{
    const std::optional<FileId> a = FileOps::identifyFd(aFd, false);
    const std::optional<FileId> b = FileOps::identifyFd(bFd, false);
    return a && b && a->sameAcrossRename(*b);
}

} // namespace

bool SetAside::privateEnough(uid_t owner, mode_t mode, bool modesKept)
{
    if (owner != ::geteuid())
        return false;
    // Where the mount gives every folder the same owner and modes, none can be made
    // private, and none need be: whoever may write to this one may write to every
    // folder there, the item's own included, and do all that a swap here could do.
    return !modesKept || (mode & 077) == 0;
}

bool SetAside::privateEnoughAt(int folderFd, const struct stat &st)
{
    const bool modesKept = Mounts::keepsModes(folderFd);
    if (privateEnough(st.st_uid, st.st_mode, modesKept))
        return true;
    // On a disk without ownership every folder shows the mount's owner, whoever made it,
    // and everyone may change anything: no folder there is anyone's more than another.
    return !modesKept && Mounts::withoutOwnership(folderFd, Mounts::current(), ::geteuid());
}

// Whoever can list the folder sees the name only once it exists.
QByteArray SetAside::unforeseeable(const QByteArray &prefix)
{
    unsigned char bits[8];
    qsizetype filled = 0;
    while (filled < qsizetype(sizeof bits)) {
        const ssize_t n = ::getrandom(bits + filled, sizeof bits - size_t(filled), 0);
        if (n < 0 && errno != EINTR)
            return {};
        if (n > 0)
            filled += n;
    }
    return prefix + QByteArray(reinterpret_cast<const char *>(bits), sizeof bits).toHex();
}

UniqueFd SetAside::makeFolder(int inFd, QByteArray *name, int *error, const Notes *notes)
{
    for (int i = 0; i < attempts; ++i) {
        const QByteArray folderName = unforeseeable(namePrefix());
        if (folderName.isEmpty()) {
            *error = EIO;
            return {};
        }
        if (notes && notes->beforeMaking) {
            if (const int noted = notes->beforeMaking(folderName); noted != 0) {
                *error = noted;
                return {};
            }
        }
        if (::mkdirat(inFd, folderName.constData(), 0700) != 0) {
            *error = errno;
            if (*error == EEXIST)
                continue;
            return {};
        }
        *name = folderName;
        UniqueFd folder = openMadeFolder(inFd, folderName);
        if (!folder) {
            *error = EPERM; // what stands at the name is left alone: it is not known to be ours
            return folder;
        }
        if (notes && notes->made) {
            if (const int noted = notes->made(folder.get()); noted != 0) {
                *error = noted;
                removeMadeFolder(inFd, folderName, folder.get());
                return {};
            }
        }
        return folder;
    }
    return {};
}

SetAside::SetAside(int parentFd, const QByteArray &name, int folderFd, const FileOps *ops)
    : m_parentFd(parentFd), m_folderFd(folderFd), m_name(name), m_ops(ops)
{
}

int SetAside::rename(int fromFd, const QByteArray &from, int toFd, const QByteArray &to, FileOps::Claim claim) const
{
    if (m_ops)
        return m_ops->renameAt(fromFd, from, toFd, to, claim).error;
    return ::renameat2(fromFd, from.constData(), toFd, to.constData(), RENAME_NOREPLACE) == 0 ? 0 : errno;
}

SetAside SetAside::take(int parentFd, const QByteArray &name, int pinnedFd, int folderFd, const Notes *notes,
                        const FileOps *ops)
{
    SetAside aside(parentFd, name, folderFd, ops);
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\0')) {
        aside.m_error = EINVAL;
        return aside;
    }
    aside.m_folder = makeFolder(folderFd, &aside.m_folderName, &aside.m_error, notes);
    if (!aside.m_folder)
        return aside;

    // Into a folder nobody could foresee, which only the user may write to.
    if (const int error = aside.rename(parentFd, name, aside.m_folder.get(), name, FileOps::Claim::Reserved);
        error != 0) {
        aside.m_error = error;
        aside.m_outcome = error == ENOENT ? Outcome::Absent : Outcome::Failed;
        return aside;
    }
    aside.m_error = 0;
    const UniqueFd arrived(FileOps::pinAt(aside.m_folder.get(), name));
    aside.m_outcome = arrived && sameItem(arrived.get(), pinnedFd) ? Outcome::Held : Outcome::Other;
    return aside;
}

SetAside::SetAside(SetAside &&other) noexcept
    : m_parentFd(other.m_parentFd), m_folderFd(other.m_folderFd), m_name(std::move(other.m_name)),
      m_folderName(std::move(other.m_folderName)), m_folder(std::move(other.m_folder)),
      m_ops(other.m_ops), m_outcome(std::exchange(other.m_outcome, Outcome::Failed)), m_error(other.m_error),
      m_putBackAs(std::move(other.m_putBackAs)), m_putBackTried(other.m_putBackTried)
{
}

SetAside::~SetAside()
{
    if (!m_putBackTried)
        putBack();
    removeFolder();
}

FileResult SetAside::moveTo(int toFd, const QByteArray &toName)
{
    if (m_outcome != Outcome::Held && m_outcome != Outcome::Other)
        return {ENOENT};
    if (const int error = rename(m_folder.get(), m_name, toFd, toName, FileOps::Claim::None); error != 0)
        return {error};
    m_outcome = Outcome::Absent; // nothing held any more
    return {};
}

FileResult SetAside::putBack()
{
    if (m_outcome != Outcome::Held && m_outcome != Outcome::Other)
        return {ENOENT};
    m_putBackTried = true;
    int error = rename(m_folder.get(), m_name, m_parentFd, m_name, FileOps::Claim::None);
    if (error == 0)
        m_putBackAs = m_name;
    // Whoever put something at the name after the item left it cannot have foreseen
    // this one; its owner finds the item beside it, in the folder it was in. So does the
    // user where others may write to the folder on a disk that can't rename without
    // replacing.
    for (int i = 0; i < attempts && (error == EEXIST || error == FileOps::NoReplaceRefused); ++i) {
        const QByteArray fresh = unforeseeable(QByteArrayLiteral("tovik-put-back-"));
        error = fresh.isEmpty() ? EIO : rename(m_folder.get(), m_name, m_parentFd, fresh, FileOps::Claim::Reserved);
        if (error == 0)
            m_putBackAs = fresh;
    }
    if (error != 0)
        return {error};
    m_outcome = Outcome::Absent;
    return {};
}

void SetAside::removeFolder()
{
    if (!m_folder)
        return;
    removeMadeFolder(m_folderFd, m_folderName, m_folder.get());
    m_folder.reset();
}
