/*
 * Resolves the symbol names the views use to SVG files. A fixed table pairs each symbol with a
 * theme icon name, or with nullptr for a drawing shipped in the module's resources. filePath looks
 * the symbol up: resource drawings are named after the symbol, and theme icons are searched once
 * under each data root's Adwaita scalable folders and then cached. An unknown symbol, or a theme
 * icon found nowhere, falls back to the resource circle.svg. source turns a ":" resource path into
 * a qrc URL and any other path into a file URL.
 */
#include "symbolicons.h"

#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace {

// Symbols drawn by us live in the module's resources under this folder.
const QString ownFolder = QStringLiteral(":/qt/qml/Tovik/shell/symbols/");

struct Entry
{
    const char *symbol;
    const char *themeIcon; // nullptr: our own drawing, named after the symbol
};

// find returns the first row whose name matches, so order matters only if a name were repeated.
// Several symbols share one theme icon: "folder" and "folder.fill" both give "folder-symbolic".
const Entry table[] = {
    {"arrow.clockwise", "view-refresh-symbolic"},
    {"arrow.up.arrow.down", "view-sort-descending-symbolic"},
    {"chart.pie", nullptr},
    {"chart.pie.fill", nullptr},
    {"checkmark", "object-select-symbolic"},
    {"checkmark.circle.fill", nullptr},
    {"chevron.right", "go-next-symbolic"},
    {"circle", nullptr},
    {"doc.fill", "text-x-generic-symbolic"},
    {"exclamationmark.triangle.fill", "dialog-warning-symbolic"},
    {"externaldrive.fill", "drive-harddisk-symbolic"},
    {"folder", "folder-symbolic"},
    {"folder.fill", "folder-symbolic"},
    {"folder.badge.minus", nullptr},
    {"gauge.with.needle", nullptr},
    {"gearshape", "emblem-system-symbolic"},
    {"gearshape.fill", "emblem-system-symbolic"},
    {"hammer.fill", "applications-engineering-symbolic"},
    {"house", "user-home-symbolic"},
    {"info.circle.fill", nullptr}, // the theme's information icon is a light bulb
    {"lock.fill", "changes-prevent-symbolic"},
    {"lock.open.fill", "changes-allow-symbolic"},
    {"macwindow", nullptr},
    {"magnifyingglass", "system-search-symbolic"},
    {"opticaldisc.fill", "media-optical-symbolic"},
    {"power", "system-shutdown-symbolic"},
    {"shippingbox.fill", "package-x-generic-symbolic"},
    {"slider.horizontal.3", nullptr},
    {"sparkles", nullptr},
    {"square.and.arrow.down", "document-save-symbolic"},
    {"square.grid.2x2.fill", "view-grid-symbolic"},
    {"trash", "user-trash-symbolic"},
    {"trash.fill", "user-trash-symbolic"},
    {"wand.and.sparkles", nullptr},
    {"waveform.path.ecg", nullptr},
    {"xmark", "window-close-symbolic"},
};

// A linear, exact, case-sensitive match over the table. Null for any name that is not there.
const Entry *find(const QString &symbol)
{
    for (const Entry &e : table) {
        if (symbol == QLatin1String(e.symbol))
            return &e;
    }
    return nullptr;
}

} // namespace

QString SymbolIcons::themeIconName(const QString &symbol)
{
    const Entry *e = find(symbol);
    // Empty both for a resource drawing and for an unknown symbol, so callers cannot tell the two
    // apart from this result.
    return e && e->themeIcon ? QString::fromLatin1(e->themeIcon) : QString();
}

QStringList SymbolIcons::knownSymbols()
{
    QStringList names;
    for (const Entry &e : table)
        names << QString::fromLatin1(e.symbol);
    return names;
}

// The function-local statics are shared by every caller; the lock is held across the whole lookup,
// file checks included.
QString SymbolIcons::locateThemeIcon(const QString &iconName)
{
    // Looked up once per icon: views ask for the same few dozen names again and again.
    static QMutex mutex;
    static QHash<QString, QString> cache;
    QMutexLocker lock(&mutex);
    if (auto it = cache.constFind(iconName); it != cache.constEnd())
        return *it;

    static const char *const contexts[] = {"actions", "apps", "categories", "devices",
                                           "emblems", "mimetypes", "places", "status", "ui",
                                           "legacy"};
    // The user's data roots come first, with the two system roots appended even when already
    // listed. The first root holding the file wins, and within a root the contexts are tried in
    // array order.
    QStringList roots = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    roots << QStringLiteral("/usr/share") << QStringLiteral("/usr/local/share");
    QString found;
    for (const QString &root : std::as_const(roots)) {
        for (const char *context : contexts) {
            const QString path = root + QLatin1String("/icons/Adwaita/scalable/")
                + QLatin1String(context) + QLatin1Char('/') + iconName + QLatin1String(".svg");
            if (QFileInfo::exists(path)) {
                found = path;
                break;
            }
        }
        // The inner break leaves only the context loop; this one stops the root loop once a path
        // is found.
        if (!found.isEmpty())
            break;
    }
    // A miss is cached as an empty string too, so a missing icon is not searched again while the
    // process runs.
    cache.insert(iconName, found);
    return found;
}

QString SymbolIcons::filePath(const QString &symbol)
{
    // circle is itself a resource drawing in the table, so this fallback never depends on the
    // installed theme.
    const QString fallback = ownFolder + QLatin1String("circle.svg");
    const Entry *e = find(symbol);
    if (!e)
        return fallback;
    // No file check here: "chart.pie" gives ownFolder + "chart.pie.svg" whether or not the
    // resource exists.
    if (!e->themeIcon)
        return ownFolder + symbol + QLatin1String(".svg");
    const QString path = locateThemeIcon(QString::fromLatin1(e->themeIcon));
    return path.isEmpty() ? fallback : path;
}

QUrl SymbolIcons::source(const QString &symbol) const
{
    const QString path = filePath(symbol);
    // A resource path such as ":/qt/qml/Tovik/shell/symbols/circle.svg" becomes
    // "qrc:/qt/qml/Tovik/shell/symbols/circle.svg".
    if (path.startsWith(QLatin1Char(':')))
        return QUrl(QLatin1String("qrc") + path);
    return QUrl::fromLocalFile(path);
}
