#include "desktopentry.h"

#include "core/keyfile.h"
#include "platform/pathtext.h"

#include <QByteArrayView>
#include <QList>

#include <optional>
#include <utility>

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


// What GLib puts in the line for %c, %k and %i: text of the entry itself (its name,
// file or icon), never a program of the user's. The line as GLib reads it holds no NUL.
constexpr char fromTheEntry = '\0';

// The line GLib splits when it starts the entry with no file: "%%" is "%", the entry's
// own texts stand in for %c, %k and %i (%c and %k quoted, as GLib quotes them), and
// every other code, with nothing to open, is nothing.
QByteArray expandFieldCodes(QByteArrayView exec)
{
    if (const qsizetype nul = exec.indexOf('\0'); nul >= 0)
        exec.truncate(nul);
    QByteArray out;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec[i] != '%' || i + 1 == exec.size()) {
            out.append(exec[i]);
            continue;
        }
        switch (exec[++i]) {
        case '%': out.append('%'); break;
        case 'c':
        case 'k': out.append('\'').append(fromTheEntry).append('\''); break;
        case 'i': out.append(fromTheEntry); break;
        default: break;
        }
    }
    return out;
}

// The words of a command line as g_shell_parse_argv finds them, still quoted as
// written; none when a quote or a last backslash is left open, or there is no word.
// A "#" that begins a word begins a comment to the line's end.
std::optional<QList<QByteArray>> shellWords(QByteArrayView line)
{
    QList<QByteArray> words;
    std::optional<QByteArray> word;
    const auto endWord = [&] {
        if (word)
            words.append(*std::exchange(word, std::nullopt));
    };
    char quote = 0;       // ' " or, for the next character only, a backslash; # for a comment
    bool escaped = false; // the character before ends an odd run of backslashes
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote == '\\') {
            if (c != '\n')
                word = word.value_or(QByteArray()) + '\\' + c;
            quote = 0;
        } else if (quote == '#') {
            while (i < line.size() && line[i] != '\n')
                ++i;
            quote = 0;
            if (i == line.size())
                break;
        } else if (quote) {
            if (c == quote && !(quote == '"' && escaped))
                quote = 0;
            word = word.value_or(QByteArray()) + c;
        } else if (c == '\n' || c == ' ' || c == '\t') {
            endWord();
        } else if (c == '\\' || (c == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\n'))) {
            quote = c;
        } else {
            word = word.value_or(QByteArray()) + c;
            if (c == '\'' || c == '"')
                quote = c;
        }
        escaped = line[i] == '\\' && !escaped;
    }
    endWord();
    if (quote || words.isEmpty())
        return std::nullopt;
    return words;
}

// A word with its quotes undone as g_shell_unquote undoes them: a backslash outside
// quotes escapes any character (and with a line feed is nothing), '…' is literal, and
// in "…" a backslash escapes only " ` $ \\ and a line feed.
std::optional<QByteArray> shellUnquoted(QByteArrayView word)
{
    QByteArray out;
    qsizetype i = 0;
    while (i < word.size()) {
        const char c = word[i++];
        if (c == '\\') {
            if (i < word.size() && word[i] != '\n')
                out.append(word[i]);
            ++i;
        } else if (c != '\'' && c != '"') {
            out.append(c);
        } else {
            for (; i < word.size() && word[i] != c; ++i) {
                if (c == '"' && word[i] == '\\' && i + 1 < word.size() && QByteArrayView("\"\\`$\n").contains(word[i + 1]))
                    ++i;
                out.append(word[i]);
            }
            if (i++ == word.size())
                return std::nullopt;
        }
    }
    return out;
}

} // namespace

std::optional<DesktopEntry> parseDesktopEntry(const QByteArray &bytes)
{
    static constexpr QByteArrayView group("Desktop Entry");
    const std::optional<KeyFile> file = KeyFile::parse(bytes);
    if (!file || !file->hasGroup(group))
        return std::nullopt;
    // Blanks after a value go too, as the other desktops read it: an entry's icon is
    // then the one they show.
    const auto text = [&](QByteArrayView key) {
        return undoStringEscapes(file->value(group, key).value_or(QByteArray()).trimmed());
    };
    DesktopEntry entry;
    entry.name = pathShown(text("Name"));
    entry.icon = pathShown(text("Icon"));
    entry.exec = text("Exec");
    entry.tryExec = text("TryExec");
    entry.startupWMClass = pathShown(text("StartupWMClass"));
    return entry;
}

std::optional<QByteArray> readLauncherFile(const QByteArray &path)
{
    // Never through a link, never blocking on a pipe, never more than an entry's size.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxEntryBytes) {
        QByteArray read(qsizetype(st.st_size), Qt::Uninitialized);
        if (::read(fd, read.data(), size_t(read.size())) == ssize_t(st.st_size))
            bytes = read;
    }
    ::close(fd);
    return bytes;
}

std::optional<DesktopEntry> readDesktopEntry(const QByteArray &path)
{
    const std::optional<QByteArray> bytes = readLauncherFile(path);
    if (!bytes)
        return std::nullopt;
    return parseDesktopEntry(*bytes);
}

QList<QByteArray> execArguments(const QByteArray &exec)
{
    QList<QByteArray> arguments;
    for (const QByteArray &word : shellWords(expandFieldCodes(exec)).value_or(QList<QByteArray>())) {
        const std::optional<QByteArray> unquoted = shellUnquoted(word);
        if (!unquoted)
            return {}; // GLib splits the whole line or nothing
        arguments.append(*unquoted);
    }
    return arguments;
}

QByteArray execProgram(const QByteArray &exec)
{
    const QList<QByteArray> arguments = execArguments(exec);
    if (arguments.isEmpty() || arguments.first().contains(fromTheEntry))
        return {};
    return arguments.first();
}

QString iconName(const QString &icon)
{
    QString name = icon.mid(icon.lastIndexOf(u'/') + 1);
    for (const QLatin1String suffix : {QLatin1String(".png"), QLatin1String(".svg"), QLatin1String(".svgz"),
                                       QLatin1String(".xpm")}) {
        if (name.size() > suffix.size() && name.endsWith(suffix))
            return name.chopped(suffix.size());
    }
    return name;
}

bool startsProgram(const DesktopEntry &entry, const QByteArray &program)
{
    if (program.isEmpty())
        return false;
    return execProgram(entry.exec) == program || entry.tryExec == program;
}
