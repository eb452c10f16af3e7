#pragma once

#include <QObject>
#include <QString>

// A run whose progress is the one progress record (AppModel::bulk): a removal run of
// Clean, Purge or Installers, or emptying the Trash. It reports; Runs applies the
// reports to the record, and the owner applies the run's typed result.
class ProgressRun : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Shows itself (phaseStarted) before it returns, so that nothing else starts meanwhile.
    virtual void start() = 0;
    // Stops before the next item; the item in hand is always finished.
    virtual void cancel() = 0;

signals:
    // A phase with its title and number of items; a stop asked for before it is spent.
    void phaseStarted(const QString &title, int total);
    // The number of items of the phase under way, once known; its title stays.
    void totalKnown(int total);
    void itemStarted(const QString &current);
    void itemFinished(int done);
    // Emitted once, just before the run's own result.
    void ended();
};
