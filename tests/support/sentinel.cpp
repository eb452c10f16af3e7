/*
 * Builds the sentinel tree and fingerprints directory trees so a test can tell whether anything
 * under them changed. treeLines walks every entry, hidden ones and links included, into sorted
 * lines of path, mode, size, content hash and link target; SentinelTree keeps its first listing
 * and compares later ones with it. The free helpers write files, make links and check or read
 * paths, making parent folders as needed and reporting no failures.
 */
#include "sentinel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovik::test {

// The tree has a text file, a 5000-byte file in a nested folder, a deeper leaf file, and a
// relative link back to the text file, so a removal that follows the link changes the listing.
SentinelTree::SentinelTree() : m_dir(QDir::tempPath() + QStringLiteral("/tovik-sentinel-XXXXXX"))
{
    const QString root = m_dir.path();
    writeFile(root + QStringLiteral("/precious.txt"), "do not touch");
    writeFile(root + QStringLiteral("/folder/inner.bin"), QByteArray(5000, 'x'));
    writeFile(root + QStringLiteral("/folder/deeper/leaf.txt"), "leaf");
    // The target is relative to folder/, so it resolves to the root's precious.txt.
    makeLink(QStringLiteral("../precious.txt"), root + QStringLiteral("/folder/link-to-precious"));
    // Taken once, right after building, as the listing every intact() call compares with.
    m_initial = snapshot();
}

QByteArray SentinelTree::snapshot() const
{
    return treeLines(m_dir.path()).join(QLatin1Char('\n')).toUtf8();
}

QStringList treeLines(const QString &root)
{
    QStringList lines;
    // Without FollowSymlinks the walk does not descend through a link into other trees.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st;
        // lstat describes a link itself rather than its target; an entry gone by the time of the
        // call is skipped.
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        // Each line starts with the path relative to root, leading slash kept, e.g.
        // "/folder/deeper/leaf.txt", then the raw mode in decimal.
        QString line = path.mid(root.size()) + QStringLiteral(" mode=%1").arg(st.st_mode);
        // A folder's own size follows its entries on some file systems (tmpfs); the
        // entries have lines of their own.
        if (!S_ISDIR(st.st_mode))
            line += QStringLiteral(" size=%1").arg(st.st_size);
        if (S_ISLNK(st.st_mode)) {
            // Qt reports the target as an absolute path, so a link's line shows where it points on
            // disk.
            line += QStringLiteral(" -> ") + QFile::symLinkTarget(path);
        } else if (S_ISREG(st.st_mode)) {
            QFile file(path);
            // A file that cannot be opened keeps its line but gets no hash.
            if (file.open(QIODevice::ReadOnly))
                line += QStringLiteral(" sha=") + QString::fromLatin1(
                            QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
        }
        lines.append(line);
    }
    // Sorting makes the listing independent of the order the walk visits entries.
    lines.sort();
    return lines;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A file that cannot be opened is left unwritten, with nothing reported.
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

void writeFile(const QByteArray &path, const QByteArray &content)
{
    // Decoding is used only to make the folders; the file itself is opened by its raw bytes, so a
    // name that is not UTF-8 is kept exactly.
    QDir().mkpath(QFileInfo(QFile::decodeName(path)).path()); // the folders' names are UTF-8 here
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // A short or failed write is not reported.
    [[maybe_unused]] const ssize_t written = ::write(fd, content.constData(), size_t(content.size()));
    ::close(fd);
}

void makeLink(const QString &target, const QString &link)
{
    QDir().mkpath(QFileInfo(link).path());
    // If anything already sits at link, the call fails and nothing is reported.
    [[maybe_unused]] const int rc = ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData());
}

bool present(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links, so a dangling link is caught only by isSymLink().
    return info.exists() || info.isSymLink();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file and an empty one both give empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace tovik::test
