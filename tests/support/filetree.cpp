/*
 * Builds file trees for tests with raw POSIX calls, stopping the run with qFatal on any failure so
 * no test starts on a half-built fixture. writeSized fills a file with 'x' bytes, and makeDeepTree
 * descends one descriptor at a time. setModified stamps the times of the path itself, and
 * writeAged chains writeSized and setModified.
 */
#include "filetree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovik::test {

void writeSized(const QString &path, qint64 bytes)
{
    // Fixtures write many files into folders that already exist: the folders are made
    // only when the file cannot be.
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 && errno == ENOENT) {
        QDir().mkpath(QFileInfo(path).path());
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    }
    if (fd < 0)
        qFatal("cannot write %s", qPrintable(path));
    // One buffer of at most 64 KiB is reused. For 150000 bytes it writes 65536, 65536, then 18928.
    // Zero bytes leaves an empty, truncated file.
    const QByteArray chunk(int(qMin<qint64>(bytes, 64 * 1024)), 'x');
    while (bytes > 0) {
        const ssize_t n = ::write(fd, chunk.constData(), size_t(qMin<qint64>(bytes, chunk.size())));
        if (n <= 0)
            qFatal("cannot write %s", qPrintable(path));
        bytes -= n;
    }
    ::close(fd);
}

void makeDir(const QString &path)
{
    if (!QDir().mkpath(path))
        qFatal("cannot make %s", qPrintable(path));
}

QString makeDeepTree(const QString &root, int levels, const QString &name, qint64 fileBytes)
{
    makeDir(root);
    const QByteArray n = QFile::encodeName(name);
    // The whole per-level content is held in memory at once, so fileBytes must fit an int.
    const QByteArray content(int(fileBytes), 'x');
    int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QString path = root;
    for (int i = 0; i < levels; ++i) {
        // EEXIST is accepted so a tree can be rebuilt over an existing one. Each level is made and
        // entered relative to the last descriptor, so no call ever takes a long path.
        if (fd < 0 || (mkdirat(fd, n.constData(), 0755) != 0 && errno != EEXIST))
            qFatal("cannot make level %d under %s", i, qPrintable(root));
        const int next = openat(fd, n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
        const int file = openat(fd, "f", O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
        if (file < 0 || ::write(file, content.constData(), size_t(content.size())) != content.size())
            qFatal("cannot write level %d under %s", i, qPrintable(root));
        ::close(file);
        path += QLatin1Char('/') + name;
    }
    ::close(fd);
    return path;
}

void setModified(const QString &path, const QDateTime &when)
{
    const qint64 ms = when.toMSecsSinceEpoch();
    timespec times[2];
    // Access and modification times get the same moment. For example, 1500 ms gives 1 s and
    // 500000000 ns.
    times[0].tv_sec = times[1].tv_sec = ms / 1000;
    times[0].tv_nsec = times[1].tv_nsec = (ms % 1000) * 1'000'000;
    if (utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
        qFatal("cannot set the time of %s", qPrintable(path));
}

void writeAged(const QString &path, qint64 bytes, const QDateTime &modified)
{
    writeSized(path, bytes);
    setModified(path, modified);
}

} // namespace tovik::test
