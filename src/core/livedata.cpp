/*
 * Holds the application list, storage analysis, clean and build-artifact loads of LiveData, and
 * builds the object with its tool runner. Each load marks its result as loading, runs the blocking
 * work in a pool, and applies the outcome on the object's thread. A generation counter, or for
 * analysis the requested path, lets only the newest request publish. The optional done callback
 * runs when a request ends, whether its result was applied, dropped or failed. The setters assert
 * the owning thread and emit the matching change signal.
 */
#include "core/livedata.h"

#include "core/artifactscan.h"
#include "core/cleanscan.h"
#include "core/leftoverscan.h"
#include "core/livemorunner.h"
#include "core/statusstream.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/pools.h"
#include "platform/poolwork.h"

#include <QThread>

namespace {
// Only empty scanners are replaced with the real ones, so a caller may seed some and leave the
// rest real.
LiveData::Scanners withLiveScanners(LiveData::Scanners s)
{
    if (!s.clean)
        s.clean = [] { return scanCleanCategories(); };
    if (!s.projects)
        s.projects = [](bool *whole) { return scanProjects(systemClock(), whole); };
    if (!s.residue)
        s.residue = [](const UninstallApp &app, const QList<UninstallApp> &among) { return residueRows(app, among); };
    if (!s.overview)
        s.overview = [] { return AnalyzeScanner::scanOverview(); };
    if (!s.folder)
        s.folder = [](const QString &path) { return AnalyzeScanner::scanFolder(path); };
    if (!s.enrich)
        s.enrich = [](const QList<UninstallApp> &apps) { return enrichApps(apps); };
    return s;
}

// An empty callback is skipped.
void finished(const std::function<void()> &done)
{
    if (done)
        done();
}
} // namespace

// Empty seams mean the real runner, binary, version and scanners.
LiveData::LiveData(QObject *parent) : LiveData(Seams{}, parent) {}

LiveData::LiveData(Seams seams, QObject *parent)
    : QObject(parent), m_scanners(withLiveScanners(std::move(seams.scanners)))
{
    // The selection is a child of this object; its keysChanged is forwarded as checkedAppsChanged,
    // so setCheckedApps and the click methods notify through this connection.
    m_checkedSel = new Selection(this);
    connect(m_checkedSel, &Selection::keysChanged, this, &LiveData::checkedAppsChanged);
    // The binary is resolved once. It sets the source label, the availability and the version even
    // when a runner is supplied.
    const MoBinary binary = seams.binary.value_or(MoBinary::current());
    m_runner = seams.runner ? seams.runner : std::make_shared<LiveMoRunner>(binary);
    m_moSourceLabel = sourceLabel(binary);
    m_moAvailable = binary.source != MoBinary::Source::NotFound;
    // The outer optional says whether a version was supplied; its inner value may itself be "no
    // version", which is then kept without detection.
    m_moVersion = seams.moVersion ? *seams.moVersion : detectToolVersion(binary, resourcesDir());
}

LiveData::~LiveData()
{
    // The stream is our child; deleting it ends its tool without waiting.
    if (m_statusTask)
        m_statusTask->disconnect(this);
}

// The application list.

void LiveData::setApps(const Loadable<QList<UninstallApp>> &apps)
{
    // Emits on every call, even when the list is equal.
    Q_ASSERT(QThread::currentThread() == thread());
    m_apps = apps;
    emit appsChanged();
}

void LiveData::setSelectedAppID(const std::optional<QString> &id)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_selectedAppID == id)
        return;
    m_selectedAppID = id;
    emit selectedAppIDChanged();
}

void LiveData::setCheckedApps(const QSet<QString> &ids)
{
    m_checkedSel->setKeys(ids);
}

void LiveData::setResidue(const Loadable<QList<ResidueRow>> &residue)
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_residue = residue;
    emit residueChanged();
}

void LiveData::resetApps()
{
    setApps(Loadable<QList<UninstallApp>>::idle());
}

void LiveData::loadApps(std::function<void()> done)
{
    // A list still loading counts as busy: this call ends at once and runs done without waiting
    // for the running request.
    if (m_apps.isLoaded() || m_apps.isLoading()) {
        finished(done);
        return;
    }
    const quint64 generation = ++m_appsGen;
    setApps(Loadable<QList<UninstallApp>>::loading());
    m_runner->uninstallList(this, [this, generation, done](const MoOutcome<QList<UninstallApp>> &out) {
        if (!out.ok()) {
            // A failure of an older request is not shown, but its done still runs.
            if (generation == m_appsGen)
                setApps(Loadable<QList<UninstallApp>>::failed(userMessage(*out.error)));
            finished(done);
            return;
        }
        // Enriching and sorting run in the utility pool on copies of the scanner and the list.
        runInPool(utilityPool(), this, [enrich = m_scanners.enrich, apps = out.value] {
            return appsLargestFirst(enrich(apps));
        }, [this, generation, done](const QList<UninstallApp> &apps) {
            publishApps(generation, apps);
            finished(done);
        });
    });
}

// Publishes only the newest request, then keeps only the check marks of ids still listed. When the
// selected id is no longer listed, the first application is selected and its leftovers are loaded.
// With no selection and a list starting with id "a", "a" is selected.
void LiveData::publishApps(quint64 generation, QList<UninstallApp> apps)
{
    if (generation != m_appsGen)
        return;
    setApps(Loadable<QList<UninstallApp>>::loaded(apps));
    QSet<QString> listed;
    for (const UninstallApp &app : apps)
        listed.insert(app.id());
    setCheckedApps(checkedApps() & listed);
    // An empty list leaves the selection as it was.
    if ((m_selectedAppID && listed.contains(*m_selectedAppID)) || apps.isEmpty())
        return;
    setSelectedAppID(apps.first().id());
    loadResidue(apps.first());
}

void LiveData::setChecked(const QStringList &ids, bool checked)
{
    m_checkedSel->setPicked(ids, checked);
}

void LiveData::clickApp(const QString &id, const QStringList &visibleIDs, bool shift)
{
    m_checkedSel->click(id, visibleIDs, shift);
}

// Storage analysis.

void LiveData::setAnalyze(const Loadable<AnalyzeResult> &analyze)
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_analyze = analyze;
    emit analyzeChanged();
}

void LiveData::setAnalyzePath(const QString &path)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_analyzePath == path)
        return;
    m_analyzePath = path;
    emit analyzePathChanged();
}

void LiveData::setAnalyzeFree(qint64 bytes)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_analyzeFree == bytes)
        return;
    m_analyzeFree = bytes;
    emit analyzeFreeChanged();
}

void LiveData::analyze(const QVariant &path, std::function<void()> done)
{
    // A null or invalid variant keeps the current place; a string, even an empty one, replaces it.
    if (!path.isNull() && path.isValid())
        setAnalyzePath(path.toString());
    // Results apply only while the path still equals the one requested. A newer request for
    // another path wins, while two requests for the same path both apply in arrival order.
    const QString place = m_analyzePath;
    setAnalyze(Loadable<AnalyzeResult>::loading());
    if (place.isEmpty()) {
        // The empty path is the overview, which also carries the free space.
        runInPool(defaultPool(), this, m_scanners.overview,
            [this, place, done](const AnalyzeScanner::Overview &overview) {
                if (m_analyzePath == place) {
                    setAnalyzeFree(overview.free);
                    setAnalyze(Loadable<AnalyzeResult>::loaded(overview.result));
                }
                finished(done);
            });
        return;
    }
    runInPool(defaultPool(), this, [scan = m_scanners.folder, place] { return scan(place); },
        [this, place, done](const AnalyzeResult &result) {
            if (m_analyzePath == place)
                setAnalyze(Loadable<AnalyzeResult>::loaded(result));
            finished(done);
        });
}

// Clean categories and projects.

Loadable<QList<Category>> LiveData::clean() const
{
    // The Loadable is rebuilt from separate fields, so that m_lastClean survives a later load or
    // failure.
    switch (m_cleanState) {
    case LoadState::Idle: return Loadable<QList<Category>>::idle();
    case LoadState::Loading: return Loadable<QList<Category>>::loading();
    case LoadState::Loaded: return Loadable<QList<Category>>::loaded(m_lastClean);
    case LoadState::Failed: return Loadable<QList<Category>>::failed(m_cleanMessage);
    }
    // Reached only for a value outside the enumeration; gives a default Loadable.
    return {};
}

void LiveData::setClean(const Loadable<QList<Category>> &clean)
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_cleanState = clean.state();
    m_cleanMessage = clean.message();
    // Loading and failure leave the last completed list in place.
    if (clean.isLoaded())
        m_lastClean = clean.value();
    emit cleanChanged();
}

void LiveData::setPurge(const Loadable<QList<Project>> &purge, bool whole)
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_purge = purge;
    m_purgeWhole = whole;
    emit purgeChanged();
}

void LiveData::loadClean(bool force, std::function<void()> done)
{
    loadScan(clean(), m_cleanGen, force, m_scanners.clean, &LiveData::setClean, std::move(done));
}

void LiveData::loadPurge(bool force, std::function<void()> done)
{
    if (!force && m_purge.isLoaded()) {
        finished(done);
        return;
    }
    // Carries the list and the whole flag back from the pool together.
    struct Found
    {
        QList<Project> projects;
        bool whole = true;
    };
    // As loadScan: a list still loading starts over.
    const quint64 generation = ++m_purgeGen;
    // The default whole argument resets purgeWhole to true while loading.
    setPurge(Loadable<QList<Project>>::loading());
    runInPool(defaultPool(), this, [scan = m_scanners.projects] {
        Found found;
        found.projects = scan(&found.whole);
        return found;
    }, [this, generation, done](const Found &found) {
        if (generation == m_purgeGen)
            setPurge(Loadable<QList<Project>>::loaded(found.projects), found.whole);
        finished(done);
    });
}

template <typename T>
void LiveData::loadScan(const Loadable<QList<T>> &field, quint64 &generationCounter, bool force,
                        const std::function<QList<T>()> &scan, void (LiveData::*set)(const Loadable<QList<T>> &),
                        std::function<void()> done)
{
    // Only a loaded result is kept without force; one that is still loading starts over.
    if (!force && field.isLoaded()) {
        finished(done);
        return;
    }
    const quint64 generation = ++generationCounter;
    (this->*set)(Loadable<QList<T>>::loading());
    // The counter is captured by reference, so the check compares against its value when the
    // result arrives rather than at the start.
    runInPool(defaultPool(), this, scan, [this, &generationCounter, generation, set, done](const QList<T> &items) {
        if (generation == generationCounter)
            (this->*set)(Loadable<QList<T>>::loaded(items));
        finished(done);
    });
}
