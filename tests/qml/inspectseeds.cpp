/*
 * Fakes the command-line tool runner and the leftovers and analysis scanners so that the Inspect
 * screens' tests control what they answer. Tests set values on one shared InspectSeeds, and
 * install() points the model's seams at it. The runner's app list is answered later on the
 * context's event loop. The scanner callbacks read the seeds under the mutex and block while
 * holdScans(true) is in force. Each status stream the runner makes is recorded, so the test can
 * feed the newest one.
 */
#include "inspectseeds.h"

#include "core/morunner.h"
#include "core/statusstream.h"
#include "model/appmodelseams.h"

#include <QTimer>

class InspectSeeds::Runner : public MoRunner
{
public:
    explicit Runner(std::shared_ptr<InspectSeeds> seeds) : m_seeds(std::move(seeds)) {}

    void uninstallList(QObject *context, AppsDone done) override
    {
        // The answer is copied while the lock is held, so the queued reply never reads the seeds
        // while a setter on another thread writes them.
        MoOutcome<QList<UninstallApp>> outcome;
        {
            QMutexLocker lock(&m_seeds->m_mutex);
            // A pending failure wins over any apps that were set.
            if (m_seeds->m_appsError)
                outcome.error = MoError::nonZeroExit(1, *m_seeds->m_appsError);
            else
                outcome.value = m_seeds->m_apps;
        }
        // A zero-delay single shot makes the reply arrive on a later pass of the context's event
        // loop, as a real tool's would. If the context is destroyed first, the reply is dropped.
        QTimer::singleShot(0, context, [done = std::move(done), outcome] { done(outcome); });
    }

    // A stream that only the test feeds.
    StatusStream *statusStream(int, QObject *parent) override
    {
        auto *stream = new StatusStream(parent);
        // The list holds QPointers, so once the parent deletes a stream, stream() sees null
        // instead of a freed object.
        m_seeds->m_streams.append(stream);
        return stream;
    }

private:
    std::shared_ptr<InspectSeeds> m_seeds;
};

void InspectSeeds::install(const std::shared_ptr<InspectSeeds> &seeds, AppModelSeams &seams)
{
    seams.live.runner = std::make_shared<Runner>(seeds);
    // Each lambda keeps its own copy of the shared pointer, so the seeds live as long as the seams
    // do.
    seams.live.scanners.residue = [seeds](const UninstallApp &app, const QList<UninstallApp> &) {
        QMutexLocker lock(&seeds->m_mutex);
        // QWaitCondition releases the mutex while waiting, so setters and holdScans(false) can
        // still take the lock.
        seeds->waitUntilReleased(lock);
        // An unknown name yields an empty list.
        return seeds->m_residue.value(app.name);
    };
    seams.live.scanners.overview = [seeds] {
        QMutexLocker lock(&seeds->m_mutex);
        seeds->waitUntilReleased(lock);
        return seeds->m_overview;
    };
    seams.live.scanners.folder = [seeds](const QString &path) {
        QMutexLocker lock(&seeds->m_mutex);
        seeds->waitUntilReleased(lock);
        return seeds->m_folders.value(path);
    };
}

void InspectSeeds::setApps(const QList<UninstallApp> &apps)
{
    QMutexLocker lock(&m_mutex);
    m_apps = apps;
    // Setting apps clears an earlier failApps, so the next listing succeeds.
    m_appsError.reset();
}

void InspectSeeds::failApps(const QString &message)
{
    QMutexLocker lock(&m_mutex);
    m_appsError = message;
}

void InspectSeeds::setResidue(const QString &appName, const QList<ResidueRow> &rows)
{
    QMutexLocker lock(&m_mutex);
    m_residue.insert(appName, rows);
}

void InspectSeeds::setOverview(const AnalyzeScanner::Overview &overview)
{
    QMutexLocker lock(&m_mutex);
    m_overview = overview;
}

void InspectSeeds::setFolder(const QString &path, const AnalyzeResult &result)
{
    QMutexLocker lock(&m_mutex);
    m_folders.insert(path, result);
}

void InspectSeeds::holdScans(bool held)
{
    QMutexLocker lock(&m_mutex);
    m_held = held;
    // Waking happens on both hold and release; waiters re-check m_held, so a wake while still held
    // just waits again.
    m_released.wakeAll();
}

void InspectSeeds::waitUntilReleased(QMutexLocker<QMutex> &lock)
{
    // The loop also absorbs spurious wakeups.
    while (m_held)
        m_released.wait(lock.mutex());
}

StatusStream *InspectSeeds::stream() const
{
    // Returns null when no stream was started or the newest one is gone; streamsStarted() still
    // counts deleted ones.
    return m_streams.isEmpty() ? nullptr : m_streams.last().data();
}

int InspectSeeds::streamsStarted() const
{
    return int(m_streams.size());
}
