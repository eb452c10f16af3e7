#include "core/runmarker.h"

#include "platform/direntries.h"
#include "platform/ownfile.h"
#include "platform/ownfolder.h"
#include "platform/paths.h"
#include "platform/pathtext.h"
#include "platform/runrecords.h"
#include "platform/uniquefd.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray markerName = QByteArrayLiteral("in-progress.txt");

// The log folder as Tovik's own (OwnFolder): made for a marker, only opened to read,
// tidy or remove one.
UniqueFd logFolder(bool make)
{
    const QByteArray folder = pathBytesOf(logsDir());
    return make ? OwnFolder::make(folder) : OwnFolder::open(folder);
}

// The name replaceOwnFile() gives the marker's new copy: the marker's name, ".new-"
// and a 64-bit random number in base 36.
bool isMarkerCopy(QByteArrayView name)
{
    const QByteArray prefix = markerName + ".new-";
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
    const UniqueFd folder = logFolder(true);
    if (!folder)
        return;
    // Begun before the marker: every record the run writes is on it while the marker says
    // the run is under way.
    RunRecords::start(folder.get());
    replaceOwnFile(folder.get(), markerName, line.toUtf8());
}

void markRunFinished()
{
    RunRecords::stop();
    if (const UniqueFd folder = logFolder(false)) {
        ::unlinkat(folder.get(), markerName.constData(), 0);
        RunRecords::remove(folder.get());
    }
}

QList<OwnRecord> takeInterruptedRecords()
{
    const UniqueFd folder = logFolder(false);
    return folder ? RunRecords::take(folder.get()) : QList<OwnRecord>();
}

void tidyMarkerLeftovers()
{
    const UniqueFd dir = logFolder(false);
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
    const UniqueFd folder = logFolder(false);
    const int fd = folder ? openPlainFileAt(folder.get(), markerName.constData(), O_RDONLY) : -1;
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
