#include "core/runmarker.h"

#include "platform/direntries.h"
#include "platform/ownfile.h"
#include "platform/paths.h"
#include "platform/uniquefd.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString markerName = QStringLiteral("in-progress.txt");

QString markerPath()
{
    return logsDir() + u'/' + markerName;
}

// The name replaceOwnFile() gives the marker's new copy: the marker's name, ".new-"
// and a 64-bit random number in base 36.
bool isMarkerCopy(QByteArrayView name)
{
    const QByteArray prefix = QFile::encodeName(markerName) + ".new-";
    if (!name.startsWith(prefix))
        return false;
    const QByteArrayView suffix = name.sliced(prefix.size());
    return !suffix.isEmpty() && suffix.size() <= 13
        && std::all_of(suffix.begin(), suffix.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

} // namespace

void markRunStarted(const QString &kind, qint64 count)
{
    const QString line = QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + u'\t' + kind + u'\t'
        + QString::number(count) + QStringLiteral(" paths\tpid ") + QString::number(qint64(getpid()))
        + u'\n';
    QDir().mkpath(logsDir());
    replaceOwnFile(markerPath(), line.toUtf8());
}

void markRunFinished()
{
    QFile::remove(markerPath());
}

void tidyMarkerLeftovers()
{
    const UniqueFd dir(::open(QFile::encodeName(logsDir()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir)
        return;
    for (const QByteArray &name : DirEntries::names(dir.get())) {
        struct stat st;
        if (isMarkerCopy(name) && ::fstatat(dir.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(st.st_mode))
            ::unlinkat(dir.get(), name.constData(), 0);
    }
}

std::optional<QString> readInterruptedRun()
{
    const int fd = openPlainFileAt(AT_FDCWD, QFile::encodeName(markerPath()).constData(), O_RDONLY);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(file.readAll()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}
