/*
 * Builds an 8 MiB FAT image in a temporary folder with mkfs.vfat and mounts it on the given folder
 * through the mount tool and a loop device. Each step that fails leaves mounted() false with its
 * own reason in why(), and the destructor unmounts.
 */
#include "vfatmount.h"
#include "patience.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <sys/mount.h>
#include <unistd.h>

namespace tovik::test {

VfatMount::VfatMount(const QString &folder)
    : m_path(QDir::cleanPath(folder))
{
    QDir().mkpath(m_path);
    // Looked for only in these folders, where sbin tools live even when PATH leaves them out.
    const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.vfat"), {"/usr/sbin", "/sbin", "/usr/bin"});
    if (mkfs.isEmpty()) {
        m_why = QStringLiteral("mkfs.vfat is not installed here (scripts/setup installs dosfstools)");
        return;
    }
    const QString image = m_images.filePath(QStringLiteral("fat.img"));
    QFile file(image);
    // 8 << 20 bytes is 8 MiB, the size the image is given before formatting.
    if (!m_images.isValid() || !file.open(QIODevice::WriteOnly) || !file.resize(8 << 20)) {
        m_why = QStringLiteral("no room for a disk image");
        return;
    }
    file.close();
    // execute returns the exit code, or a negative value when mkfs.vfat cannot start or crashes,
    // so either case stops here.
    if (QProcess::execute(mkfs, {image}) != 0) {
        m_why = QStringLiteral("mkfs.vfat could not make the image");
        return;
    }
    // FAT holds no owners or modes, so the mount gives every file this process's effective user
    // and group, and mode 755 from the umask.
    const QString options = QStringLiteral("loop,uid=%1,gid=%2,umask=022").arg(::geteuid()).arg(::getegid());
    QProcess mount;
    mount.start(QStringLiteral("mount"), {"-t", "vfat", "-o", options, image, m_path});
    mount.closeWriteChannel();
    // A timeout, a crash or a nonzero exit all count as failure; the tool's standard error goes
    // into the reason.
    if (!mount.waitForFinished(tovik::test::patience) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0) {
        m_why = QStringLiteral("no FAT image can be mounted here (needs root, a loop device and the kernel's vfat): ")
                + QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
        return;
    }
    m_mounted = true;
}

VfatMount::~VfatMount()
{
    // Detached: a descriptor a failed test left open must not keep the mount; the loop
    // device goes with its last user.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}

} // namespace tovik::test
