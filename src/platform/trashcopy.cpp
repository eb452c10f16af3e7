#include "trashcopy.h"

#include "platform/direntries.h"
#include "platform/mounts.h"
#include "platform/setaside.h"

#include <QList>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileResult trashCopyFailure()
{
    return {errno ? errno : EIO};
}

// Removes the folder `name` of `inFd` only while that name still holds the very folder
// `folderFd` is, and only once it is empty (rmdir refuses otherwise).
void removeFolderAt(int inFd, const QByteArray &name, int folderFd)
{
    struct stat held;
    struct stat now;
    if (::fstat(folderFd, &held) == 0 && ::fstatat(inFd, name.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0
        && held.st_dev == now.st_dev && held.st_ino == now.st_ino)
        ::unlinkat(inFd, name.constData(), AT_REMOVEDIR);
}

} // namespace

TrashCopy::TrashCopy(const FileOps &ops, int parentFd, const QByteArray &name, const FileId &item, int trashFd)
    : m_ops(ops), m_parentFd(parentFd), m_trashFd(trashFd), m_name(name), m_item(item), m_copy(ops)
{
    m_error = make();
}

FileResult TrashCopy::make()
{
    const UniqueFd pinned(FileOps::pinAt(m_parentFd, m_name));
    if (!pinned)
        return trashCopyFailure();
    if (FileOps::identifyFd(pinned.get()) != m_item)
        return {ESTALE};
    const QByteArray folderName = SetAside::unforeseeable(namePrefix());
    if (folderName.isEmpty())
        return {EIO};
    if (::mkdirat(m_trashFd, folderName.constData(), 0700) != 0)
        return trashCopyFailure();
    m_folderName = folderName;
    m_folder.reset(m_ops.openAt(m_trashFd, folderName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
    if (!m_folder || ::flock(m_folder.get(), LOCK_EX | LOCK_NB) != 0)
        return trashCopyFailure();
    if (const FileResult copied = m_copy.copy(m_parentFd, m_name, pinned.get(), m_folder.get(), m_name); !copied.ok()) {
        // An entry listed and gone before its turn: the item changed, it did not go, and
        // must not be taken for already gone.
        return copied.error == ENOENT ? FileResult{ESTALE} : copied;
    }
    // The item as a whole (a file's data, a folder's entries) still as it was when the copy began.
    if (FileOps::identifyFd(pinned.get()) != m_item)
        return {ESTALE};
    return {};
}

TrashCopy::~TrashCopy()
{
    if (!m_folder)
        return;
    if (!m_moved)
        m_ops.removeAt(m_folder.get(), m_name); // a copy that is nobody's only one
    removeFolderAt(m_trashFd, m_folderName, m_folder.get());
}

FileResult TrashCopy::moveTo(int filesFd, const QByteArray &slot)
{
    if (!m_error.ok())
        return m_error;
    const std::optional<FileId> made = m_ops.identifyAt(m_folder.get(), m_name);
    if (!made)
        return trashCopyFailure();
    m_copyId = *made;
    const FileResult moved = m_ops.renameAt(m_folder.get(), m_name, filesFd, slot, FileOps::Claim::Reserved);
    m_moved = moved.ok();
    return moved;
}

FileResult TrashCopy::removeOriginal(bool *untouched)
{
    *untouched = true;
    if (!m_moved)
        return {EINVAL};
    return m_copy.removeCopied(m_parentFd, m_name, untouched);
}

void TrashCopy::removeLeftovers(const FileOps &ops, int trashFd)
{
    const UniqueFd list(::openat(trashFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!list)
        return;
    for (const QByteArray &name : DirEntries::names(list.get())) {
        if (!name.startsWith(namePrefix()))
            continue;
        const UniqueFd folder(ops.openAt(trashFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
        struct stat st;
        if (!folder || ::fstat(folder.get(), &st) != 0
            || !SetAside::privateEnough(st.st_uid, st.st_mode, Mounts::keepsModes(folder.get())))
            continue;
        if (::flock(folder.get(), LOCK_EX | LOCK_NB) != 0)
            continue; // a copy under way
        for (const QByteArray &entry : DirEntries::names(folder.get()))
            ops.removeAt(folder.get(), entry);
        removeFolderAt(trashFd, name, folder.get());
    }
}
