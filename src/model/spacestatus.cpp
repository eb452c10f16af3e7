#include "model/spacestatus.h"

#include "model/trashwatches.h"
#include "platform/boottimer.h"
#include "platform/pools.h"
#include "platform/poolwork.h"

#include <QDeadlineTimer>
#include <QTimer>

namespace {
qint64 statusMonotonicMs()
{
    return QDeadlineTimer::current().deadline();
}
} // namespace

SpaceStatus::SpaceStatus(const AppModelSeams &seams, QObject *parent)
    : QObject(parent)
    , m_listTrash(seams.listTrash)
    , m_volumeCapacity(seams.volumeCapacity)
    , m_entryBytes(seams.entryBytes)
    , m_trash(seams.trash)
    , m_timings(seams.timings)
    , m_bootClock(seams.bootClock)
{
}

void SpaceStatus::setFreeSpace(qint64 bytes)
{
    if (m_freeSpace == bytes)
        return;
    m_freeSpace = bytes;
    emit freeSpaceChanged();
}

void SpaceStatus::setVolumeTotal(qint64 bytes)
{
    if (m_volumeTotal == bytes)
        return;
    m_volumeTotal = bytes;
    emit volumeTotalChanged();
}

void SpaceStatus::setTrashBytes(qint64 bytes)
{
    if (m_trashBytes == bytes)
        return;
    m_trashBytes = bytes;
    emit trashBytesChanged();
}

void SpaceStatus::setTrashCount(int count)
{
    if (m_trashCount == count)
        return;
    m_trashCount = count;
    emit trashCountChanged();
}

void SpaceStatus::setTrashUnreadable(bool unreadable)
{
    if (m_trashUnreadable == unreadable)
        return;
    m_trashUnreadable = unreadable;
    emit trashUnreadableChanged();
}

void SpaceStatus::setDidJustTrash(bool on)
{
    if (m_didJustTrash == on)
        return;
    m_didJustTrash = on;
    emit didJustTrashChanged();
}

void SpaceStatus::startMonitors()
{
    refreshFreeSpace();
    m_freeSpaceTimer = new QTimer(this);
    m_freeSpaceTimer->setInterval(m_timings.freeSpaceInterval);
    connect(m_freeSpaceTimer, &QTimer::timeout, this, &SpaceStatus::refreshFreeSpace);
    m_freeSpaceTimer->start();
    m_trashRelistTimer = new QTimer(this);
    m_trashRelistTimer->setSingleShot(true);
    connect(m_trashRelistTimer, &QTimer::timeout, this, &SpaceStatus::refreshTrash);
    // Watched before the first listing, so that an item landing in between is not missed.
    m_trashWatches = new TrashWatches(m_trash, this);
    connect(m_trashWatches, &TrashWatches::changed, this, &SpaceStatus::trashChanged);
    // A Trash that came with a mount is counted, one that went with its mount no longer:
    // no item came, so no notice.
    connect(m_trashWatches, &TrashWatches::trashesChanged, this, &SpaceStatus::refreshTrash);
    refreshTrash();
}

void SpaceStatus::refreshFreeSpace()
{
    const AnalyzeScanner::Capacity capacity = m_volumeCapacity();
    setFreeSpace(capacity.available);
    setVolumeTotal(capacity.total);
}

// Lists the Trash in the pool now, or once the listing under way is back.
void SpaceStatus::refreshTrash()
{
    if (m_trashListing) {
        m_trashRelist = true;
        return;
    }
    m_trashRelistTimer->stop();
    m_trashListing = true;
    m_trashListedAtMs = statusMonotonicMs();
    // The changes seen so far are this listing's; those that come meanwhile, the next one's.
    const bool announce = std::exchange(m_trashChangeSeen, false);
    const bool ours = std::exchange(m_trashChangeOurs, false);
    runInPool(defaultPool(), this, [list = m_listTrash] { return list(); },
        [this, announce, ours](const std::optional<QStringList> &entries) {
            applyTrashListing(entries, announce, ours);
        });
}

bool SpaceStatus::trashListPending() const
{
    return m_trashListing || (m_trashRelistTimer && m_trashRelistTimer->isActive());
}

void SpaceStatus::listHeldChanges()
{
    if (m_trashRelistTimer && m_trashRelistTimer->isActive())
        refreshTrash();
}

void SpaceStatus::applyTrashListing(const std::optional<QStringList> &entries, bool announce, bool ours)
{
    m_trashListing = false;
    const int before = m_trashCount;
    if (!entries) {
        setTrashUnreadable(true);
        setTrashCount(0);
        setTrashBytes(0);
    } else {
        setTrashUnreadable(false);
        setTrashCount(int(entries->size()));
        ++m_trashGen;
        const quint64 gen = m_trashGen;
        const QStringList items = *entries;
        QTimer::singleShot(0, this, [this, items, gen] { measureTrash(items, gen); });
    }
    // Our own move may have landed while the listing ran, before its result got here.
    ours = ours || m_didJustTrash || m_ownTrashMoves > 0;
    if (announce && !ours && m_trashCount > before)
        emit newItemsArrived();
    if (announce)
        emit trashEntriesChanged();
    if (std::exchange(m_trashRelist, false))
        refreshTrash();
}

void SpaceStatus::measureTrash(const QStringList &items, quint64 gen)
{
    const auto entryBytes = m_entryBytes;
    runInPool(defaultPool(), this, [items, entryBytes] {
        qint64 sum = 0;
        for (const QString &item : items)
            sum += entryBytes(item);
        return sum;
    }, [this, gen](qint64 sum) {
        // A newer listing has started since; its own sum follows.
        if (m_trashGen == gen)
            setTrashBytes(sum);
    });
}

// Whether the change brings new items from someone else is known once the listing is
// back; whether a move of ours was under way, only now. A run lands one item after
// another, each a change: listing the whole Trash for each costs what tens of thousands
// of entries cost, so the changes are listed at most once per interval, and at once
// when the run has ended.
void SpaceStatus::trashChanged()
{
    m_trashChangeSeen = true;
    m_trashChangeOurs = m_trashChangeOurs || m_didJustTrash || m_ownTrashMoves > 0;
    refreshFreeSpace();
    const qint64 sinceLast = statusMonotonicMs() - m_trashListedAtMs;
    const qint64 interval = m_timings.trashRefreshInterval.count();
    if (m_trashListedAtMs >= 0 && sinceLast < interval) {
        if (!m_trashRelistTimer->isActive())
            m_trashRelistTimer->start(int(interval - sinceLast));
        return;
    }
    refreshTrash();
}

void SpaceStatus::markJustTrashed()
{
    setDidJustTrash(true);
    // Every move waits on its own; the first wait to end closes the quiet period. A plain
    // timer stops counting while the computer sleeps; the boot clock runs on.
    auto *timer = new BootTimer(m_bootClock, this);
    connect(timer, &BootTimer::timeout, this, [this, timer] {
        timer->deleteLater();
        setDidJustTrash(false);
    });
    timer->start(m_timings.trashQuietPeriod, m_timings.noticeCheck);
}

void SpaceStatus::ownTrashMoveEnded(bool landed)
{
    --m_ownTrashMoves;
    if (landed)
        markJustTrashed();
}
