#include "ntfsmount.h"
#include "patience.h"

#include "platform/mounts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace tovik::test {

namespace {

const QStringList programFolders{"/usr/sbin", "/sbin", "/usr/bin", "/bin"};

// Runs a program to its end; its error output, or none when it ended well.
std::optional<QString> failureOf(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(tovik::test::patience) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return std::nullopt;
}

} // namespace

QByteArray NtfsMount::udisksLike()
{
    return "uid=" + QByteArray::number(::geteuid()) + ",gid=" + QByteArray::number(::getegid())
           + ",dmask=077,fmask=177";
}

NtfsMount::NtfsMount(const QString &folder, const QByteArray &options)
    : m_path(QDir::cleanPath(folder))
{
    QDir().mkpath(m_path);
    const QString mkntfs = QStandardPaths::findExecutable(QStringLiteral("mkntfs"), programFolders);
    const QString ntfs3g = QStandardPaths::findExecutable(QStringLiteral("ntfs-3g"), programFolders);
    if (mkntfs.isEmpty() || ntfs3g.isEmpty()) {
        m_why = QStringLiteral("ntfs-3g is not installed here (scripts/setup installs it)");
        return;
    }
    const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fuse < 0) {
        m_why = QStringLiteral("this machine allows no FUSE mount (/dev/fuse can't be opened)");
        return;
    }
    ::close(fuse);
    const QString image = m_images.filePath(QStringLiteral("ntfs.img"));
    QFile file(image);
    if (!m_images.isValid() || !file.open(QIODevice::WriteOnly) || !file.resize(8 << 20)) {
        m_why = QStringLiteral("no room for a disk image");
        return;
    }
    file.close();
    // -F: an image file is no block device; -Q: no zeroing, the file is new.
    if (const auto failed = failureOf(mkntfs, {"-F", "-Q", "-q", image})) {
        m_why = QStringLiteral("mkntfs could not make the image: ") + *failed;
        return;
    }
    QStringList arguments;
    if (!options.isEmpty())
        arguments << QStringLiteral("-o") << QString::fromLatin1(options);
    arguments << image << m_path;
    // ntfs-3g returns once the disk is mounted, leaving its own process to serve it.
    if (const auto failed = failureOf(ntfs3g, arguments)) {
        m_why = QStringLiteral("no NTFS disk can be mounted here (needs root and FUSE): ") + *failed;
        return;
    }
    m_mounted = Mounts::isMountTop(QFile::encodeName(m_path));
    if (!m_mounted)
        m_why = QStringLiteral("ntfs-3g ended well but nothing is mounted");
}

NtfsMount::~NtfsMount()
{
    // Detached: a descriptor a failed test left open must not keep the mount. The
    // ntfs-3g process ends with its mount.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}

} // namespace tovik::test
