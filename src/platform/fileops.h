#pragma once

#include <QString>

#include <sys/types.h>

#include <cerrno>

#include <optional>

// Which file an item is: its (device, inode). Recorded when an item is moved so that
// a later step acts only on that same item, never on something that took its name.
struct FileId
{
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const FileId &) const = default;
};

// The outcome of one file operation: 0 or the errno it failed with.
struct FileResult
{
    int error = 0;

    bool ok() const { return error == 0; }
    // The system's description of the error; empty on success.
    QString text() const;

    bool operator==(const FileResult &) const = default;
};

// Removal and renaming that never follow a symbolic link. Every folder below the
// trusted anchor of a path (the home folder for paths inside it, else "/") is opened
// with O_NOFOLLOW, so a path through a linked folder fails instead of reaching
// wherever the link points; the item itself is lstat'ed, never its target.
//
// The system calls go through the protected virtual functions below: tests run as
// root, where chmod cannot provoke a failure, so they override one to fail instead.
class FileOps
{
public:
    // errno-style code for "a folder on the way is a symbolic link".
    static constexpr int LinkOnPath = ELOOP;

    virtual ~FileOps() = default;

    // lstat of the item itself; none when nothing is there or the way there is not plain.
    std::optional<FileId> identify(const QString &path) const;
    bool exists(const QString &path) const { return identify(path).has_value(); }

    // Deletes the item for good: a link or a file is unlinked, a folder emptied through
    // directory descriptors and then removed. With `expected`, only while the item is
    // still that one. Never crosses into another file system.
    FileResult remove(const QString &path, std::optional<FileId> expected = std::nullopt) const;

    // Renames without ever replacing what is at `to` (EEXIST instead).
    FileResult renameNoReplace(const QString &from, const QString &to) const;

    // Descriptor-level forms, for callers that hold the folders open (the Trash).
    // openFolder gives an O_PATH descriptor (or -1 with errno set); with `followLinks`
    // the path is opened as the system resolves it (for configured places such as the
    // Trash folder itself), else as described above.
    int openFolder(const QString &path, bool followLinks = false) const;
    FileResult removeAt(int dirFd, const QString &name, std::optional<FileId> expected = std::nullopt) const;
    FileResult renameAt(int fromDirFd, const QString &fromName, int toDirFd, const QString &toName) const;
    std::optional<FileId> identifyAt(int dirFd, const QString &name) const;
    // openat through the seam, for files a caller creates next to what it moves.
    int openAt(int dirFd, const QString &name, int flags, mode_t mode = 0) const;

    // Splits an absolute path into its folder and last component; none for "/", a
    // relative path or a last component of "." or "..".
    static std::optional<std::pair<QString, QString>> splitPath(const QString &path);

protected:
    virtual int sysOpenAt(int dirFd, const char *name, int flags, mode_t mode) const;
    virtual int sysUnlinkAt(int dirFd, const char *name, int flags) const;
    // A rename that never replaces (renameat2 with RENAME_NOREPLACE).
    virtual int sysRenameAt(int fromDirFd, const char *from, int toDirFd, const char *to) const;

private:
    FileResult emptyFolder(int folderFd, quint64 device) const;
};
