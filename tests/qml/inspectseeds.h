#pragma once

#include "core/analyzeresult.h"
#include "core/residuerow.h"
#include "core/storageanalysis.h"
#include "core/uninstallapp.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QWaitCondition>

#include <memory>
#include <optional>

struct AppModelSeams;
class StatusStream;

// What the Inspect screens' tests make the tool and the scanners answer: the
// installed applications (or a failure), the leftovers of each application by name,
// the storage analysis, and status streams that the test feeds one sample at a time.
// The scanners read the seeds on pool threads, hence the lock.
class InspectSeeds
{
public:
    // Points the model's tool runner and its leftovers and analysis scanners at `seeds`.
    static void install(const std::shared_ptr<InspectSeeds> &seeds, AppModelSeams &seams);

    void setApps(const QList<UninstallApp> &apps);
    void failApps(const QString &message);
    void setResidue(const QString &appName, const QList<ResidueRow> &rows);
    void setOverview(const AnalyzeScanner::Overview &overview);
    void setFolder(const QString &path, const AnalyzeResult &result);
    // While held, the leftovers and analysis scans wait, so a test sees them loading.
    void holdScans(bool held);

    // The newest stream the model started, while it exists.
    StatusStream *stream() const;
    int streamsStarted() const;

private:
    class Runner;

    // Waits while the scans are held; called with the lock taken.
    void waitUntilReleased(QMutexLocker<QMutex> &lock);

    mutable QMutex m_mutex;
    QWaitCondition m_released;
    bool m_held = false;
    QList<UninstallApp> m_apps;
    std::optional<QString> m_appsError;
    QHash<QString, QList<ResidueRow>> m_residue;
    AnalyzeScanner::Overview m_overview;
    QHash<QString, AnalyzeResult> m_folders;
    QList<QPointer<StatusStream>> m_streams; // GUI thread only
};
