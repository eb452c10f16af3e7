#include "desktopentry.h"

#include "platform/pathtext.h"

#include <QList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Entries are a few kilobytes; a larger file is not one a launcher wrote.
constexpr qint64 maxEntryBytes = 64 * 1024;

// \s \n \t \r and \\ as the entry format defines them; any other escape is kept as written.
QByteArray undoStringEscapes(QByteArrayView value)
{
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out.append(value[i]);
            continue;
        }
        switch (value[++i]) {
        case 's': out.append(' '); break;
        case 'n': out.append('\n'); break;
        case 't': out.append('\t'); break;
        case 'r': out.append('\r'); break;
        case '\\': out.append('\\'); break;
        default: out.append('\\').append(value[i]); break;
        }
    }
    return out;
}

} // namespace

std::optional<DesktopEntry> parseDesktopEntry(const QByteArray &bytes)
{
    DesktopEntry entry;
    bool inGroup = false;
    bool groupSeen = false;
    bool seen[5] = {};
    for (QByteArrayView line : bytes.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            // A second [Desktop Entry] group is malformed; its keys could say otherwise.
            inGroup = line == "[Desktop Entry]";
            if (inGroup && groupSeen)
                return std::nullopt;
            groupSeen = groupSeen || inGroup;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (!inGroup || equals < 0)
            continue;
        const QByteArrayView key = line.first(equals).trimmed();
        const QByteArray value = undoStringEscapes(line.sliced(equals + 1).trimmed());
        static constexpr QByteArrayView keys[] = {"Name", "Icon", "Exec", "TryExec", "StartupWMClass"};
        for (int i = 0; i < 5; ++i) {
            if (key != keys[i])
                continue;
            if (seen[i])
                return std::nullopt;
            seen[i] = true;
            switch (i) {
            case 0: entry.name = pathShown(value); break;
            case 1: entry.icon = pathShown(value); break;
            case 2: entry.exec = value; break;
            case 3: entry.tryExec = value; break;
            default: entry.startupWMClass = pathShown(value); break;
            }
        }
    }
    if (!groupSeen)
        return std::nullopt;
    return entry;
}

std::optional<DesktopEntry> readDesktopEntry(const QByteArray &path)
{
    // Never through a link, never blocking on a pipe, never more than an entry's size.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    QByteArray bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxEntryBytes) {
        bytes.resize(qsizetype(st.st_size));
        const ssize_t got = ::read(fd, bytes.data(), size_t(bytes.size()));
        bytes.resize(got < 0 ? 0 : qsizetype(got));
        if (got != ssize_t(st.st_size))
            bytes.clear();
    }
    ::close(fd);
    if (bytes.isEmpty())
        return std::nullopt;
    return parseDesktopEntry(bytes);
}

QByteArray execProgram(const QByteArray &exec)
{
    qsizetype i = 0;
    while (i < exec.size() && exec[i] == ' ')
        ++i;
    QByteArray program;
    const QByteArrayView reserved("\"`$\\");
    if (i < exec.size() && exec[i] == '"') {
        // Inside quotes a backslash escapes only " ` $ and itself.
        for (++i; i < exec.size() && exec[i] != '"'; ++i) {
            if (exec[i] == '\\') {
                if (++i == exec.size() || !reserved.contains(exec[i]))
                    return {};
            }
            program.append(exec[i]);
        }
        if (i == exec.size())
            return {};
        ++i;
        if (i < exec.size() && exec[i] != ' ')
            return {};
        return program;
    }
    for (; i < exec.size() && exec[i] != ' '; ++i) {
        if (reserved.contains(exec[i]))
            return {}; // reserved outside quotes
        program.append(exec[i]);
    }
    return program;
}

bool startsProgram(const DesktopEntry &entry, const QByteArray &program)
{
    if (program.isEmpty())
        return false;
    return execProgram(entry.exec) == program || entry.tryExec == program;
}
