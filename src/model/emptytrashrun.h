#pragma once

#include "model/progressrun.h"
#include "platform/trashes.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class PurgePhase;

// Emptying the Trash as a state machine on the GUI thread: every Trash is listed in the
// removal pool, then every entry is deleted for good there, one after another
// (PurgePhase). It shows itself from start(), before the listing, so that no other run
// starts while the Trash is listed: listing every Trash reads the mounts and each
// Trash's folders, which a large Trash or a slow disk makes long. A stop is looked at
// before each entry; the entry in hand is always finished.
class EmptyTrashRun : public ProgressRun
{
    Q_OBJECT

public:
    struct Steps
    {
        std::shared_ptr<const Trashes> trash;
        // The number of entries and their bytes as last measured: the first is shown
        // until the listing is back, the second goes into the start line of the log.
        std::function<int()> trashCount;
        std::function<qint64()> trashBytes;
    };

    struct Outcome
    {
        // None when a Trash could not be listed: then nothing was tried.
        std::optional<qsizetype> listed;
        qint64 removed = 0;
        QStringList failures; // why each entry that could not go stayed, in order
        qint64 leftAlone = 0; // entries a stop came before
        bool stopped = false;
    };

    explicit EmptyTrashRun(Steps steps, QObject *parent = nullptr);

    void start() override;
    void cancel() override;

signals:
    void finished(const EmptyTrashRun::Outcome &outcome);

private:
    void purge(const QList<TrashEntry> &entries);
    void finish(const Outcome &outcome);

    Steps m_steps;
    PurgePhase *m_purge = nullptr;
    bool m_cancelled = false;
};
