#include "trashinfo.h"

#include "platform/trashbin.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace tovik::test {

QByteArray recordedOrigin(const TrashBin &trash, const TrashEntry &entry)
{
    // Opened by its bytes: the name need not be valid UTF-8.
    const QByteArray path = trash.infoDir() + '/' + entry.name + ".trashinfo";
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return {};
    QFile info;
    if (!info.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    for (const QByteArray &line : info.readAll().split('\n')) {
        if (line.startsWith("Path="))
            return QByteArray::fromPercentEncoding(line.mid(5));
    }
    return {};
}

} // namespace tovik::test
