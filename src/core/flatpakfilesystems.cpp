#include "core/flatpakfilesystems.h"

#include "platform/pathtext.h"
#include "platform/places.h"

#include <QDir>

#include <algorithm>
#include <optional>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The raw value of `key` in `group`, as GLib finds it: lines end at a line feed (and a
// carriage return before it) or a NUL, leading blanks go, a later line of the key
// replaces an earlier one, a group given twice is one group. Lines GLib would refuse the
// whole file for are passed over here.
std::optional<QByteArray> keyFileValue(const QByteArray &keyFile, QByteArrayView group, QByteArrayView key)
{
    std::optional<QByteArray> value;
    bool inGroup = false;
    const QList<QByteArray> lines = keyFile.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArrayView line = lines.at(i);
        if (const qsizetype nul = line.indexOf('\0'); nul >= 0)
            line.truncate(nul);
        else if (i + 1 < lines.size() && line.endsWith('\r'))
            line.chop(1);
        while (!line.isEmpty() && isBlank(line.front()))
            line = line.sliced(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (const qsizetype close = line.indexOf(']'); line.startsWith('[') && close > 0) {
            QByteArrayView after = line.sliced(close + 1);
            while (!after.isEmpty() && (after.front() == ' ' || after.front() == '\t'))
                after = after.sliced(1);
            if (after.isEmpty()) {
                inGroup = line.sliced(1, close - 1) == group;
                continue;
            }
        }
        const qsizetype equals = line.indexOf('=');
        if (!inGroup || equals <= 0)
            continue;
        QByteArrayView name = line.first(equals);
        while (!name.isEmpty() && isBlank(name.back()))
            name.chop(1);
        if (name != key)
            continue;
        QByteArrayView raw = line.sliced(equals + 1);
        while (!raw.isEmpty() && isBlank(raw.front()))
            raw = raw.sliced(1);
        value = raw.toByteArray();
    }
    return value;
}

// A key file's string list as GLib reads it: pieces end at each ";" no backslash escapes,
// a last piece without one counts when it is not empty. No list for a value that is not
// UTF-8 or holds an escape GLib does not know.
std::optional<QList<QByteArray>> stringList(const QByteArray &value)
{
    if (!value.isValidUtf8())
        return std::nullopt;
    QList<QByteArray> pieces;
    QByteArray piece;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        if (c == ';') {
            pieces.append(std::exchange(piece, {}));
            continue;
        }
        if (c != '\\') {
            piece.append(c);
            continue;
        }
        if (++i == value.size())
            return std::nullopt;
        switch (value.at(i)) {
        case 's': piece.append(' '); break;
        case 'n': piece.append('\n'); break;
        case 't': piece.append('\t'); break;
        case 'r': piece.append('\r'); break;
        case '\\': piece.append('\\'); break;
        case ';': piece.append(';'); break;
        default: return std::nullopt;
        }
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    return pieces;
}

bool isKnownPlace(const QByteArray &path)
{
    static const QByteArrayView special[] = {"home", "host", "host-etc", "host-os", "host-reset"};
    static const QByteArrayView prefixes[] = {"xdg-desktop", "xdg-documents", "xdg-download", "xdg-music",
                                              "xdg-pictures", "xdg-public-share", "xdg-templates", "xdg-videos",
                                              "xdg-data", "xdg-cache", "xdg-config", "xdg-state"};
    if (std::find(std::begin(special), std::end(special), path) != std::end(special))
        return true;
    const QByteArrayView prefix = QByteArrayView(path).first(path.contains('/') ? path.indexOf('/') : path.size());
    if (std::find(std::begin(prefixes), std::end(prefixes), prefix) != std::end(prefixes))
        return true;
    return (prefix == "xdg-run" && path.size() > prefix.size()) || path.startsWith("~/") || path.startsWith('/');
}

// One entry of the list: the path it speaks of, and whether it gives or withdraws it.
std::optional<std::pair<QByteArray, bool>> filesystemEntry(QByteArrayView entry)
{
    const bool withdrawn = entry.startsWith('!');
    if (withdrawn)
        entry = entry.sliced(1);
    QByteArray path;
    qsizetype i = 0;
    for (; i < entry.size() && entry[i] != ':'; ++i) {
        if (entry[i] == '\\' && ++i == entry.size())
            break;
        path.append(entry[i]);
    }
    const bool hasMode = i < entry.size();
    // "!host:reset" (or "!host-reset") withdraws every path the earlier files give, and
    // exists only withdrawn.
    if (path == "host-reset" && (!withdrawn || hasMode))
        return std::nullopt;
    if (hasMode && entry.sliced(i + 1) == "reset") {
        if (!withdrawn || path != "host")
            return std::nullopt;
        path = "host-reset";
    }
    if (const qsizetype slash = path.indexOf('/'); slash >= 0) {
        const QByteArrayView after = QByteArrayView(path).sliced(slash + 1);
        if (after == ".." || after.startsWith("../") || after.endsWith("/..") || after.contains("/../"))
            return std::nullopt;
        while (path.contains("//") || path.contains("/./")) {
            path.replace("//", "/");
            path.replace("/./", "/");
        }
        while ((path.endsWith('/') && path.size() > 1) || path.endsWith("/."))
            path.chop(path.endsWith('/') ? 1 : 2);
        if (path == "/")
            return std::nullopt; // the root is not the host: Flatpak refuses it
    }
    if (path == "~")
        path = "home";
    else if (path.startsWith("home/"))
        path = "~/" + path.sliced(5);
    if (!isKnownPlace(path))
        return std::nullopt;
    return std::pair{path, !withdrawn};
}

// The host folder a path gives; empty for what holds no application's settings.
QString hostFolder(const QByteArray &path)
{
    if (path == "host")
        return QStringLiteral("/");
    if (path == "home")
        return Places::home();
    if (path.startsWith("~/"))
        return QDir::cleanPath(Places::home() + pathShown(path.sliced(1)));
    if (path.startsWith('/'))
        return QDir::cleanPath(pathShown(path));
    const std::pair<QByteArrayView, QString> bases[] = {
        {"xdg-config", Places::preferences()},
        {"xdg-data", Places::applicationSupport()},
        {"xdg-cache", Places::caches()},
        {"xdg-state", Places::logs()},
    };
    for (const auto &[base, folder] : bases) {
        if (path == base)
            return folder;
        if (path.startsWith(base) && path.at(base.size()) == '/')
            return QDir::cleanPath(folder + pathShown(path.sliced(base.size())));
    }
    return {};
}

} // namespace

void FlatpakFilesystems::add(const QByteArray &keyFile)
{
    const std::optional<QByteArray> value = keyFileValue(keyFile, "Context", "filesystems");
    const std::optional<QList<QByteArray>> entries = value ? stringList(*value) : std::nullopt;
    if (!entries)
        return;
    QList<std::pair<QByteArray, bool>> own;
    const auto set = [](QList<std::pair<QByteArray, bool>> &paths, const std::pair<QByteArray, bool> &entry) {
        const auto at = std::find_if(paths.begin(), paths.end(), [&](const auto &p) { return p.first == entry.first; });
        if (at == paths.end())
            paths.append(entry);
        else
            at->second = entry.second;
    };
    for (const QByteArray &text : *entries) {
        if (const auto entry = filesystemEntry(text)) {
            set(own, *entry);
            if (entry->first == "host-reset")
                set(own, {"host", false});
        }
    }
    if (std::any_of(own.cbegin(), own.cend(), [](const auto &p) { return p.first == "host-reset"; }))
        m_paths.clear();
    for (const auto &entry : std::as_const(own))
        set(m_paths, entry);
}

QStringList FlatpakFilesystems::hostFolders() const
{
    QStringList folders;
    for (const auto &[path, given] : m_paths) {
        if (const QString folder = given ? hostFolder(path) : QString(); !folder.isEmpty())
            folders.append(folder);
    }
    return folders;
}
