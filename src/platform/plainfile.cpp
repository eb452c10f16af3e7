/*
 * Reads at most maxBytes of a regular file. A stat by name turns away anything else before
 * opening, and an fstat on the opened descriptor turns away whatever took the name in between.
 */
#include "platform/plainfile.h"

#include "platform/uniquefd.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<QByteArray> readPlainFile(const QByteArray &path, qint64 maxBytes)
{
    struct stat st;
    if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // Non-blocking as well, for whatever took the name since the look.
    const UniqueFd fd(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // The size comes from the opened file's fstat. A 10-byte file with maxBytes 4096 gets a
    // 10-byte buffer, and bytes appended later are not read.
    QByteArray bytes(qsizetype(qMin<qint64>(maxBytes, st.st_size)), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += n;
    }
    // If the file shrank, reading stopped early at end of file and got is smaller than the buffer.
    bytes.truncate(got);
    return bytes;
}
