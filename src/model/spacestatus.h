#pragma once

#include "model/appmodelseams.h"

#include <QObject>
#include <QStringList>

#include <optional>

class QTimer;
class TrashWatches;

// The free space of the volume and the Trash's figures, kept current: free space on a
// timer, the Trash from its watches. Tells its owner when someone else put new items in
// the Trash, and tells them apart from the moves of our own runs.
class SpaceStatus : public QObject
{
    Q_OBJECT


public:
    // Takes the capacity, the Trash and its listing and measure, the timings and the
    // boot clock from the model's seams.
    explicit SpaceStatus(const AppModelSeams &seams, QObject *parent = nullptr);

    qint64 freeSpace() const { return m_freeSpace; }
    qint64 volumeTotal() const { return m_volumeTotal; }
    qint64 trashBytes() const { return m_trashBytes; }
    int trashCount() const { return m_trashCount; }
    quint64 trashGen() const { return m_trashGen; }
    bool trashUnreadable() const { return m_trashUnreadable; }
    bool didJustTrash() const { return m_didJustTrash; }
    // Whether a listing of the Trash is under way or held back: the changes seen so far
    // are counted once it is back.
    bool trashListPending() const;

    void startMonitors();
    void refreshFreeSpace();
    // Lists the Trash in the pool and applies the figures here; changes that come while a
    // listing is under way, or sooner than trashRefreshInterval after the last one, are
    // folded into one listing.
    void refreshTrash();
    void measureTrash(const QStringList &items, quint64 gen);
    void trashChanged();
    // Lists at once the changes held back for the interval: a run has just ended.
    void listHeldChanges();
    void markJustTrashed();
    // How every run keeps the Trash notice quiet for its own moves. While a move of ours
    // is under way off this thread the watch can see the item land before the move's
    // result gets here, so until then no new item counts as someone else's; a move that
    // landed something then opens the quiet period, for the watch's later reports.
    void ownTrashMoveStarted() { ++m_ownTrashMoves; }
    void ownTrashMoveEnded(bool landed);

signals:
    void freeSpaceChanged();
    void volumeTotalChanged();
    void trashBytesChanged();
    void trashCountChanged();
    void trashUnreadableChanged();
    void didJustTrashChanged();
    // Someone else put items in the Trash.
    void newItemsArrived();
    // The Trash was listed again after its entries changed (ours or anyone's): items
    // went in or came out.
    void trashEntriesChanged();

private:
    void applyTrashListing(const std::optional<QStringList> &entries, bool announce, bool ours);
    void setFreeSpace(qint64 bytes);
    void setVolumeTotal(qint64 bytes);
    void setTrashBytes(qint64 bytes);
    void setTrashCount(int count);
    void setTrashUnreadable(bool unreadable);
    void setDidJustTrash(bool on);

    std::function<std::optional<QStringList>()> m_listTrash;
    std::function<AnalyzeScanner::Capacity()> m_volumeCapacity;
    std::function<qint64(const QString &)> m_entryBytes;
    std::shared_ptr<const Trashes> m_trash;
    Timings m_timings;
    BootClock m_bootClock;

    TrashWatches *m_trashWatches = nullptr;
    QTimer *m_freeSpaceTimer = nullptr;
    QTimer *m_trashRelistTimer = nullptr;
    qint64 m_freeSpace = 0;
    qint64 m_volumeTotal = 0;
    qint64 m_trashBytes = 0;
    int m_trashCount = 0;
    quint64 m_trashGen = 0;
    bool m_trashUnreadable = false;
    bool m_didJustTrash = false;
    int m_ownTrashMoves = 0;
    bool m_trashListing = false;      // a listing is under way in the pool...
    bool m_trashRelist = false;       // ...and another is wanted once it is back
    qint64 m_trashListedAtMs = -1;    // when the last listing started, on a monotonic clock
    bool m_trashChangeSeen = false;   // the watch reported a change not listed yet...
    bool m_trashChangeOurs = false;   // ...while a move of ours was under way or just done
};
