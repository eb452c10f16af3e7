#include "desktopentry.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Entries are a few kilobytes; a larger file is not one a launcher wrote.
constexpr qint64 maxEntryBytes = 64 * 1024;

// \s \n \t \r and \\ as the entry format defines them; any other escape is kept as written.
QString undoStringEscapes(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out.append(value[i]);
            continue;
        }
        switch (value[++i].unicode()) {
        case 's': out.append(u' '); break;
        case 'n': out.append(u'\n'); break;
        case 't': out.append(u'\t'); break;
        case 'r': out.append(u'\r'); break;
        case '\\': out.append(u'\\'); break;
        default: out.append(u'\\').append(value[i]); break;
        }
    }
    return out;
}

} // namespace

std::optional<DesktopEntry> parseDesktopEntry(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    DesktopEntry entry;
    bool inGroup = false;
    bool groupSeen = false;
    bool seen[4] = {};
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // A second [Desktop Entry] group is malformed; its keys could say otherwise.
            inGroup = line == u"[Desktop Entry]";
            if (inGroup && groupSeen)
                return std::nullopt;
            groupSeen = groupSeen || inGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || equals < 0)
            continue;
        const QStringView key = line.left(equals).trimmed();
        const QString value = undoStringEscapes(line.mid(equals + 1).trimmed());
        static constexpr QStringView keys[] = {u"Name", u"Icon", u"Exec", u"TryExec"};
        QString *fields[] = {&entry.name, &entry.icon, &entry.exec, &entry.tryExec};
        for (int i = 0; i < 4; ++i) {
            if (key != keys[i])
                continue;
            if (seen[i])
                return std::nullopt;
            seen[i] = true;
            *fields[i] = value;
        }
    }
    if (!groupSeen)
        return std::nullopt;
    return entry;
}

std::optional<DesktopEntry> readDesktopEntry(const QString &path)
{
    // Never through a link, never blocking on a pipe, never more than an entry's size.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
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

QString execProgram(const QString &exec)
{
    qsizetype i = 0;
    while (i < exec.size() && exec[i] == u' ')
        ++i;
    QString program;
    if (i < exec.size() && exec[i] == u'"') {
        // Inside quotes a backslash escapes only " ` $ and itself.
        for (++i; i < exec.size() && exec[i] != u'"'; ++i) {
            if (exec[i] == u'\\') {
                if (++i == exec.size() || !QStringView(u"\"`$\\").contains(exec[i]))
                    return {};
            }
            program.append(exec[i]);
        }
        if (i == exec.size())
            return {};
        ++i;
        if (i < exec.size() && exec[i] != u' ')
            return {};
        return program;
    }
    for (; i < exec.size() && exec[i] != u' '; ++i) {
        if (QStringView(u"\"`$\\").contains(exec[i]))
            return {}; // reserved outside quotes
        program.append(exec[i]);
    }
    return program;
}

bool startsProgram(const DesktopEntry &entry, const QString &program)
{
    if (program.isEmpty())
        return false;
    return execProgram(entry.exec) == program || entry.tryExec == program;
}
