#pragma once

#include "model/bulkresult.h"
#include "model/trashattempt.h"

#include <QObject>
#include <QStringList>

#include <memory>

class AppModel;
class Trashes;

// One removal run of Clean, Purge or Installers as a state machine on the GUI thread:
// each item is moved in the removal pool and its result applied here before the next
// one starts; a stop is looked at only before an item starts. When the Trash was off
// at launch and is still off after the last item, the items this run moved are then
// deleted for good, one by one in the same way, and a stop then leaves the rest in the
// Trash. The interrupted-run marker exists from launch to the end.
//
// Made and started by AppModel::runBulk(), which holds it until it has finished; it
// deletes itself afterwards.
class BulkRun : public QObject
{
    Q_OBJECT

public:
    BulkRun(AppModel *model, std::shared_ptr<const Trashes> trash, QString kind, QString title,
            QList<RemovalItem> items, qint64 bytes);

    // Sets the exclusions aside, shows the progress, writes the start line and the
    // marker, all before it returns, then starts the first item.
    void start();
    // Stops before the next item; the item in hand is always finished.
    void cancel() { m_cancelled = true; }

signals:
    void finished(const BulkResult &result);

private:
    void nextItem();
    void itemDone(const TrashAttempt &attempt);
    void endMainPhase();
    void nextPurge();
    void finish(const PurgeResult &purge, bool purgePhaseRan);

    AppModel *m_model;
    std::shared_ptr<const Trashes> m_trash;
    QString m_kind;
    QString m_title;
    QList<RemovalItem> m_items;
    qint64 m_bytes = 0;
    QList<RemovalItem> m_kept;
    QList<TrashAttempt> m_attempts;
    QList<TrashLanding> m_landed; // of the deletion phase, in order
    qsizetype m_purgeIndex = 0;
    PurgeResult m_purge;
    bool m_purgeAtLaunch = false;
    bool m_cancelled = false;
    bool m_stopped = false;
};
