#include "leftoverscan.h"

#include "core/pathsafety.h"
#include "core/sizes.h"
#include "core/uninstallapp.h"
#include "platform/places.h"

#include <algorithm>
#include <optional>

namespace {

struct Row
{
    const char *label;
    std::optional<Places::AppData> kind; // none: the application itself
};

const Row leftoverRows[] = {
    {"Application bundle", std::nullopt},
    {"Caches", Places::AppData::Caches},
    {"Containers", Places::AppData::Containers},
    {"Group Containers", Places::AppData::GroupContainers},
    {"Preferences", Places::AppData::Preferences},
    {"Saved application state", Places::AppData::SavedState},
    {"WebKit storage", Places::AppData::WebKit},
    {"HTTP storage", Places::AppData::HTTPStorage},
    {"Cookies", Places::AppData::Cookies},
    {"Application Support", Places::AppData::Support},
    {"Logs", Places::AppData::Logs},
};

} // namespace

QList<ResidueRow> residueRows(const UninstallApp &app, const QList<UninstallApp> &among)
{
    const bool idSafe = isSafeNameComponent(app.bundleID);
    const bool nameSafe = isSafeNameComponent(app.name);
    const UninstallApp *byId = nullptr;
    const UninstallApp *byName = nullptr;
    for (const UninstallApp &other : among) {
        if (other.id() == app.id())
            continue;
        if (idSafe && !byId && other.bundleID == app.bundleID)
            byId = &other;
        if (nameSafe && !byName && other.name == app.name)
            byName = &other;
    }

    QList<ResidueRow> rows;
    for (const Row &row : leftoverRows) {
        QString path = app.path;
        const UninstallApp *sharer = nullptr;
        if (row.kind) {
            const Places::AppDataPlace place = Places::appData(*row.kind);
            if (!(place.namedByBundleId ? idSafe : nameSafe))
                continue;
            path = place.folder + QLatin1Char('/') + (place.namedByBundleId ? app.bundleID : app.name) + place.suffix;
            sharer = place.namedByBundleId ? byId : byName;
        }
        if (safetyProblem(path))
            continue;
        const Measured measured = measure(path);
        if (measured.items < 1)
            continue;
        if (measured.bytes == 0 && row.kind)
            continue;
        rows.append(ResidueRow{QUuid::createUuid(), QLatin1String(row.label), measured.items, measured.bytes,
                               abbreviatingHome(path), sharer != nullptr,
                               sharer ? std::optional<QString>(sharer->name) : std::nullopt});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const ResidueRow &a, const ResidueRow &b) { return a.b > b.b; });
    return rows;
}
