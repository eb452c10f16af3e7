#pragma once

#include "core/analyzeresult.h"
#include "core/category.h"
#include "core/loadable.h"
#include "core/mobinary.h"
#include "core/morunner.h"
#include "core/project.h"
#include "core/residuerow.h"
#include "core/selection.h"
#include "core/statusresult.h"
#include "core/statusstream.h"
#include "core/storageanalysis.h"
#include "core/uninstallapp.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>


// What the application learns from the disk and from the outside tool: the
// installed applications with their selection and check marks, the leftovers of the
// selected one, the storage analysis, the clean categories, the build-artifact
// projects and the live status stream. Lives on the GUI thread; blocking work runs
// in the pools and its result is applied here, only if no newer request for the
// same result started meanwhile.
class LiveData : public QObject
{
    Q_OBJECT

public:
    // The work LiveData hands to the pools, replaceable so that tests can seed
    // results without scanning. Empty functions mean the real scanners.
    struct Scanners
    {
        std::function<QList<Category>()> clean;
        // Leaves `*whole` true unless some folder could not be searched: then projects
        // there are missing from the list.
        std::function<QList<Project>(bool *whole)> projects;
        std::function<QList<ResidueRow>(const UninstallApp &, const QList<UninstallApp> &)> residue;
        std::function<AnalyzeScanner::Overview()> overview;
        std::function<AnalyzeResult(const QString &)> folder;
        std::function<QList<UninstallApp>(const QList<UninstallApp> &)> enrich;
    };

    struct Seams
    {
        std::shared_ptr<MoRunner> runner;  // null: a LiveMoRunner for the located tool
        std::optional<MoBinary> binary;    // none: MoBinary::current()
        std::optional<std::optional<QString>> moVersion; // none: detectToolVersion()
        Scanners scanners;
    };

    static constexpr int kSeriesLength = 60;

    explicit LiveData(QObject *parent = nullptr);
    LiveData(Seams seams, QObject *parent = nullptr);
    ~LiveData() override;

    MoRunner &runner() const { return *m_runner; }
    bool moAvailable() const { return m_moAvailable; }
    const std::optional<QString> &moVersion() const { return m_moVersion; }
    const QString &moSourceLabel() const { return m_moSourceLabel; }

    // The status stream.
    const std::optional<StatusResult> &status() const { return m_status; }
    const std::optional<QString> &statusError() const { return m_statusError; }
    const QList<double> &cpuSeries() const { return m_cpuSeries; }
    const QList<double> &memSeries() const { return m_memSeries; }
    StatusStream *statusTask() const { return m_statusTask; }
    quint64 statusGen() const { return m_statusGen; }
    int statusRefs() const { return m_statusRefs; }
    void setStatusRefs(int refs);
    int pollInterval() const { return m_pollInterval; }
    void setPollInterval(int seconds);

    // Starts a stream when none runs and somebody holds it.
    void startStatus();
    // Drops one hold; the last one stops the stream and ends the tool.
    void releaseStatus();
    // A view coming on screen: one more hold, and the stream starts if needed.
    void holdStatus();
    // The restart control: ends the running stream and starts a new one.
    void restartStatus();
    // Ends the running stream (if any) and forgets it.
    void cancelStatusTask();

    // The installed applications.
    const Loadable<QList<UninstallApp>> &apps() const { return m_apps; }
    void setApps(const Loadable<QList<UninstallApp>> &apps);
    const std::optional<QString> &selectedAppID() const { return m_selectedAppID; }
    void setSelectedAppID(const std::optional<QString> &id);
    // The checked applications by id, with the anchor of a Shift-click.
    const QSet<QString> &checkedApps() const { return m_checkedSel->keys(); }
    void setCheckedApps(const QSet<QString> &ids);
    const std::optional<QString> &pickAnchor() const { return m_checkedSel->anchor(); }
    const Loadable<QList<ResidueRow>> &residue() const { return m_residue; }
    void setResidue(const Loadable<QList<ResidueRow>> &residue);

    // Loads the list unless it is loaded or loading; `done` runs when this request
    // has ended (at once when there was nothing to do).
    void loadApps() { loadApps({}); }
    void loadApps(std::function<void()> done);
    // Forgets the list, so that the next loadApps() asks the tool again.
    void resetApps();
    void loadResidue(const UninstallApp &app, std::function<void()> done = {});
    // The same for the listed application with this id; nothing when it is not listed.
    void loadResidueFor(const QString &appID);
    // Measures the shown leftovers again, their places having changed (the Trash, a run):
    // a place now gone or empty drops out, one put back returns. The rows stay on show
    // meanwhile; nothing happens while no leftovers were asked for.
    void remeasureResidue();
    void setChecked(const QStringList &ids, bool checked);
    // A click on a check box; with Shift, from the last clicked row to this one.
    void clickApp(const QString &id, const QStringList &visibleIDs, bool shift);

    // Storage analysis. A string path is analysed (the empty string is the
    // overview); null or nothing analyses the current place again.
    const Loadable<AnalyzeResult> &analyzeResult() const { return m_analyze; }
    QString analyzePath() const { return m_analyzePath; }
    qint64 analyzeFree() const { return m_analyzeFree; }
    void analyze(const QVariant &path = QVariant()) { analyze(path, {}); }
    void analyze(const QVariant &path, std::function<void()> done);

    // Clean categories and build-artifact projects.
    Loadable<QList<Category>> clean() const;
    // The categories of the last clean load that completed. They stay while a newer load
    // runs: the Clean screen keeps listing them until that one completes.
    const QList<Category> &lastClean() const { return m_lastClean; }
    const Loadable<QList<Project>> &purge() const { return m_purge; }
    // Whether the loaded project list holds every project there is.
    bool purgeWhole() const { return m_purgeWhole; }
    quint64 cleanGen() const { return m_cleanGen; }
    quint64 purgeGen() const { return m_purgeGen; }
    void loadClean(bool force) { loadClean(force, {}); }
    void loadClean(bool force, std::function<void()> done);
    void loadPurge(bool force) { loadPurge(force, {}); }
    void loadPurge(bool force, std::function<void()> done);

signals:
    void statusChanged();
    void statusErrorChanged();
    void cpuSeriesChanged();
    void memSeriesChanged();
    void statusTaskChanged();
    void statusRefsChanged();
    void pollIntervalChanged();
    void appsChanged();
    void selectedAppIDChanged();
    void checkedAppsChanged();
    void residueChanged();
    void analyzeChanged();
    void analyzePathChanged();
    void analyzeFreeChanged();
    void cleanChanged();
    void purgeChanged();

private:
    void statusSample(const StatusResult &sample);
    void streamEnded(quint64 generation, const std::optional<MoError> &error);
    void pollIntervalChangedFrom(int previous);
    void setStatusTask(StatusStream *task);
    void setStatusError(const std::optional<QString> &error);
    void publishApps(quint64 generation, QList<UninstallApp> apps);
    void setAnalyze(const Loadable<AnalyzeResult> &analyze);
    void setAnalyzePath(const QString &path);
    void setAnalyzeFree(qint64 bytes);
    void setClean(const Loadable<QList<Category>> &clean);
    void setPurge(const Loadable<QList<Project>> &purge, bool whole = true);
    void scanResidue(const UninstallApp &app, bool quiet, std::function<void()> done);
    std::optional<UninstallApp> listedApp(const QString &appID) const;
    template <typename T>
    void loadScan(const Loadable<QList<T>> &field, quint64 &generationCounter, bool force,
                  const std::function<QList<T>()> &scan, void (LiveData::*set)(const Loadable<QList<T>> &),
                  std::function<void()> done);


    std::shared_ptr<MoRunner> m_runner;
    Scanners m_scanners;
    bool m_moAvailable = false;
    QString m_moSourceLabel = sourceLabel(MoBinary{});
    std::optional<QString> m_moVersion;

    std::optional<StatusResult> m_status;
    std::optional<QString> m_statusError;
    QList<double> m_cpuSeries;
    QList<double> m_memSeries;
    QPointer<StatusStream> m_statusTask;
    quint64 m_statusGen = 0;
    int m_statusRefs = 0;
    int m_pollInterval = 1;

    Loadable<QList<UninstallApp>> m_apps;
    std::optional<QString> m_selectedAppID;
    Selection *m_checkedSel = nullptr;
    Loadable<QList<ResidueRow>> m_residue;
    quint64 m_residueGen = 0;
    bool m_residueScanning = false; // the newest leftovers scan is under way...
    bool m_residueStale = false;    // ...and its places changed since it started
    quint64 m_appsGen = 0;

    Loadable<AnalyzeResult> m_analyze;
    QString m_analyzePath;
    qint64 m_analyzeFree = 0;

    // The one copy of the clean scan's result: the newest request's state (with the
    // message of a failure) and the last completed list.
    LoadState m_cleanState = LoadState::Idle;
    QString m_cleanMessage;
    QList<Category> m_lastClean;
    Loadable<QList<Project>> m_purge;
    bool m_purgeWhole = true;
    quint64 m_cleanGen = 0;
    quint64 m_purgeGen = 0;
};

// The application list's extra fields, read from each bundle (run in a pool).
QList<UninstallApp> enrichApps(const QList<UninstallApp> &apps);
// The bundle's short version, else its bundle version (each trimmed, if not blank).
std::optional<QString> appVersion(const QByteArray &bundlePath);
// Largest first by the tool's size text; equal sizes keep the tool's order.
QList<UninstallApp> appsLargestFirst(QList<UninstallApp> apps);
