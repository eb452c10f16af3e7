#include "core/flatpakfilesystems.h"

#include "core/keyfile.h"
#include "platform/pathtext.h"
#include "platform/places.h"

#include <QChar>
#include <QDir>
#include <QString>

#include <algorithm>
#include <optional>

namespace {

// Flatpak refuses a path with a byte that is not UTF-8 or a character that is not
// printable, and then the whole file.
bool isPrintable(const QByteArray &path)
{
    if (!path.isValidUtf8())
        return false;
    const QList<uint> chars = QString::fromUtf8(path).toUcs4();
    return std::all_of(chars.cbegin(), chars.cend(), [](uint c) { return QChar::isPrint(char32_t(c)); });
}

// The [Context] lists as Flatpak reads them; none when Flatpak would refuse the file:
// a list GLib cannot read, or a path Flatpak does not take.
std::optional<QList<QByteArray>> filesystemsOf(const KeyFile &file)
{
    static constexpr QByteArrayView context("Context");
    static constexpr QByteArrayView lists[] = {"shared",     "sockets",    "devices",          "features",
                                               "filesystems", "persistent", "unset-environment"};
    QList<QByteArray> filesystems;
    for (const QByteArrayView key : lists) {
        const std::optional<QByteArray> value = file.value(context, key);
        const std::optional<QList<QByteArray>> items = value ? KeyFile::stringList(*value) : QList<QByteArray>();
        if (!items)
            return std::nullopt;
        if ((key == "filesystems" || key == "persistent") && !std::all_of(items->cbegin(), items->cend(), isPrintable))
            return std::nullopt;
        if (key == "filesystems")
            filesystems = *items;
    }
    return filesystems;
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
        // Flatpak looks for a way up only after the first "/", and takes the place's
        // parent ("xdg-config/..", "~/..") as it is given.
        const QByteArrayView after = QByteArrayView(path).sliced(slash + 1);
        if (after.startsWith("../") || after.endsWith("/..") || after.contains("/../"))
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

// A path without "." and "..": the parent of "/" is "/" itself.
QString cleanHostPath(const QString &path)
{
    QString clean = QDir::cleanPath(path);
    while (clean == u"/.." || clean.startsWith(u"/../"))
        clean.remove(0, 3);
    return clean.isEmpty() ? QStringLiteral("/") : clean;
}

// The host folder a path gives; empty for what holds no application's settings.
QString hostFolder(const QByteArray &path)
{
    if (path == "host")
        return QStringLiteral("/");
    if (path == "home")
        return Places::home();
    if (path.startsWith("~/"))
        return cleanHostPath(Places::home() + pathShown(path.sliced(1)));
    if (path.startsWith('/'))
        return cleanHostPath(pathShown(path));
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
            return cleanHostPath(folder + pathShown(path.sliced(base.size())));
    }
    // The parent of a user folder ("xdg-download/..") is wherever the user put that
    // folder: counted as the most it may be.
    if (path.endsWith("/..") && !path.startsWith("xdg-run/"))
        return QStringLiteral("/");
    return {};
}

} // namespace

void FlatpakFilesystems::add(const QByteArray &keyFile)
{
    const std::optional<KeyFile> file = KeyFile::parse(keyFile);
    const std::optional<QList<QByteArray>> entries = file ? filesystemsOf(*file) : std::nullopt;
    // What Flatpak makes of a file it refuses depends on its version and on which file
    // it is: counted as the most the Flatpak could ever be given.
    m_everything = m_everything || !entries;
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
    if (m_everything)
        return {QStringLiteral("/")};
    QStringList folders;
    for (const auto &[path, given] : m_paths) {
        if (const QString folder = given ? hostFolder(path) : QString(); !folder.isEmpty())
            folders.append(folder);
    }
    return folders;
}
