/*
 * Reads back the Path= line of a Trash entry's .trashinfo file and decodes it, either leniently
 * through Qt's percent decoding or strictly, rejecting any value outside the URI character set.
 */
#include "trashinfo.h"

#include "platform/trashbin.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace tovik::test {

QByteArray recordedPathValue(const TrashBin &trash, const TrashEntry &entry)
{
    // Opened by its bytes: the name need not be valid UTF-8.
    const QByteArray path = trash.infoDir() + '/' + entry.name + ".trashinfo";
    // O_NOFOLLOW refuses a link in the info file's place; any failure to open yields an empty
    // value.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return {};
    QFile info;
    // Once opened, the QFile owns the descriptor and closes it; the descriptor is closed here only
    // when opening fails.
    if (!info.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    // The first Path= line wins; its value is the rest of the line after the five characters of
    // the key.
    for (const QByteArray &line : info.readAll().split('\n')) {
        if (line.startsWith("Path="))
            return line.mid(5);
    }
    return {};
}

QByteArray recordedOrigin(const TrashBin &trash, const TrashEntry &entry)
{
    return QByteArray::fromPercentEncoding(recordedPathValue(trash, entry));
}

std::optional<QByteArray> strictlyDecoded(const QByteArray &value)
{
    static const QByteArray marks("-_.!~*'();/?:@&=+$,");
    const auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); };
    const auto isAlnum = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    QByteArray bytes;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        if (c == '%') {
            // A "%" needs two hex digits after it: "a%2Fb" gives "a/b", while "%4" at the end or
            // "%zz" gives none. An empty value decodes to empty bytes.
            if (i + 2 >= value.size() || !isHex(value.at(i + 1)) || !isHex(value.at(i + 2)))
                return std::nullopt;
            bytes.append(char(value.mid(i + 1, 2).toInt(nullptr, 16)));
            i += 2;
        } else if (isAlnum(c) || marks.contains(c)) {
            bytes.append(c);
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

} // namespace tovik::test
