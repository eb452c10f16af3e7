#include "leftoverscan.h"

#include "core/launcherfiles.h"
#include "core/otherinstalls.h"
#include "core/pathsafety.h"
#include "core/sizes.h"
#include "core/uninstallapp.h"
#include "platform/fileops.h"
#include "platform/pathtext.h"
#include "platform/places.h"
#include "platform/platformwords.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <sys/stat.h>

#include <algorithm>
#include <optional>

namespace {

using Kind = Places::AppData;

struct Row
{
    QString label;
    std::optional<Kind> kind; // none: the application itself
};

QList<Row> leftoverRows()
{
    const PlatformWords &words = platformWords();
    return {
        {QString(), std::nullopt},
        {words.leftoverCaches, Kind::Caches},
        {words.leftoverContainers, Kind::Containers},
        {QStringLiteral("Group Containers"), Kind::GroupContainers},
        {words.leftoverPreferences, Kind::Preferences},
        {QStringLiteral("Saved application state"), Kind::SavedState},
        {QStringLiteral("WebKit storage"), Kind::WebKit},
        {QStringLiteral("HTTP storage"), Kind::HTTPStorage},
        {QStringLiteral("Cookies"), Kind::Cookies},
        {words.leftoverSupport, Kind::Support},
        {words.leftoverLogs, Kind::Logs},
    };
}

// What one row will hold: its paths in order, and who else uses them.
struct Found
{
    QStringList paths;
    std::optional<QString> sharer; // set when shared
    bool shared = false;
};

// The same real item is listed once, whatever name or row led to it.
class Seen
{
public:
    bool first(const QString &path)
    {
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return true;
        return !std::exchange(m_ids[{st.st_dev, st.st_ino}], true);
    }

private:
    QHash<std::pair<dev_t, ino_t>, bool> m_ids;
};

// The entries of a base folder named after one of the names (letter case aside) with
// the place's suffix: for each name, its own spelling first, then the others in name order.
QStringList namedEntries(const Places::AppDataPlace &place, const QStringList &names)
{
    QStringList paths;
    const QStringList entries = QDir(place.folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                                 | QDir::NoDotAndDotDot,
                                                             QDir::Name);
    for (const QString &name : names) {
        const QString wanted = name + place.suffix;
        if (entries.contains(wanted))
            paths.append(place.folder + u'/' + wanted);
        for (const QString &entry : entries) {
            if (entry != wanted && entry.compare(wanted, Qt::CaseInsensitive) == 0)
                paths.append(place.folder + u'/' + entry);
        }
    }
    return paths;
}

QStringList candidateNames(const UninstallApp &app, const LauncherFiles &launcher)
{
    QStringList names;
    for (const QString &name : QStringList{app.name} + launcher.names) {
        const bool known = std::any_of(names.cbegin(), names.cend(), [&](const QString &n) {
            return n.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!known && isSafeNameComponent(name))
            names.append(name);
    }
    return names;
}

// Another application of the list with this name, else the program installed another way.
std::optional<QString> nameSharer(const QString &name, const QList<const UninstallApp *> &others,
                                  const InstallPlaces &places)
{
    for (const UninstallApp *other : others) {
        if (other->name.compare(name, Qt::CaseInsensitive) == 0)
            return other->name;
    }
    return installedElsewhere(name, places);
}

// The application's own path is taken as the bytes the application list gave.
ResidueRow makeRow(const QString &label, const Found &found, bool alwaysListed, const UninstallApp &app)
{
    ResidueRow row{QUuid::createUuid(), label, 0, 0, {}, found.shared, found.sharer, {}};
    for (const QString &text : found.paths) {
        const QByteArray path = text == app.path ? pathBytesFor(app.pathBytes, app.path) : QFile::encodeName(text);
        if (safetyProblem(path))
            continue;
        const Measured measured = measure(expandingTilde(path));
        if (measured.items < 1 || (measured.bytes == 0 && !alwaysListed))
            continue;
        row.n += measured.items;
        row.b += measured.bytes;
        const QByteArray shortened = abbreviatingHome(path);
        if (row.p.isEmpty()) {
            row.p = pathShown(shortened);
            row.pathBytes = shortened;
        } else {
            row.more.append(pathShown(shortened));
            row.moreBytes.append(shortened);
        }
    }
    return row;
}

} // namespace

QList<ResidueRow> residueRows(const UninstallApp &app, const QList<UninstallApp> &among)
{
    return residueRowsIn(app, among, InstallPlaces::ofSystem());
}

QList<ResidueRow> residueRowsIn(const UninstallApp &app, const QList<UninstallApp> &among,
                                const InstallPlaces &places)
{
    const bool idSafe = isSafeNameComponent(app.bundleID);
    QList<const UninstallApp *> others;
    const UninstallApp *byId = nullptr;
    for (const UninstallApp &other : among) {
        if (other.id() == app.id())
            continue;
        others.append(&other);
        if (idSafe && !byId && other.bundleID == app.bundleID)
            byId = &other;
    }
    const bool bundle = app.path.endsWith(QLatin1String(".app"));
    const LauncherFiles launcher = bundle ? LauncherFiles() : launcherFiles(app.path, places);
    const QStringList names = candidateNames(app, launcher);

    Seen seen;
    QList<ResidueRow> rows;
    for (const Row &row : leftoverRows()) {
        Found found;
        QString label = row.label;
        if (!row.kind) {
            label = bundle ? QStringLiteral("Application bundle") : platformWords().leftoverAppFile;
            if (seen.first(app.path))
                found.paths = {app.path};
        } else if (const Places::AppDataPlace place = Places::appData(*row.kind); place.namedByBundleId) {
            if (!idSafe)
                continue;
            if (const QString path = place.folder + u'/' + app.bundleID + place.suffix; seen.first(path))
                found.paths = {path};
            found.shared = byId != nullptr;
            found.sharer = byId ? std::optional<QString>(byId->name) : std::nullopt;
        } else {
            for (const QString &path : namedEntries(place, names)) {
                if (!seen.first(path))
                    continue;
                found.paths.append(path);
                const QString name = path.mid(place.folder.size() + 1).chopped(place.suffix.size());
                if (!found.shared) {
                    found.sharer = nameSharer(name, others, places);
                    found.shared = found.sharer.has_value();
                }
            }
        }
        ResidueRow made = makeRow(label, found, !row.kind, app);
        if (!made.p.isEmpty())
            rows.append(made);
    }
    if (!launcher.entries.isEmpty()) {
        ResidueRow made = makeRow(platformWords().leftoverLauncherEntry, {launcher.entries + launcher.icons}, false, app);
        if (!made.p.isEmpty())
            rows.append(made);
    }
    const FileOps ops;
    for (ResidueRow &row : rows) {
        row.scanned = ops.scanId(expandingTilde(row.pathBytes)).value_or(ScanId());
        for (const QByteArray &path : std::as_const(row.moreBytes))
            row.moreScanned.append(ops.scanId(expandingTilde(path)).value_or(ScanId()));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const ResidueRow &a, const ResidueRow &b) { return a.b > b.b; });
    return rows;
}
