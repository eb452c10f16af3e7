#pragma once

#include "model/bulkresult.h"
#include "model/progressrun.h"
#include "model/trashattempt.h"

#include <QStringList>

#include <functional>
#include <memory>

class PurgePhase;
class Trashes;

// One removal run of Clean, Purge or Installers as a state machine on the GUI thread:
// each item is moved in the removal pool and its result applied here before the next
// one starts; a stop is looked at only before an item starts. When the Trash was off
// at launch and is still off after the last item, the items this run moved are then
// deleted for good (PurgePhase), and a stop then leaves the rest in the Trash. The
// interrupted-run marker exists from launch to the end.
class BulkRun : public ProgressRun
{
    Q_OBJECT

public:
    struct Steps
    {
        // The exclusion list and the Trash setting as they are at the moment of asking.
        std::function<QStringList()> whitelist;
        std::function<bool()> keepInTrash;
        // Around each move, so that the Trash watch takes none of ours for someone
        // else's (SpaceStatus::ownTrashMoveStarted()).
        std::function<void()> ownMoveStarted = [] {};
        std::function<void(bool landed)> ownMoveEnded = [](bool) {};
        std::shared_ptr<const Trashes> trash;
    };

    struct Outcome
    {
        BulkResult result;
        bool stopped = false;  // a stop came before the last item, in either phase
        qint64 leftAlone = 0;  // items of the main phase a stop came before
    };

    BulkRun(QString kind, QString title, QList<RemovalItem> items, qint64 bytes, Steps steps,
            QObject *parent = nullptr);

    // Sets the exclusions aside, shows the progress, writes the start line and the
    // marker, all before it returns, then starts the first item.
    void start() override;
    void cancel() override;

signals:
    void finished(const BulkRun::Outcome &outcome);

private:
    void nextItem();
    void itemDone(const TrashAttempt &attempt);
    void endMainPhase();
    void finish(const PurgeResult &purge, bool purgePhaseRan);

    QString m_kind;
    QString m_title;
    QList<RemovalItem> m_items;
    qint64 m_bytes = 0;
    Steps m_steps;
    QList<RemovalItem> m_kept;
    QList<TrashAttempt> m_attempts;
    PurgePhase *m_purge = nullptr;
    bool m_purgeAtLaunch = false;
    bool m_cancelled = false;
    bool m_stopped = false;
};
