/*
 * Keeps the scanned lists the screens show and derives the reclaimable totals from them. Scans run
 * through LiveData or the installer seam, usually queued on zero-delay timers so the caller
 * returns first. Each completed load republishes its list and prunes the selection to keys still
 * present. Totals read LiveData's latest result, while the Clean list and its picks appear only
 * once a load is listed, which m_cleanListed tracks. Installer scans carry a generation number so
 * that an older, slower scan cannot overwrite a newer one.
 */
#include "appmodel.h"

#include "model/sumbytes.h"
#include "platform/pools.h"
#include "platform/poolwork.h"

#include <QTimer>

void AppModel::setInstallerList(const QList<InstallerItem> &items)
{
    // An equal list returns without signals; derivedChanged also fires because the totals and
    // summary rows read this list.
    if (m_installerList == items)
        return;
    m_installerList = items;
    emit installerListChanged();
    emit derivedChanged();
}

void AppModel::setInstallerState(const InstallerState &state)
{
    // Unlike the other setters this one does not compare, so every call emits
    // installerStateChanged.
    m_installerState = state;
    emit installerStateChanged();
}

std::optional<QList<Category>> AppModel::liveCats() const
{
    if (const QList<Category> *listed = listedCategories())
        return *listed;
    return std::nullopt;
}

// Only hides the list; LiveData keeps its result, so loadedClean still feeds the totals while
// listedCategories gives null.
void AppModel::setLiveCats(std::nullopt_t)
{
    if (!m_cleanListed)
        return;
    m_cleanListed = false;
    emit liveCatsChanged();
    emit derivedChanged();
}

void AppModel::setLiveProjects(const std::optional<QList<Project>> &projects)
{
    if (m_liveProjects == projects)
        return;
    m_liveProjects = projects;
    emit liveProjectsChanged();
    emit derivedChanged();
}

void AppModel::rescanClean(bool force, std::function<void()> done)
{
    // done runs after every load attempt, also one that yielded nothing, so a caller chained on it
    // is never left waiting.
    liveLoadClean(force, [this, done = std::move(done)] {
        if (const QList<Category> *cats = loadedClean()) {
            // Each completed load is listed anew, even when it found the same.
            m_cleanListed = true;
            emit liveCatsChanged();
            emit derivedChanged();
            // Picks are pruned to categories in this load: with {a, b} selected and a load listing
            // a and c, {a} remains. Any expanded category is then closed.
            QSet<QString> kept;
            for (const Category &category : *cats) {
                if (isCategorySelected(category.id))
                    kept.insert(category.id);
            }
            m_categorySel->setKeys(kept);
            setOpenCat(std::nullopt);
        }
        if (done)
            done();
    });
}

void AppModel::startCleanScan()
{
    // The old list is unlisted at once and the rescan is queued, so it starts only after the
    // current event has returned.
    setScreen(QStringLiteral("clean"));
    setSheet(std::nullopt);
    setLiveCats(std::nullopt);
    QTimer::singleShot(0, this, [this] { rescanClean(true); });
}

void AppModel::rescanPurge(bool force, std::function<void()> done)
{
    liveLoadPurge(force, [this, done = std::move(done)] {
        if (const QList<Project> *projects = loadedPurge()) {
            setLiveProjects(*projects);
            QSet<QString> kept;
            for (const Project &project : *projects) {
                if (projPicked().contains(project.key()))
                    kept.insert(project.key());
            }
            // Pruned the same way as the categories; setLiveProjects above signals only when the
            // list differs.
            m_projectSel->setKeys(kept);
        }
        if (done)
            done();
    });
}

void AppModel::scanInstallers()
{
    QTimer::singleShot(0, this, &AppModel::recheckAccess);
    // Each call bumps the generation before queuing. Two quick calls give gens 1 and 2; if scan 1
    // finishes last, the check in its callback drops it.
    const quint64 gen = ++m_installerGen;
    setInstallerState(InstallerState::loading());
    QTimer::singleShot(0, this, [this, gen] { loadInstallers(gen); });
}

void AppModel::loadInstallers(quint64 gen)
{
    runInPool(defaultPool(), this, m_seams.installerScan, [this, gen](const QList<InstallerItem> &items) {
        // A newer scan has started since: its result is the one to show.
        if (m_installerGen != gen)
            return;
        setInstallerList(items);
        // A fresh list clears every installer pick.
        setInstPicked({});
        setInstallerState(InstallerState::loaded({}));
    });
}

void AppModel::scanAll()
{
    QTimer::singleShot(0, this, &AppModel::recheckAccess);
    scanInstallers();
    QTimer::singleShot(0, this, [this] { rescanClean(true); });
    QTimer::singleShot(0, this, [this] { rescanPurge(true); });
    QTimer::singleShot(0, this, [this] { liveLoadApps(); });
}

// Unlike scanAll and rescanReclaimable, this passes false for force to the Clean and Purge loads.
void AppModel::refreshAll()
{
    QTimer::singleShot(0, this, [this] { rescanClean(false); });
    QTimer::singleShot(0, this, [this] { rescanPurge(false); });
    scanInstallers();
    refreshFreeSpace();
    refreshTrash();
}

void AppModel::rescanReclaimable()
{
    scanInstallers();
    refreshFreeSpace();
    refreshTrash();
    QTimer::singleShot(0, this, [this] { rescanClean(true); });
    QTimer::singleShot(0, this, [this] { rescanPurge(true); });
}

qint64 AppModel::cleanTotals() const
{
    // Reads the loaded result even when it is not listed, and counts only removable paths: paths
    // of 100 and 40 bytes, with the 40-byte one protected, add 100.
    qint64 sum = 0;
    if (const QList<Category> *cats = loadedClean()) {
        for (const Category &category : *cats) {
            for (const CatPath &path : category.paths)
                sum += isRemovable(path) ? path.b : 0;
        }
    }
    return sum;
}

bool AppModel::cleanTotalsComplete() const
{
    // Nothing loaded counts as complete; one removable path whose size is still incomplete makes
    // it false.
    if (const QList<Category> *cats = loadedClean()) {
        for (const Category &category : *cats) {
            for (const CatPath &path : category.paths)
                if (isRemovable(path) && !path.complete)
                    return false;
        }
    }
    return true;
}

QList<Project> AppModel::purgeProjects() const
{
    QList<Project> kept;
    if (const QList<Project> *projects = loadedPurge()) {
        for (const Project &project : *projects) {
            if (!isExcludedItem(project.found))
                kept.append(project);
        }
    }
    return kept;
}

qint64 AppModel::purgeBytes() const
{
    return sumBytes(purgeProjects());
}

bool AppModel::purgeListWhole() const
{
    // True when no purge result is loaded yet; otherwise LiveData decides.
    return !loadedPurge() || m_live->purgeWhole();
}

bool AppModel::purgeBytesComplete() const
{
    return purgeListWhole() && allComplete(purgeProjects());
}

qint64 AppModel::installerBytes() const
{
    return sumBytes(m_installerList);
}

qint64 AppModel::reclaimableBytes() const
{
    // An unreadable Trash adds 0, and reclaimableComplete does not look at the Trash at all.
    return cleanTotals() + purgeBytes() + installerBytes() + (trashUnreadable() ? 0 : trashBytes());
}

bool AppModel::reclaimableComplete() const
{
    return cleanTotalsComplete() && purgeBytesComplete();
}

QList<ReclaimRow> AppModel::reclaimRows() const
{
    int cleanCount = 0;
    if (const QList<Category> *cats = loadedClean()) {
        // The same rule as the Clean screen's list, applied to what LiveData holds.
        cleanCount = int(std::count_if(cats->cbegin(), cats->cend(),
                                       [this](const Category &category) { return isCleanable(category); }));
    }
    // The Trash row shows 0 bytes and 0 items when it is unreadable, and leaves empty the last
    // field that the other rows fill with their screen name.
    return {
        {QStringLiteral("clean"), QStringLiteral("Caches"), QStringLiteral("sparkles"), cleanTotals(), cleanCount,
         QStringLiteral("category"), QStringLiteral("clean")},
        {QStringLiteral("purge"), QStringLiteral("Build artifacts"), QStringLiteral("folder.badge.minus"), purgeBytes(),
         int(purgeProjects().size()), QStringLiteral("project"), QStringLiteral("purge")},
        {QStringLiteral("installer"), QStringLiteral("Installers"), QStringLiteral("shippingbox.fill"),
         installerBytes(), int(m_installerList.size()), QStringLiteral("file"), QStringLiteral("installer")},
        {QStringLiteral("trash"), QStringLiteral("Trash"), QStringLiteral("trash.fill"),
         trashUnreadable() ? 0 : trashBytes(), trashUnreadable() ? 0 : trashCount(), QStringLiteral("item"),
         std::nullopt},
    };
}

// The counterpart of the totals above: it adds only bytes held back, meaning protected or excluded
// Clean paths and excluded projects. It reads the listed categories, not merely the loaded ones.
qint64 AppModel::cleanPurgeTotal() const
{
    qint64 sum = 0;
    if (const QList<Category> *listed = listedCategories()) {
        for (const Category &category : *listed) {
            for (const CatPath &path : category.paths)
                sum += isRemovable(path) ? 0 : path.b;
        }
    }
    if (const QList<Project> *projects = loadedPurge()) {
        for (const Project &project : *projects)
            sum += isExcludedItem(project.found) ? project.b : 0;
    }
    return sum;
}

// Mirrors cleanPurgeTotal: false as soon as one held-back path or excluded project is still
// incomplete.
bool AppModel::cleanPurgeTotalComplete() const
{
    if (const QList<Category> *listed = listedCategories()) {
        for (const Category &category : *listed) {
            for (const CatPath &path : category.paths)
                if (!isRemovable(path) && !path.complete)
                    return false;
        }
    }
    if (const QList<Project> *projects = loadedPurge()) {
        for (const Project &project : *projects)
            if (isExcludedItem(project.found) && !project.complete)
                return false;
    }
    return true;
}
