#include "core/pathsafety.h"

#include "platform/paths.h"
#include "platform/pathtext.h"
#include "platform/places.h"

#include <QDir>

#include <algorithm>

namespace {

bool hasDotDotComponent(const QByteArray &path)
{
    const QList<QByteArray> components = path.split('/');
    return components.contains(QByteArrayLiteral(".."));
}

bool isManaged(const QByteArray &path)
{
    const QStringList roots = Places::managedRoots();
    return std::any_of(roots.begin(), roots.end(), [&](const QString &root) {
        const QByteArray bytes = pathBytesOf(root);
        return path == bytes || path.startsWith(bytes + '/');
    });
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

QByteArray expandingTilde(const QByteArray &path)
{
    if (path == "~")
        return pathBytesOf(homePath());
    if (path.startsWith("~/"))
        return pathBytesOf(homePath()) + path.mid(1);
    return path;
}

// QDir::cleanPath() over the bytes: each byte stands for one Latin-1 character while it
// cleans, so "/" and "." are found as they are and every other byte comes back unchanged.
QByteArray standardizedPath(const QByteArray &path)
{
    const QByteArray expanded = expandingTilde(path);
    return expanded.isEmpty() ? expanded : QDir::cleanPath(QString::fromLatin1(expanded)).toLatin1();
}

static bool isUserId(const QByteArray &name)
{
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A Trash at the top of a file system, $topdir/.Trash-$uid or $topdir/.Trash/$uid, or
// anything in it. Any user's, not only the caller's: the root helper judges paths with
// root's own id, and what lies in another user's Trash is not ours to move either.
static bool inTopTrash(const QByteArray &standardized)
{
    const QList<QByteArray> parts = standardized.split('/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QByteArray &part = parts.at(i);
        if ((part.startsWith(".Trash-") && isUserId(part.mid(7)))
            || (part == ".Trash" && isUserId(parts.value(i + 1))))
            return true;
    }
    return false;
}

std::optional<QString> safetyProblem(const QByteArray &path)
{
    const QByteArray expanded = expandingTilde(path);
    if (expanded.trimmed().isEmpty())
        return QStringLiteral("empty path");
    if (!expanded.startsWith('/'))
        return QStringLiteral("not an absolute path");
    // A NUL would cut the path short at the system call, so a different file would be
    // touched than the one judged here.
    if (expanded.contains('\0'))
        return QStringLiteral("path contains a NUL character");
    // Refused before standardizing: cleaning "a/../b" would hide that the caller
    // asked to leave the folder it named.
    if (hasDotDotComponent(expanded))
        return QStringLiteral("path traversal");

    const QByteArray standardized = standardizedPath(expanded);
    // The reason is shown in notices, so the path in it is shown as a name is.
    const QString shown = shownPath(standardized);
    for (const QString &place : protectedPaths()) {
        if (standardized == pathBytesOf(place))
            return shown + QStringLiteral(" is a protected container");
    }
    // What lies in the Trash is the Trash's business: moving it again would leave its
    // record pointing at nothing and record the Trash as where it came from.
    if (standardized.startsWith(pathBytesOf(QDir::cleanPath(Places::trash())) + '/')
        || inTopTrash(standardized))
        return shown + QStringLiteral(" is in the Trash");
    if (!isManaged(standardized))
        return shown + QStringLiteral(" is outside the locations Tovik manages");
    return std::nullopt;
}

QSet<QString> protectedPaths()
{
    QSet<QString> paths;
    for (const QString &path : Places::protectedContainers())
        paths.insert(QDir::cleanPath(path));
    return paths;
}

QString expandedEntry(const QString &entry)
{
    if (entry == u'~')
        return homePath();
    if (entry.startsWith(QStringLiteral("~/")))
        return homePath() + entry.mid(1);
    return entry;
}

QString abbreviatedEntry(const QString &entry)
{
    const QString home = homePath();
    if (entry == home)
        return QStringLiteral("~");
    if (entry.startsWith(home + u'/'))
        return u'~' + entry.mid(home.size());
    return entry;
}

bool exclusionCovers(const QString &entry, const QString &path)
{
    QString covered = expandedEntry(entry.trimmed());
    if (covered.isEmpty() || covered == u'/')
        return false;
    if (covered.endsWith(u'/'))
        covered.chop(1);
    return path == covered || path.startsWith(covered + u'/');
}

bool isExcluded(const QByteArray &path, const QStringList &entries)
{
    const QString expanded = storedPathText(pathShown(expandingTilde(path)));
    if (expanded.isEmpty())
        return false;
    for (const QString &entry : entries) {
        if (exclusionCovers(storedPathText(entry), expanded))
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

QByteArray abbreviatingHome(const QByteArray &path)
{
    const QByteArray home = pathBytesOf(homePath());
    if (path == home)
        return QByteArrayLiteral("~");
    if (path.startsWith(home + '/'))
        return '~' + path.mid(home.size());
    return path;
}
