#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tovik::test {

// A small NTFS file system mounted on a folder through ntfs-3g (FUSE) for as long as this
// lives, from an image file kept outside the home: a disk that keeps no modes of its own
// and refuses a rename with RENAME_NOREPLACE, as a user's external disk is. Needs root,
// /dev/fuse, mkntfs and ntfs-3g (installed by scripts/setup); where any is missing,
// mounted() is false and why() says so, for a QSKIP. Unmounted on destruction, which
// ends the ntfs-3g process.
class NtfsMount
{
public:
    // How udisks mounts such a disk for the one user who plugged it in: every file shows
    // this process's user, and nobody else may enter a folder.
    static QByteArray udisksLike();
    // ntfs-3g's own defaults (empty), or those options; `folder` is made when missing
    // and must be empty.
    explicit NtfsMount(const QString &folder, const QByteArray &options = {});
    ~NtfsMount();
    NtfsMount(const NtfsMount &) = delete;
    NtfsMount &operator=(const NtfsMount &) = delete;

    bool mounted() const { return m_mounted; }
    QString why() const { return m_why; }

private:
    QTemporaryDir m_images;
    QString m_path;
    QString m_why;
    bool m_mounted = false;
};

} // namespace tovik::test
