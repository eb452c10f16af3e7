#include "trashwatches.h"

#include "model/trashwatch.h"
#include "platform/mountwatch.h"
#include "platform/pools.h"
#include "platform/poolwork.h"
#include "platform/trashes.h"


TrashWatches::TrashWatches(std::shared_ptr<const Trashes> trashes, QObject *parent)
    : QObject(parent)
    , m_trashes(std::move(trashes))
{
    // The freedesktop Trash keeps its items in files/; the folder may not exist until
    // something is first trashed, and the watch waits for it.
    m_home = new TrashWatch(m_trashes->home().filesDir(), this);
    connect(m_home, &TrashWatch::changed, this, &TrashWatches::changed);
    // Followed before the first reading, so that a mount made meanwhile is read again.
    m_mounts = new MountWatch(this);
    connect(m_mounts, &MountWatch::changed, this, &TrashWatches::mountsChanged);
    readTopTrashes();
}

TrashWatches::~TrashWatches() = default;

QList<QByteArray> TrashWatches::folders() const
{
    QList<QByteArray> folders{m_home->folder()};
    for (const TrashWatch *watch : m_tops)
        folders.append(watch->folder());
    return folders;
}

void TrashWatches::mountsChanged()
{
    // A mount over a watched folder, or over a folder above it, hides the folder the
    // watch is held on without any event: each watch looks again at what its path reaches.
    bool moved = m_home->recheck();
    for (TrashWatch *watch : std::as_const(m_tops))
        moved = watch->recheck() || moved;
    if (moved)
        emit trashesChanged();
    readTopTrashes();
}

// Finding the Trashes reads the mounts and looks at each top, which a slow disk may hold
// up: not on this thread. One reading at a time; changes during one are read once more
// after it.
void TrashWatches::readTopTrashes()
{
    if (m_reading) {
        m_readAgain = true;
        return;
    }
    m_reading = true;
    runInPool(utilityPool(), this, [trashes = m_trashes] {
        QList<QByteArray> folders = trashes->watchedFolders();
        folders.removeAll(trashes->home().filesDir());
        return folders;
    }, [this](const QList<QByteArray> &folders) {
        m_reading = false;
        // Items that landed before the new watches stood are counted by the listing
        // that follows.
        if (follow(folders))
            emit trashesChanged();
        if (std::exchange(m_readAgain, false))
            readTopTrashes();
    });
}

// Watches exactly `folders` at the tops; true when any was added or dropped.
bool TrashWatches::follow(const QList<QByteArray> &folders)
{
    bool changed = false;
    for (auto it = m_tops.begin(); it != m_tops.end();) {
        if (folders.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = m_tops.erase(it);
        changed = true;
    }
    for (const QByteArray &folder : folders) {
        if (m_tops.contains(folder))
            continue;
        auto *watch = new TrashWatch(folder, this);
        connect(watch, &TrashWatch::changed, this, &TrashWatches::changed);
        m_tops.insert(folder, watch);
        changed = true;
    }
    return changed;
}
