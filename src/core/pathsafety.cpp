#include "core/pathsafety.h"

#include "platform/paths.h"

#include <QDir>

namespace {

bool hasDotDotComponent(const QString &path)
{
    const auto components = QStringView(path).split(u'/');
    for (const QStringView component : components) {
        if (component == u"..")
            return true;
    }
    return false;
}

bool isManaged(const QString &path, const QString &home)
{
    const QString roots[] = {home, QStringLiteral("/Applications"),
                             QStringLiteral("/Users/Shared/Applications")};
    for (const QString &root : roots) {
        if (path == root || path.startsWith(root + u'/'))
            return true;
    }
    return false;
}

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

} // namespace

QString expandingTilde(const QString &path)
{
    if (path == u'~')
        return homePath();
    if (path.startsWith(QStringLiteral("~/")))
        return homePath() + path.mid(1);
    return path;
}

QString standardizedPath(const QString &path)
{
    const QString expanded = expandingTilde(path);
    return expanded.isEmpty() ? expanded : QDir::cleanPath(expanded);
}

std::optional<QString> safetyProblem(const QString &path)
{
    const QString expanded = expandingTilde(path);
    if (expanded.trimmed().isEmpty())
        return QStringLiteral("empty path");
    if (!expanded.startsWith(u'/'))
        return QStringLiteral("not an absolute path");
    // A NUL would cut the path short at the system call, so a different file would be
    // touched than the one judged here.
    if (expanded.contains(QChar(u'\0')))
        return QStringLiteral("path contains a NUL character");
    // Refused before standardizing: cleaning "a/../b" would hide that the caller
    // asked to leave the folder it named.
    if (hasDotDotComponent(expanded))
        return QStringLiteral("path traversal");

    const QString standardized = QDir::cleanPath(expanded);
    if (protectedPaths().contains(standardized))
        return standardized + QStringLiteral(" is a protected container");
    if (!isManaged(standardized, homePath()))
        return standardized + QStringLiteral(" is outside the locations Tovik manages");
    return std::nullopt;
}

QSet<QString> protectedPaths()
{
    QSet<QString> paths = {
        QStringLiteral("/"),        QStringLiteral("/Applications"), QStringLiteral("/Library"),
        QStringLiteral("/System"),  QStringLiteral("/Users"),        QStringLiteral("/bin"),
        QStringLiteral("/etc"),     QStringLiteral("/opt"),          QStringLiteral("/private"),
        QStringLiteral("/sbin"),    QStringLiteral("/tmp"),          QStringLiteral("/usr"),
        QStringLiteral("/var"),
    };
    const QString home = homePath();
    paths.insert(home);
    static const char *const homeFolders[] = {
        "Applications", "Desktop", "Documents", "Downloads", "Movies",
        "Music",        "Pictures", "Public",   "Library",   ".Trash",
    };
    for (const char *folder : homeFolders)
        paths.insert(home + u'/' + QLatin1String(folder));
    static const char *const libraryFolders[] = {
        "Caches",      "Containers",   "Group Containers", "Application Support",
        "Logs",        "Preferences",  "Saved Application State", "WebKit",
        "HTTPStorages", "Cookies",     "Developer",        "LaunchAgents",
        "Application Scripts", "Mail", "Messages",         "Safari",
        "Keychains",
    };
    for (const char *folder : libraryFolders)
        paths.insert(home + QStringLiteral("/Library/") + QLatin1String(folder));
    return paths;
}

bool exclusionCovers(const QString &entry, const QString &path)
{
    QString covered = expandingTilde(entry.trimmed());
    if (covered.isEmpty() || covered == u'/')
        return false;
    if (covered.endsWith(u'/'))
        covered.chop(1);
    return path == covered || path.startsWith(covered + u'/');
}

bool isExcluded(const QString &path, const QStringList &entries)
{
    const QString expanded = expandingTilde(path);
    if (expanded.isEmpty())
        return false;
    for (const QString &entry : entries) {
        if (exclusionCovers(entry, expanded))
            return true;
    }
    return false;
}

const QSet<QString> &junkNames()
{
    static const QSet<QString> names = {
        QString(),              QStringLiteral("unknown"), QStringLiteral("Unknown"),
        QStringLiteral("UNKNOWN"), QStringLiteral("N/A"),  QStringLiteral("--"),
        QStringLiteral("null"), QStringLiteral("(null)"),  QStringLiteral("nil"),
        QStringLiteral("."),    QStringLiteral(".."),
    };
    return names;
}

bool isSafeNameComponent(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || junkNames().contains(trimmed))
        return false;
    // A line feed or escape in a name would reach logs and notices as control text.
    if (trimmed.contains(u'/') || trimmed.startsWith(QStringLiteral("..")) || hasControlCharacter(trimmed))
        return false;
    return true;
}

QString abbreviatingHome(const QString &path)
{
    const QString home = homePath();
    if (path == home)
        return QStringLiteral("~");
    if (path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}
