#include "uninstallrun.h"

#include "core/log.h"
#include "core/pathsafety.h"
#include "model/trashsteps.h"
#include "platform/pools.h"

#include <QFileInfo>
#include <QtConcurrent>

UninstallRun::UninstallRun(QList<UninstallApp> apps, QList<UninstallApp> others, Steps steps, QObject *parent)
    : QObject(parent), m_apps(std::move(apps)), m_others(std::move(others)), m_steps(std::move(steps))
{
    m_keepInTrashAtStart = m_steps.keepInTrash();
    m_outcome.given = m_apps.size();
    m_quitTimer.setSingleShot(true);
    m_quitTimer.setInterval(m_steps.timings.appQuitPoll);
    connect(&m_quitTimer, &QTimer::timeout, this, [this] {
        // After the last allowed wait the run goes on without looking again: the
        // result says only that an instance was found.
        if (++m_sleeps >= m_steps.timings.appQuitPolls)
            scanLeftovers();
        else
            pollQuit();
    });
}

void UninstallRun::start()
{
    nextApp();
}

QStringList UninstallRun::pathsToRemove(const UninstallApp &app, const QList<ResidueRow> &rows)
{
    QStringList paths;
    for (const ResidueRow &row : rows) {
        if (!row.shared)
            paths.append(row.p);
    }
    if (paths.isEmpty())
        paths.append(app.path);
    return paths;
}

QStringList UninstallRun::withoutExcluded(const QStringList &paths, const QStringList &whitelist)
{
    QStringList kept;
    for (const QString &path : paths) {
        if (isExcluded(path, whitelist))
            Log::refused(path, QStringLiteral("excluded in Settings"));
        else
            kept.append(path);
    }
    return kept;
}

bool UninstallRun::existsAt(const QString &path)
{
    return QFileInfo::exists(expandingTilde(path));
}

bool UninstallRun::removeAppFiles(const QStringList &paths, bool purge, const TrashBin &trash)
{
    bool moved = false;
    QList<TrashLanding> landed;
    for (const QString &path : paths) {
        const TrashAttempt attempt = trashAttempt(path, trash);
        moved = moved || attempt.outcome.kind == TrashOutcome::Kind::moved;
        if (attempt.landed)
            landed.append(*attempt.landed);
    }
    if (purge)
        purgeFromTrash(landed, trash);
    return moved;
}

void UninstallRun::nextApp()
{
    if (++m_index >= m_apps.size()) {
        emit finished(m_outcome);
        return;
    }
    m_instances = RunningApps::find(m_apps.at(m_index).path);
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
    m_instances.clear();
    QtConcurrent::run(defaultPool(), [scan = m_steps.residueRows, app = m_apps.at(m_index), others = m_others] {
        return scan(app, others);
    }).then(this, [this](const QList<ResidueRow> &rows) { removeFiles(rows); });
}

void UninstallRun::removeFiles(const QList<ResidueRow> &rows)
{
    const QStringList kept = withoutExcluded(pathsToRemove(m_apps.at(m_index), rows), m_steps.whitelist());
    const bool purge = !m_keepInTrashAtStart && !m_steps.keepInTrash();
    QtConcurrent::run(removalPool(), [remove = m_steps.removeAppFiles, kept, purge] {
        return remove(kept, purge);
    }).then(this, [this](bool moved) { checkBundle(moved); });
}

void UninstallRun::checkBundle(bool moved)
{
    if (moved)
        m_steps.markJustTrashed();
    const UninstallApp &app = m_apps.at(m_index);
    if (existsAt(app.path)) {
        m_outcome.failed.append(app);
        if (m_hadInstance && RunningApps::isRunning(app.path))
            m_outcome.notQuit.append(app);
    }
    nextApp();
}
