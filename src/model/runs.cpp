/*
 * Keeps one progress record for the single progress run allowed at a time and turns that run's
 * signals into record updates. Uninstall runs and administrator retries are only tracked in lists.
 * Every run is reparented here and scheduled for deletion once it ends. runEnded is emitted for
 * every kind of run; for the progress run it is queued, so the owner's result handler runs first.
 */
#include "runs.h"

#include "model/adminretry.h"
#include "model/progressrun.h"
#include "model/uninstallrun.h"

void Runs::setBulk(const std::optional<BulkProgress> &bulk)
{
    m_bulk = bulk;
    emit bulkChanged();
}

void Runs::setCancelRequested(bool requested)
{
    if (m_cancelRequested == requested)
        return;
    m_cancelRequested = requested;
    emit cancelRequestedChanged();
}

bool Runs::start(ProgressRun *run)
{
    if (busy()) {
        // A refused run is deleted at once, so the caller must not touch it after a false return.
        delete run;
        return false;
    }
    run->setParent(this);
    m_bulkTask = run;
    connect(run, &ProgressRun::phaseStarted, this, [this](const QString &title, int total) {
        setCancelRequested(false);
        // Each new phase resets the count to zero, clears the current item and clears the stop
        // shown for the previous phase.
        setBulk(BulkProgress{title, total, 0, QString()});
    });
    connect(run, &ProgressRun::totalKnown, this, &Runs::showTotal);
    connect(run, &ProgressRun::itemStarted, this, &Runs::showItem);
    connect(run, &ProgressRun::itemFinished, this, &Runs::showDone);
    connect(run, &ProgressRun::ended, this, [this, run] {
        setBulk(std::nullopt);
        // A stop asked for during this run must not stop the next one.
        setCancelRequested(false);
        run->deleteLater();
        // The run hands its owner the result just after this; the end is told after that.
        QMetaObject::invokeMethod(this, &Runs::runEnded, Qt::QueuedConnection);
    });
    run->start();
    return true;
}

void Runs::showTotal(int total)
{
    BulkProgress progress = m_bulk.value_or(BulkProgress());
    progress.total = total;
    setBulk(progress);
}

void Runs::showItem(const QString &current)
{
    BulkProgress progress = m_bulk.value_or(BulkProgress());
    progress.current = current;
    setBulk(progress);
}

void Runs::showDone(int done)
{
    // Unlike showTotal() and showItem(), a count arriving with no record is dropped instead of
    // creating one.
    if (!m_bulk)
        return;
    BulkProgress progress = *m_bulk;
    progress.done = done;
    setBulk(progress);
}

void Runs::start(UninstallRun *run)
{
    run->setParent(this);
    m_uninstallRuns.append(run);
    connect(run, &UninstallRun::finished, this, [this, run] {
        m_uninstallRuns.removeAll(run);
        run->deleteLater();
        emit runEnded();
    });
    run->start();
}

void Runs::start(AdminRetry *run)
{
    run->setParent(this);
    m_adminRetries.append(run);
    connect(run, &AdminRetry::finished, this, [this, run] {
        m_adminRetries.removeAll(run);
        run->deleteLater();
        emit runEnded();
    });
    run->start();
}

void Runs::cancel()
{
    if (!m_bulk)
        return;
    setCancelRequested(true);
    if (m_bulkTask)
        m_bulkTask->cancel();
    BulkProgress progress = *m_bulk;
    // The title changes at once while the run finishes the item in hand; the next phaseStarted, if
    // any, replaces it.
    progress.title = QStringLiteral("Stopping…");
    setBulk(progress);
}

bool Runs::anyActive() const
{
    // Counts every kind of run, unlike busy(), which sees only the progress run.
    return m_bulk || !m_uninstallRuns.isEmpty() || !m_adminRetries.isEmpty();
}

void Runs::stopAll()
{
    cancel();
    for (const QPointer<UninstallRun> &run : std::as_const(m_uninstallRuns)) {
        if (run)
            run->cancel();
    }
    for (const QPointer<AdminRetry> &retry : std::as_const(m_adminRetries)) {
        if (retry)
            retry->cancel();
    }
}
