/*
 * Builds the leftover rows for one application: the application itself, each of its per-user data
 * places, and the launcher entries of a one-file application. residueRowsIn walks the row table of
 * leftoverRows in order, gathers the candidate paths of each row into a Found, and turns it into a
 * measured ResidueRow through makeRow. Rows with no surviving path are dropped, and the rest are
 * sorted largest first. One Seen is shared by every table row, so an item reached through two rows
 * or two names is listed only in the first row that reaches it. Sharing is judged per row: by
 * bundle identifier against the other listed applications, or by name against OtherInstalls.
 */
#include "leftoverscan.h"

#include "core/launcherfiles.h"
#include "core/namedleftovers.h"
#include "core/otherinstalls.h"
#include "core/pathsafety.h"
#include "core/programname.h"
#include "core/sizes.h"
#include "core/uninstallapp.h"
#include "platform/fileops.h"
#include "platform/pathtext.h"
#include "platform/places.h"
#include "platform/platformwords.h"

#include <QHash>

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

using Kind = Places::AppData;

// One entry of the row table; residueRowsIn replaces the label of the entry without a kind.
struct Row
{
    QString label;
    std::optional<Kind> kind; // none: the application itself
};

// The order of this table is the order in which rows claim items through Seen, so an item
// reachable from two rows lands in the earlier one; only the final sort by size reorders the rows.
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
        {QStringLiteral("Home folder"), Kind::HomeFolders},
    };
}

// What one row will hold: its paths in order, and who else uses them.
struct Found
{
    QList<QByteArray> paths;
    std::optional<QString> sharer = std::nullopt; // set when shared
    bool shared = false;
};

// The same real item is listed once, whatever name or row led to it.
class Seen
{
public:
    // Returns true the first time a device and inode pair is met and false afterwards. A path
    // lstat cannot read counts as new at every call. lstat identifies a symbolic link as itself,
    // not its target.
    bool first(const QByteArray &path)
    {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0)
            return true;
        // operator[] inserts false for an unseen pair, and std::exchange stores true and returns
        // the old value, so the first call yields !false, which is true.
        return !std::exchange(m_ids[{st.st_dev, st.st_ino}], true);
    }

private:
    QHash<std::pair<dev_t, ino_t>, bool> m_ids;
};

// Another installation that may use the entry: one that goes by any name the
// application goes by, or by the entry's own name; names compared as people write them
// (foldedName()).
std::optional<QString> sharer(const NamedLeftover &named, const QStringList &appNames, const OtherInstalls &installs)
{
    QStringList folded;
    // The application's names come first, then the entry's. A name that folds to one already
    // present is skipped, so the list keeps its first-seen order without duplicates.
    for (const QString &name : appNames + named.names) {
        if (!folded.contains(foldedName(name)))
            folded.append(foldedName(name));
    }
    return installs.user(folded, named.path);
}

ResidueRow makeRow(const QString &label, const Found &found, bool alwaysListed)
{
    // Each call gives the row a fresh id, so two scans of an unchanged disk give rows that differ
    // only in their ids.
    ResidueRow row{QUuid::createUuid(), label, 0, 0, {}, found.shared, found.sharer, {}};
    const FileOps ops;
    for (const QByteArray &path : found.paths) {
        if (safetyProblem(path))
            continue;
        const Measured measured = measure(expandingTilde(path));
        // A folder that could not be counted is listed, marked, rather than left out as empty.
        if (measured.items < 1 || (measured.bytes == 0 && measured.complete && !alwaysListed))
            continue;
        row.n += measured.items;
        row.b += measured.bytes;
        // The row counts as complete only when every kept path was counted completely.
        row.complete = row.complete && measured.complete;
        const ScannedPath item(abbreviatingHome(path), ops.scanId(expandingTilde(path)).value_or(ScanId()));
        // The first kept path becomes found and later ones go to moreFound, so an empty found
        // means nothing survived; callers use that to drop the row.
        if (row.found.bytes().isEmpty())
            row.found = item;
        else
            row.moreFound.append(item);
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
    // When the bundle identifier is unsafe as a name component, every place named by bundle
    // identifier is skipped, and no other application is matched by identifier.
    const bool idSafe = isSafeNameComponent(app.bundleID);
    QList<const UninstallApp *> others;
    const UninstallApp *byId = nullptr;
    // The application itself may be in among and is skipped by id; byId is the first other
    // application with the same identifier.
    for (const UninstallApp &other : among) {
        if (other.id() == app.id())
            continue;
        others.append(&other);
        if (idSafe && !byId && other.bundleID == app.bundleID)
            byId = &other;
    }
    // The application's own path is taken as the bytes the application list gave.
    const QByteArray &appPath = app.found.bytes();
    // Only the ".app" suffix decides the bundle case; any other path has its launcher files looked
    // up in places.
    const bool bundle = appPath.endsWith(".app");
    const LauncherFiles launcher = bundle ? LauncherFiles() : launcherFiles(appPath, places);
    const QStringList names = applicationNames(app, launcher);

    const OtherInstalls installs(places, app, others);

    // Shared across all table rows; the launcher row below does not consult it.
    Seen seen;
    QList<ResidueRow> rows;
    for (const Row &row : leftoverRows()) {
        Found found;
        QString label = row.label;
        if (!row.kind) {
            label = bundle ? QStringLiteral("Application bundle") : platformWords().leftoverAppFile;
            if (seen.first(appPath))
                found.paths = {appPath};
        } else if (const Places::AppDataPlace place = Places::appData(*row.kind); place.namedByBundleId) {
            if (!idSafe)
                continue;
            if (const QByteArray path = pathBytesOf(place.folder + u'/' + app.bundleID + place.suffix);
                seen.first(path))
                found.paths = {path};
            // The sharer is set even when the path was already seen; such a row is then dropped
            // because it has no path.
            found.shared = byId != nullptr;
            found.sharer = byId ? std::optional<QString>(byId->name) : std::nullopt;
        } else {
            for (const NamedLeftover &named : namedLeftovers(place, *row.kind == Kind::Preferences, names)) {
                if (!seen.first(named.path))
                    continue;
                found.paths.append(named.path);
                // Only the first named path that yields a sharer decides it; later paths cannot
                // replace that sharer.
                if (!found.shared) {
                    found.sharer = sharer(named, names, installs);
                    found.shared = found.sharer.has_value();
                }
            }
        }
        // Only the application row, the one without a kind, keeps a zero-byte item.
        ResidueRow made = makeRow(label, found, !row.kind);
        if (!made.found.bytes().isEmpty())
            rows.append(made);
    }
    if (!launcher.entries.isEmpty()) {
        // Entries come before icons in one row, and icons are considered only when there is at
        // least one entry.
        ResidueRow made = makeRow(platformWords().leftoverLauncherEntry, {launcher.entries + launcher.icons}, false);
        if (!made.found.bytes().isEmpty())
            rows.append(made);
    }
    // A stable sort, so rows of equal size keep the table's order.
    std::stable_sort(rows.begin(), rows.end(), [](const ResidueRow &a, const ResidueRow &b) { return a.b > b.b; });
    return rows;
}
