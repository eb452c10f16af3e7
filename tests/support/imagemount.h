#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tovik::test {

// A small file system made in an 8 MiB image file kept outside the home, mounted on a
// folder for as long as this lives. Needs root and what the file system asks for (see
// FileSystem); where anything is missing, mounted() is false and why() says so, for a
// QSKIP. Unmounted on destruction (detached: a descriptor a failed test left open must
// not keep the mount; a loop device or ntfs-3g process goes with it).
class ImageMount
{
public:
    enum class FileSystem {
        // FAT through a loop device and the kernel's vfat (mkfs.vfat from dosfstools): a
        // file system without modes of its own.
        Vfat,
        // NTFS through ntfs-3g (FUSE, /dev/fuse, mkntfs): a disk that keeps no modes of
        // its own and refuses a rename with RENAME_NOREPLACE, as a user's external disk is.
        Ntfs,
    };

    // Every file shows this process's user and the umask 022.
    static QByteArray ownedByMe();
    // How udisks mounts such a disk for the one user who plugged it in: every file shows
    // this process's user, and nobody else may enter a folder.
    static QByteArray udisksLike();

    // `options` as mount's -o takes them, the driver's own defaults where empty.
    // `folder` is made when missing and must be empty.
    ImageMount(FileSystem fileSystem, const QString &folder, const QByteArray &options = {});
    ~ImageMount();
    ImageMount(const ImageMount &) = delete;
    ImageMount &operator=(const ImageMount &) = delete;

    bool mounted() const { return m_mounted; }
    QString why() const { return m_why; }

private:
    QString mount(FileSystem fileSystem, const QByteArray &options);

    QTemporaryDir m_images;
    QString m_path;
    QString m_why;
    bool m_mounted = false;
};

} // namespace tovik::test
