#pragma once

#include "platform/trashes.h"

#include <QObject>
#include <QStringList>

#include <memory>

class AppModel;

// Emptying the Trash as a state machine on the GUI thread: every listed entry is
// deleted for good in the removal pool, one after another. A stop is looked at before
// each entry; the entry in hand is always finished.
// Made and started by AppModel::emptyTrash(); it deletes itself when done.
class EmptyTrashRun : public QObject
{
    Q_OBJECT

public:
    EmptyTrashRun(AppModel *model, std::shared_ptr<const Trashes> trash, QList<TrashEntry> entries);

    void start() { nextItem(); }

private:
    void nextItem();
    void finish();

    AppModel *m_model;
    std::shared_ptr<const Trashes> m_trash;
    QList<TrashEntry> m_entries;
    qsizetype m_index = 0;
    qint64 m_removed = 0;
    QStringList m_failures;
    bool m_stopped = false;
};
