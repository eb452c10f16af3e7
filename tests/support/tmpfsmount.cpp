/*
 * Mounts a tmpfs on a folder for a test's lifetime and unmounts it on destruction, keeping the
 * system's reason when the mount fails; mountsInHome gives the Trashes a mount list limited to the
 * home folder.
 */
#include "tmpfsmount.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <sys/stat.h>

namespace tovik::test {

// The comma expression makes the folder before its name is turned into the bytes the other
// constructor mounts on.
TmpfsMount::TmpfsMount(const QString &folder, const QByteArray &options)
    : TmpfsMount((QDir().mkpath(folder), QFile::encodeName(QDir::cleanPath(folder))), options)
{
}

TmpfsMount::TmpfsMount(const QByteArray &folder, const QByteArray &options)
    : m_path(folder)
{
    ::mkdir(m_path.constData(), 0755);
    // No set-user-id programs or device files on it; errno is read right after the failure.
    if (::mount("tmpfs", m_path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0)
        m_mounted = true;
    else
        m_why = QStringLiteral("this machine does not allow a tmpfs mount here: ") + QString::fromLocal8Bit(std::strerror(errno));
}

TmpfsMount::~TmpfsMount()
{
    // Detached: a descriptor a failed test left open must not keep the mount.
    if (m_mounted)
        ::umount2(m_path.constData(), MNT_DETACH);
}

Trashes::MountList mountsInHome()
{
    // The mounts are read at each call of the returned function, not once. The trailing slash
    // keeps a sibling such as /home/userx out when home is /home/user.
    return [] {
        const QByteArray home = QFile::encodeName(QDir::homePath()) + '/';
        QList<MountEntry> inside;
        for (const MountEntry &mount : Mounts::current()) {
            if (mount.mountPoint.startsWith(home))
                inside.append(mount);
        }
        return inside;
    };
}

} // namespace tovik::test
