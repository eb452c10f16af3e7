/*
 * Makes and mounts a throwaway file system for tests. A recipe picks the maker and mounter
 * programs for FAT or NTFS. The constructor creates an 8 MiB image in a temporary folder, formats
 * it, mounts it on the target folder and checks that a mount is really there. Each step that
 * cannot happen yields a reason string instead of an error. An empty reason is what marks the disk
 * mounted, and only then does the destructor detach it.
 */
#include "imagemount.h"
#include "patience.h"

#include "platform/mounts.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <optional>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace tovik::test {

namespace {

// Programs are searched for only in these system folders, not along PATH.
const QStringList programFolders{"/usr/sbin", "/sbin", "/usr/bin", "/bin"};

// What differs between the file systems: the programs that make and mount one, and
// what a skip says when either fails.
struct Recipe
{
    QString maker;
    QStringList makerOptions;
    QString mounter;
    bool needsFuse = false;
    QString notInstalled;
    QString cannotMount;
};

Recipe recipeOf(ImageMount::FileSystem fileSystem)
{
    if (fileSystem == ImageMount::FileSystem::Vfat)
        return {QStringLiteral("mkfs.vfat"), {}, QStringLiteral("mount"), false,
                QStringLiteral("mkfs.vfat is not installed here (scripts/setup installs dosfstools)"),
                QStringLiteral("no FAT image can be mounted here (needs root, a loop device and the kernel's vfat): ")};
    // -F: an image file is no block device; -Q: no zeroing, the file is new.
    return {QStringLiteral("mkntfs"), {"-F", "-Q", "-q"}, QStringLiteral("ntfs-3g"), true,
            QStringLiteral("ntfs-3g is not installed here (scripts/setup installs it)"),
            QStringLiteral("no NTFS disk can be mounted here (needs root and FUSE): ")};
}

// Runs a program to its end; its error output, or none when it ended well.
std::optional<QString> failureOf(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Standard output is discarded so a chatty tool cannot fill an unread pipe. Only error output
    // is kept, to form the reason.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    // Closing input makes a tool that asks a question read end-of-file instead of waiting.
    process.closeWriteChannel();
    // A timeout, a crash or a non-zero exit all count as failure. The returned text may be empty.
    if (!process.waitForFinished(patience) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return std::nullopt;
}

QStringList mountArguments(ImageMount::FileSystem fileSystem, const QByteArray &options)
{
    if (fileSystem == ImageMount::FileSystem::Vfat)
        return {"-t", "vfat", "-o", QStringLiteral("loop") + (options.isEmpty() ? "" : ",") + QString::fromLatin1(options)};
    return options.isEmpty() ? QStringList() : QStringList{"-o", QString::fromLatin1(options)};
}

} // namespace

QByteArray ImageMount::ownedByMe()
{
    // With effective user and group 1000 this gives uid=1000,gid=1000,umask=022.
    return "uid=" + QByteArray::number(::geteuid()) + ",gid=" + QByteArray::number(::getegid()) + ",umask=022";
}

QByteArray ImageMount::udisksLike()
{
    // fmask=177 leaves files readable and writable by the owner only. dmask=077 leaves folders
    // open to the owner only.
    return "uid=" + QByteArray::number(::geteuid()) + ",gid=" + QByteArray::number(::getegid())
           + ",dmask=077,fmask=177";
}

ImageMount::ImageMount(FileSystem fileSystem, const QString &folder, const QByteArray &options)
    : m_path(QDir::cleanPath(folder))
{
    QDir().mkpath(m_path);
    m_why = mount(fileSystem, options);
    m_mounted = m_why.isEmpty();
}

// Why nothing is mounted, or nothing once the disk is.
QString ImageMount::mount(FileSystem fileSystem, const QByteArray &options)
{
    const Recipe recipe = recipeOf(fileSystem);
    const QString maker = QStandardPaths::findExecutable(recipe.maker, programFolders);
    const QString mounter = QStandardPaths::findExecutable(recipe.mounter, programFolders);
    if (maker.isEmpty() || mounter.isEmpty())
        return recipe.notInstalled;
    // /dev/fuse is tried first so a missing FUSE device gets its own reason rather than an obscure
    // mount error.
    if (recipe.needsFuse) {
        const int fuse = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fuse < 0)
            return QStringLiteral("this machine allows no FUSE mount (/dev/fuse can't be opened)");
        ::close(fuse);
    }
    const QString image = m_images.filePath(QStringLiteral("disk.img"));
    QFile file(image);
    // 8 << 20 is 8388608 bytes, the size of the file the maker formats.
    if (!m_images.isValid() || !file.open(QIODevice::WriteOnly) || !file.resize(8 << 20))
        return QStringLiteral("no room for a disk image");
    file.close();
    if (const auto failed = failureOf(maker, recipe.makerOptions + QStringList{image}))
        return recipe.maker + QStringLiteral(" could not make the image") + (failed->isEmpty() ? "" : ": " + *failed);
    // ntfs-3g returns once the disk is mounted, leaving its own process to serve it.
    if (const auto failed = failureOf(mounter, mountArguments(fileSystem, options) + QStringList{image, m_path}))
        return recipe.cannotMount + *failed;
    // A zero exit is not trusted alone: the folder must be a mount top afterwards.
    if (!Mounts::isMountTop(QFile::encodeName(m_path)))
        return recipe.mounter + QStringLiteral(" ended well but nothing is mounted");
    return {};
}

ImageMount::~ImageMount()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}

} // namespace tovik::test
