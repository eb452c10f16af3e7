#pragma once

#include <QString>
#include <QTemporaryDir>

namespace tovik::test {

// A small FAT file system mounted on a folder for as long as this lives, from an image
// kept outside the home: a file system without modes of its own, where every file shows
// this process's user and the mount's umask 022. Needs root, a loop device, the vfat
// driver and mkfs.vfat (dosfstools, installed by scripts/setup); where any is missing,
// mounted() is false and why() says so, for a QSKIP. Unmounted on destruction.
class VfatMount
{
public:
    // `folder` is made when missing and must be empty.
    explicit VfatMount(const QString &folder);
    ~VfatMount();
    VfatMount(const VfatMount &) = delete;
    VfatMount &operator=(const VfatMount &) = delete;

    bool mounted() const { return m_mounted; }
    QString why() const { return m_why; }

private:
    QTemporaryDir m_images;
    QString m_path;
    QString m_why;
    bool m_mounted = false;
};

} // namespace tovik::test
