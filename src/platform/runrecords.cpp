#include "platform/runrecords.h"

#include "platform/fileidtext.h"
#include "platform/ownfile.h"
#include "platform/uniquefd.h"

#include <QFile>
#include <QMutex>

#include <optional>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char listName[] = "in-progress.records";
constexpr qint64 largestList = 64 * 1024 * 1024; // far beyond any run's; a larger file is not ours

// The list a run under way appends to; -1 while none is. Notes come from the workers
// of a run, the start and stop from the GUI thread.
QMutex listLock;
int listFd = -1;

// Names are bytes, tabs and line ends included: percent-encoded, every byte comes back.
std::optional<OwnRecord> recordFrom(const QByteArray &line)
{
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() != 3)
        return std::nullopt;
    const std::optional<FileId> id = fileIdFrom(fields.at(2));
    OwnRecord record{QByteArray::fromPercentEncoding(fields.at(0)), QByteArray::fromPercentEncoding(fields.at(1)),
                     id.value_or(FileId())};
    if (!id || !record.trash.startsWith('/') || record.infoName.isEmpty() || record.infoName.contains('/'))
        return std::nullopt;
    return record;
}

QByteArray readAll(int fd)
{
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) || file.size() > largestList)
        return {};
    return file.readAll();
}

} // namespace

namespace RunRecords {

void start(int folderFd)
{
    const QMutexLocker locker(&listLock);
    if (listFd >= 0)
        ::close(listFd);
    // Made anew, never opened through whatever stands at the name.
    ::unlinkat(folderFd, listName, 0);
    listFd = ::openat(folderFd, listName, O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

void stop()
{
    const QMutexLocker locker(&listLock);
    if (listFd >= 0)
        ::close(listFd);
    listFd = -1;
}

void note(const QByteArray &trash, const QByteArray &infoName, const FileId &id)
{
    const QByteArray line = trash.toPercentEncoding("/") + '\t' + infoName.toPercentEncoding() + '\t' + fileIdText(id)
                            + '\n';
    const QMutexLocker locker(&listLock);
    if (listFd < 0)
        return;
    ssize_t n;
    do {
        n = ::write(listFd, line.constData(), size_t(line.size()));
    } while (n < 0 && errno == EINTR);
}

QList<OwnRecord> take(int folderFd)
{
    QList<OwnRecord> records;
    const UniqueFd fd(openPlainFileAt(folderFd, listName, O_RDONLY));
    if (!fd)
        return records;
    QList<QByteArray> lines = readAll(fd.get()).split('\n');
    lines.removeLast(); // what follows the last line end: empty, or a line a kill cut short
    for (const QByteArray &line : lines) {
        if (const std::optional<OwnRecord> record = recordFrom(line))
            records.append(*record);
    }
    remove(folderFd);
    return records;
}

void remove(int folderFd)
{
    ::unlinkat(folderFd, listName, 0);
}

} // namespace RunRecords
