/*
 * Removes the given applications one at a time through a chain of calls, each step started only
 * when the one before it ends: nextApp asks running instances to quit, pollQuit and the
 * single-shot timer wait for them, scanLeftovers runs the residue scan in a pool, and removeFiles
 * then nextPath move one item at a time. After the last item, endApp may purge what landed in the
 * Trash, and checkBundle records failures before looping back to nextApp. m_index, m_paths and
 * m_landed hold the state of the application in hand, and m_outcome gathers the results until
 * finished is emitted once.
 */
#include "uninstallrun.h"

#include "core/log.h"
#include "core/pathsafety.h"
#include "model/trashsteps.h"
#include "platform/pools.h"
#include "platform/poolwork.h"

#include <sys/stat.h>

UninstallRun::UninstallRun(QList<UninstallApp> apps, QList<UninstallApp> others, Steps steps, QObject *parent)
    : QObject(parent), m_apps(std::move(apps)), m_others(std::move(others)), m_steps(std::move(steps))
{
    // Read once here; the per-item and purge checks combine it with the current setting, so
    // switching the Trash on mid-run keeps later moves in the Trash.
    m_keepInTrashAtStart = m_steps.keepInTrash();
    // Counts every application, including those later left alone.
    m_outcome.given = m_apps.size();
    m_quitTimer.setSingleShot(true);
    m_quitTimer.setInterval(m_steps.timings.appQuitPoll);
    // With appQuitPolls 3, the first two timeouts look again and the third goes straight to the
    // scan, so there are at most three waits of appQuitPoll each; a poll that sees every instance
    // ended scans sooner.
    connect(&m_quitTimer, &QTimer::timeout, this, [this] {
        // After the last allowed wait the run goes on without looking again: the
        // result says only that an instance was found.
        if (m_cancelled)
            leaveTheRestAlone();
        else if (++m_sleeps >= m_steps.timings.appQuitPolls)
            scanLeftovers();
        else
            pollQuit();
    });
}

void UninstallRun::start()
{
    nextApp();
}

QList<RemovalItem> UninstallRun::pathsToRemove(const UninstallApp &app, const QList<ResidueRow> &rows)
{
    // Compared in standardized form, so a row spelling the bundle path differently still takes the
    // application list's scan of it.
    const QByteArray bundle = standardizedPath(app.found.bytes());
    QList<RemovalItem> items;
    for (const ResidueRow &row : rows) {
        if (!row.shared) {
            const QByteArray &path = row.found.bytes();
            items.append({path, standardizedPath(path) == bundle ? app.found.scanned() : row.found.scanned()});
            for (const ScannedPath &more : row.moreFound)
                items.append(RemovalItem::of(more));
        }
    }
    // No unshared rows, including no rows at all: the bundle alone.
    if (items.isEmpty())
        items.append(RemovalItem::of(app.found));
    return items;
}

QList<RemovalItem> UninstallRun::withoutExcluded(const QList<RemovalItem> &items, const QStringList &whitelist)
{
    QList<RemovalItem> kept;
    for (const RemovalItem &item : items) {
        if (isExcluded(item.path, whitelist))
            Log::refused(item.path, QStringLiteral("excluded in Settings"));
        else
            kept.append(item);
    }
    return kept;
}

bool UninstallRun::existsAt(const QByteArray &path)
{
    struct stat st;
    // stat follows links, so a link whose target is gone counts as nothing there.
    return ::stat(expandingTilde(path).constData(), &st) == 0;
}

bool UninstallRun::existsAt(const UninstallApp &app)
{
    return existsAt(app.found.bytes());
}

void UninstallRun::nextApp()
{
    // m_index starts at -1, so the first call takes index 0; an empty list finishes at once with
    // an empty outcome.
    if (++m_index >= m_apps.size()) {
        emit finished(m_outcome);
        return;
    }
    // Looked at only after the end check, so a stop after the last application still ends
    // normally.
    if (m_cancelled) {
        leaveTheRestAlone();
        return;
    }
    m_instances = RunningApps::find(m_apps.at(m_index).found.bytes());
    m_hadInstance = !m_instances.isEmpty();
    if (!m_hadInstance) {
        scanLeftovers();
        return;
    }
    for (const RunningApps::Instance &instance : std::as_const(m_instances))
        RunningApps::requestQuit(instance);
    m_sleeps = 0;
    pollQuit();
}

// The application in hand and every later one; the run ends here.
void UninstallRun::leaveTheRestAlone()
{
    m_instances.clear();
    // mid(m_index) includes the application in hand.
    m_outcome.leftAlone.append(m_apps.mid(m_index));
    m_index = m_apps.size();
    emit finished(m_outcome);
}

void UninstallRun::pollQuit()
{
    const bool allEnded = std::all_of(m_instances.cbegin(), m_instances.cend(), &RunningApps::hasExited);
    if (allEnded)
        scanLeftovers();
    else
        m_quitTimer.start();
}

void UninstallRun::scanLeftovers()
{
    // The pool task gets copies of the app and the others, so it never reads the run's members.
    m_instances.clear();
    runInPool(defaultPool(), this, [scan = m_steps.residueRows, app = m_apps.at(m_index), others = m_others] {
        return scan(app, others);
    }, [this](const QList<ResidueRow> &rows) { removeFiles(rows); });
}

void UninstallRun::removeFiles(const QList<ResidueRow> &rows)
{
    // The exclusion list is read again for each application.
    m_paths = withoutExcluded(pathsToRemove(m_apps.at(m_index), rows), m_steps.whitelist());
    m_landed.clear();
    nextPath();
}

void UninstallRun::nextPath()
{
    if (m_paths.isEmpty()) {
        endApp();
        return;
    }
    m_steps.ownMoveStarted();
    const bool deleteIfNotTaken = !m_keepInTrashAtStart && !m_steps.keepInTrash();
    // takeFirst shrinks m_paths, so only one item is in flight and the chain ends when the list is
    // empty.
    runInPool(removalPool(), this, [trash = m_steps.trash, item = m_paths.takeFirst(), deleteIfNotTaken] {
        return trashAttempt(item, *trash, deleteIfNotTaken);
    }, [this](const TrashAttempt &attempt) { itemDone(attempt); });
}

void UninstallRun::itemDone(const TrashAttempt &attempt)
{
    // At each move: the Trash watch sees the bundle land while the leftovers still move.
    m_steps.ownMoveEnded(attempt.outcome.kind == TrashOutcome::Kind::moved);
    // Only items that reached the Trash are noted, and only those can be purged later.
    if (attempt.landed)
        m_landed.append(*attempt.landed);
    if (attempt.outcome.kind == TrashOutcome::Kind::changed)
        m_outcome.changed.append(attempt.outcome.text);
    nextPath();
}

// What this application moved goes for good when the Trash was off at the start and
// still is, a stop included.
void UninstallRun::endApp()
{
    // Skipped when nothing landed, so no pool task is started for an empty purge.
    const bool purge = !m_keepInTrashAtStart && !m_steps.keepInTrash();
    if (!purge || m_landed.isEmpty()) {
        checkBundle();
        return;
    }
    runInPool(removalPool(), this, [trash = m_steps.trash, landed = m_landed] {
        return purgeFromTrash(landed, *trash);
    }, [this](const PurgeResult &) { checkBundle(); });
}

void UninstallRun::checkBundle()
{
    const UninstallApp &app = m_apps.at(m_index);
    if (existsAt(app)) {
        m_outcome.failed.append(app);
        // notQuit is a subset of failed: the bundle is still there and an instance seen at the
        // start still runs.
        if (m_hadInstance && RunningApps::isRunning(app.found.bytes()))
            m_outcome.notQuit.append(app);
    }
    nextApp();
}
