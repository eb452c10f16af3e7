/*
 * Runs the administrator retry as a chain of callbacks. start() calls nextApp(), which scans one
 * application's leftovers in the default pool and hands the rows to nextPath(). nextPath() walks
 * the items in turn, sending each one that survives its checks to the privileged move and resuming
 * from that move's callback. After the last item it records the application if its bundle remains,
 * then moves on. m_index and m_paths carry the position between these steps, and a stop ends the
 * run through leaveTheRestAlone().
 */
#include "adminretry.h"

#include "core/log.h"
#include "core/pathsafety.h"
#include "model/trashsteps.h"
#include "model/uninstallrun.h"
#include "platform/mounts.h"
#include "platform/pathtext.h"
#include "platform/pools.h"
#include "platform/poolwork.h"
#include "platform/trashes.h"
#include "platform/trashmovestep.h"

#include <QFile>

#include <climits>
#include <cstdlib>

AdminRetry::AdminRetry(QList<UninstallApp> apps, QList<UninstallApp> others, Steps steps, QObject *parent)
    : QObject(parent), m_apps(std::move(apps)), m_others(std::move(others)), m_steps(std::move(steps))
{
    // Keeps the whole list as handed in, whatever later happens to each application.
    m_outcome.given = m_apps;
}

void AdminRetry::start()
{
    // m_index starts at -1, so the first nextApp() moves it to 0; with no applications it emits
    // finished() at once.
    nextApp();
}

std::optional<QByteArray> AdminRetry::approvedSource(const QByteArray &path)
{
    if (safetyProblem(path))
        return std::nullopt;
    const QByteArray standardized = standardizedPath(path);
    const qsizetype slash = standardized.lastIndexOf('/');
    if (slash < 0)
        return std::nullopt;
    // A path directly under the root has its slash at index 0, so its parent is "/" and not an
    // empty string.
    const QByteArray parent = slash == 0 ? QByteArray("/") : standardized.left(slash);
    char resolved[PATH_MAX];
    if (!::realpath(parent.constData(), resolved))
        return std::nullopt;
    QByteArray source(resolved);
    // Adds the slash only when missing, so a parent resolved to "/" gives "/name" and not
    // "//name".
    if (!source.endsWith('/'))
        source += '/';
    source += standardized.mid(slash + 1);
    // Looked at again because resolving the parent can lead somewhere the first look did not see.
    if (safetyProblem(source))
        return std::nullopt;
    return standardizedPath(source);
}

std::optional<QString> AdminRetry::cannotMove(const QByteArray &source)
{
    if (Mounts::isMountTop(source))
        return shownPath(source) + QStringLiteral(" is a mounted file system, which is never moved");
    if (!Trashes().onHomeFileSystem(source))
        return TrashMoveStep::onOtherFileSystem(shownPath(source));
    return std::nullopt;
}

void AdminRetry::nextApp()
{
    if (++m_index >= m_apps.size()) {
        emit finished(m_outcome);
        return;
    }
    if (m_cancelled) {
        leaveTheRestAlone(false);
        return;
    }
    // Captures copies of the scan step, the application and the others, so the pool work reads no
    // member of this object.
    runInPool(defaultPool(), this, [scan = m_steps.residueRows, app = m_apps.at(m_index), others = m_others] {
        return scan(app, others);
    }, [this](const QList<ResidueRow> &rows) {
        m_paths = UninstallRun::withoutExcluded(UninstallRun::pathsToRemove(m_apps.at(m_index), rows),
                                                m_steps.whitelist());
        nextPath();
    });
}

void AdminRetry::nextPath()
{
    while (!m_paths.isEmpty()) {
        if (m_cancelled) {
            leaveTheRestAlone(true);
            return;
        }
        const RemovalItem item = m_paths.takeFirst();
        // An item gone since the scan is skipped without any report.
        if (!UninstallRun::existsAt(item.path))
            continue;
        const std::optional<QByteArray> source = approvedSource(item.path);
        if (!source)
            continue; // refused: no prompt, nothing logged
        // No prompt for an item that is not the one found: the mover checks again.
        const std::optional<ScanId> now = FileOps().scanId(*source);
        // A missing or different id means the item was replaced or changed since the scan, so it
        // is reported and never prompted for.
        if (!now || !item.scanned.matches(*now)) {
            m_outcome.changed.append(reportChangedSinceScan(item.path));
            continue;
        }
        if (const auto reason = m_steps.cannotMove(*source)) {
            Log::refused(*source, *reason);
            m_outcome.changed.append(*reason);
            continue;
        }
        // Paired with ownMoveEnded() in the callback, which receives whether the move landed.
        m_steps.ownMoveStarted();
        runInPool(defaultPool(), this, [move = m_steps.privilegedMove, source = *source, scanned = item.scanned] {
            return move(source, scanned);
        }, [this](bool moved) {
            m_steps.ownMoveEnded(moved);
            nextPath();
        });
        // Returns while the move runs; the callback's nextPath() resumes the loop with the next
        // item.
        return;
    }
    const UninstallApp &app = m_apps.at(m_index);
    // Judged by the bundle alone, so some leftovers may have been refused while the application
    // still counts as done.
    if (UninstallRun::existsAt(app))
        m_outcome.stillFailed.append(app);
    nextApp();
}

// The application in hand, when its bundle is still there, and every later one; the
// retry ends here.
void AdminRetry::leaveTheRestAlone(bool appStarted)
{
    qsizetype from = m_index;
    // Example: a stop at index 2 of 5 whose bundle is already gone gives from 3, so only
    // applications 3 and 4 are left alone.
    if (appStarted && !UninstallRun::existsAt(m_apps.at(m_index)))
        ++from;
    m_outcome.leftAlone.append(m_apps.mid(from));
    m_index = m_apps.size();
    emit finished(m_outcome);
}
