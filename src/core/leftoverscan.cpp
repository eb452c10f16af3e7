#include "leftoverscan.h"

#include "core/pathsafety.h"
#include "core/sizes.h"
#include "core/uninstallapp.h"
#include "platform/paths.h"

#include <algorithm>

namespace {

enum class NamedBy { Nothing, BundleId, Name };

struct Place
{
    const char *label;
    const char *folder; // under ~/Library
    const char *suffix;
    NamedBy namedBy;
};

constexpr Place places[] = {
    {"Application bundle", nullptr, nullptr, NamedBy::Nothing},
    {"Caches", "Caches", "", NamedBy::BundleId},
    {"Containers", "Containers", "", NamedBy::BundleId},
    {"Group Containers", "Group Containers", "", NamedBy::BundleId},
    {"Preferences", "Preferences", ".plist", NamedBy::BundleId},
    {"Saved application state", "Saved Application State", ".savedState", NamedBy::BundleId},
    {"WebKit storage", "WebKit", "", NamedBy::BundleId},
    {"HTTP storage", "HTTPStorages", "", NamedBy::BundleId},
    {"Cookies", "Cookies", ".binarycookies", NamedBy::BundleId},
    {"Application Support", "Application Support", "", NamedBy::Name},
    {"Logs", "Logs", "", NamedBy::Name},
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

    const QString library = homePath() + QStringLiteral("/Library/");
    QList<ResidueRow> rows;
    for (const Place &place : places) {
        QString path;
        const UninstallApp *sharer = nullptr;
        switch (place.namedBy) {
        case NamedBy::Nothing:
            path = app.path;
            break;
        case NamedBy::BundleId:
            if (!idSafe)
                continue;
            path = library + QLatin1String(place.folder) + QLatin1Char('/') + app.bundleID + QLatin1String(place.suffix);
            sharer = byId;
            break;
        case NamedBy::Name:
            if (!nameSafe)
                continue;
            path = library + QLatin1String(place.folder) + QLatin1Char('/') + app.name + QLatin1String(place.suffix);
            sharer = byName;
            break;
        }
        if (safetyProblem(path))
            continue;
        const Measured measured = measure(path);
        if (measured.items < 1)
            continue;
        if (measured.bytes == 0 && place.namedBy != NamedBy::Nothing)
            continue;
        rows.append(ResidueRow{QUuid::createUuid(), QLatin1String(place.label), measured.items, measured.bytes,
                               abbreviatingHome(path), sharer != nullptr,
                               sharer ? std::optional<QString>(sharer->name) : std::nullopt});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const ResidueRow &a, const ResidueRow &b) { return a.b > b.b; });
    return rows;
}
