#pragma once

#include "model/bulkprogress.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <optional>

class AdminRetry;
class ProgressRun;
class UninstallRun;

// The runs under way, and the rule that only one run shows its progress at a time: a
// removal run or the emptying of the Trash holds the progress record (bulk) from its
// launch, before anything is awaited, to its end, and no other of them starts
// meanwhile. Uninstall runs and their administrator retries keep no progress record and
// may run beside it; they are held here only so that quitting can see and stop them.
// Each run reports here and is deleted here after its end; its owner applies its result.
class Runs : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant bulk READ bulkVariant NOTIFY bulkChanged)
    Q_PROPERTY(bool cancelRequested READ cancelRequested NOTIFY cancelRequestedChanged)

public:
    using QObject::QObject;

    const std::optional<BulkProgress> &bulk() const { return m_bulk; }
    QVariant bulkVariant() const { return m_bulk ? QVariant::fromValue(*m_bulk) : QVariant(); }
    bool cancelRequested() const { return m_cancelRequested; }
    // Notifies at every assignment. A run's reports reach it through start(); this alone
    // shows a run without one (the views' tests, the screenshots).
    void setBulk(const std::optional<BulkProgress> &bulk);

    // Whether a run holds the progress record.
    bool busy() const { return m_bulk.has_value(); }
    // Starts the run, which shows itself before this returns; false, and the run is
    // deleted unstarted, while another holds the progress record.
    bool start(ProgressRun *run);
    void start(UninstallRun *run);
    void start(AdminRetry *run);

    // Asks the run that holds the progress record to stop before its next item.
    void cancel();
    bool anyActive() const;
    // A stop for every run before its next item, for quitting.
    void stopAll();

signals:
    void bulkChanged();
    void cancelRequestedChanged();
    // A run of any kind has ended, after its owner applied its result: what it touched
    // on disk is final.
    void runEnded();

private:
    void setCancelRequested(bool requested);
    void showItem(const QString &current);
    void showDone(int done);
    void showTotal(int total);

    std::optional<BulkProgress> m_bulk;
    bool m_cancelRequested = false;
    // The run of the progress record, current or most recent.
    QPointer<ProgressRun> m_bulkTask;
    QList<QPointer<UninstallRun>> m_uninstallRuns;
    QList<QPointer<AdminRetry>> m_adminRetries;
};
