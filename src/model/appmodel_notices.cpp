#include "appmodel.h"

#include "core/log.h"
#include "core/runmarker.h"
#include "model/trashwatches.h"
#include "platform/asiderecords.h"
#include "platform/boottimer.h"
#include "platform/desktopservices.h"
#include "platform/paths.h"
#include "platform/pools.h"
#include "platform/poolwork.h"
#include "platform/privilegedmover.h"
#include "platform/trashes.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

namespace {
qint64 monotonicMs()
{
    return QDeadlineTimer::current().deadline();
}
} // namespace

QUuid AppModel::postToast(BannerKind kind, const QString &text, std::optional<QString> actionTitle,
                          std::function<void()> action)
{
    Toast toast;
    toast.kind = kind;
    toast.text = text;
    toast.actionTitle = std::move(actionTitle);
    toast.action = std::move(action);
    const QUuid id = toast.id;
    m_toasts->append(std::move(toast));
    autoDismiss(id);
    return id;
}

QString AppModel::postNotice(const QString &kind, const QString &text)
{
    BannerKind banner = BannerKind::info;
    if (kind == QLatin1String("warning"))
        banner = BannerKind::warning;
    else if (kind == QLatin1String("success"))
        banner = BannerKind::success;
    return postToast(banner, text).toString(QUuid::WithoutBraces);
}

void AppModel::startBootWait(std::chrono::milliseconds duration, std::function<void()> done)
{
    // A plain timer stops counting while the computer sleeps, so a notice would still
    // be up long after a wake; the boot clock runs on.
    auto *timer = new BootTimer(m_seams.bootClock, this);
    connect(timer, &BootTimer::timeout, this, [timer, done = std::move(done)] {
        timer->deleteLater();
        done();
    });
    timer->start(duration, m_seams.timings.noticeCheck);
}

void AppModel::autoDismiss(const QUuid &id)
{
    // A notice the user closed earlier is simply not found any more.
    startBootWait(m_seams.timings.noticeLife, [this, id] { dismissToast(id); });
}

void AppModel::dismissToast(const QUuid &id)
{
    m_toasts->remove(id);
}

void AppModel::dismissToast(const QString &id)
{
    dismissToast(QUuid::fromString(id));
}

void AppModel::runToastAction(const QString &id)
{
    const Toast *toast = m_toasts->find(QUuid::fromString(id));
    if (!toast || !toast->action)
        return;
    // The action may post or dismiss notices, which would move the record under us.
    const std::function<void()> action = toast->action;
    action();
}

void AppModel::setFreeSpace(qint64 bytes)
{
    if (m_freeSpace == bytes)
        return;
    m_freeSpace = bytes;
    emit freeSpaceChanged();
}

void AppModel::setVolumeTotal(qint64 bytes)
{
    if (m_volumeTotal == bytes)
        return;
    m_volumeTotal = bytes;
    emit volumeTotalChanged();
}

void AppModel::setTrashBytes(qint64 bytes)
{
    if (m_trashBytes == bytes)
        return;
    m_trashBytes = bytes;
    emit trashBytesChanged();
    emit derivedChanged();
}

void AppModel::setTrashCount(int count)
{
    if (m_trashCount == count)
        return;
    m_trashCount = count;
    emit trashCountChanged();
    emit derivedChanged();
}

void AppModel::setTrashUnreadable(bool unreadable)
{
    if (m_trashUnreadable == unreadable)
        return;
    m_trashUnreadable = unreadable;
    emit trashUnreadableChanged();
    emit derivedChanged();
}

void AppModel::setDidJustTrash(bool on)
{
    if (m_didJustTrash == on)
        return;
    m_didJustTrash = on;
    emit didJustTrashChanged();
}

void AppModel::startMonitors()
{
    refreshFreeSpace();
    m_freeSpaceTimer = new QTimer(this);
    m_freeSpaceTimer->setInterval(m_seams.timings.freeSpaceInterval);
    connect(m_freeSpaceTimer, &QTimer::timeout, this, &AppModel::refreshFreeSpace);
    m_freeSpaceTimer->start();
    m_trashRelistTimer = new QTimer(this);
    m_trashRelistTimer->setSingleShot(true);
    connect(m_trashRelistTimer, &QTimer::timeout, this, &AppModel::refreshTrash);
    connect(this, &AppModel::bulkChanged, this, [this] {
        if (!m_runs->busy() && m_trashRelistTimer->isActive())
            refreshTrash();
    });
    // Watched before the first listing, so that an item landing in between is not missed.
    m_trashWatches = new TrashWatches(m_seams.trash, this);
    connect(m_trashWatches, &TrashWatches::changed, this, &AppModel::trashChanged);
    // A Trash that came with a mount is counted, one that went with its mount no longer:
    // no item came, so no notice.
    connect(m_trashWatches, &TrashWatches::trashesChanged, this, &AppModel::refreshTrash);
    refreshTrash();
}

void AppModel::refreshFreeSpace()
{
    const AnalyzeScanner::Capacity capacity = m_seams.volumeCapacity();
    setFreeSpace(capacity.available);
    setVolumeTotal(capacity.total);
}

// Lists the Trash in the pool now, or once the listing under way is back.
void AppModel::refreshTrash()
{
    if (m_trashListing) {
        m_trashRelist = true;
        return;
    }
    m_trashRelistTimer->stop();
    m_trashListing = true;
    m_trashListedAtMs = monotonicMs();
    // The changes seen so far are this listing's; those that come meanwhile, the next one's.
    const bool announce = std::exchange(m_trashChangeSeen, false);
    const bool ours = std::exchange(m_trashChangeOurs, false);
    runInPool(defaultPool(), this, [list = m_seams.listTrash] { return list(); },
        [this, announce, ours](const std::optional<QStringList> &entries) {
            applyTrashListing(entries, announce, ours);
        });
}

void AppModel::applyTrashListing(const std::optional<QStringList> &entries, bool announce, bool ours)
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
    if (announce && !ours && m_trashCount > before) {
        QPointer<AppModel> self(this);
        postToast(BannerKind::info, QStringLiteral("New items in the Trash, empty it to reclaim the space."),
                  QStringLiteral("Empty Trash"), [self] {
                      if (self)
                          self->askEmptyTrash();
                  });
    }
    if (std::exchange(m_trashRelist, false))
        refreshTrash();
}

void AppModel::measureTrash(const QStringList &items, quint64 gen)
{
    const auto entryBytes = m_seams.entryBytes;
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
void AppModel::trashChanged()
{
    m_trashChangeSeen = true;
    m_trashChangeOurs = m_trashChangeOurs || m_didJustTrash || m_ownTrashMoves > 0;
    refreshFreeSpace();
    const qint64 sinceLast = monotonicMs() - m_trashListedAtMs;
    const qint64 interval = m_seams.timings.trashRefreshInterval.count();
    if (m_trashListedAtMs >= 0 && sinceLast < interval) {
        if (!m_trashRelistTimer->isActive())
            m_trashRelistTimer->start(int(interval - sinceLast));
        return;
    }
    refreshTrash();
}

void AppModel::askEmptyTrash()
{
    if (m_trashCount >= 1)
        setSheet(QStringLiteral("emptytrash"));
}

void AppModel::markJustTrashed()
{
    setDidJustTrash(true);
    // Every move waits on its own; the first wait to end closes the quiet period.
    startBootWait(m_seams.timings.trashQuietPeriod, [this] { setDidJustTrash(false); });
}

void AppModel::ownTrashMoveEnded(bool landed)
{
    --m_ownTrashMoves;
    if (landed)
        markJustTrashed();
}

void AppModel::checkInterruptedRun()
{
    tidyMarkerLeftovers();
    // A deletion in place that a kill cut short left the rest of the item in a private
    // folder beside it, hidden from the user, whether or not the marker was written (a
    // full disk refuses it). The user confirmed that deletion, so it is finished here,
    // through the same checks, off the GUI thread; what cannot be stays and is named.
    runInPool(removalPool(), this, [trash = m_seams.trash] {
        return AsideRecords().finishLeftovers(trash->ops());
    }, [this](const AsideRecords::Leftovers &left) {
        for (const QString &line : left.finished)
            Log::interruptedDeletionFinished(line);
        for (const QString &line : left.kept)
            Log::interruptedDeletionKept(line);
        if (left.kept.isEmpty())
            return;
        Toast toast;
        toast.kind = BannerKind::warning;
        toast.text = QStringLiteral("A deletion that was cut short couldn't be finished: %1")
                         .arg(left.kept.join(QStringLiteral("; ")));
        toast.actionTitle = QStringLiteral("Show log");
        QPointer<AppModel> self(this);
        toast.action = [self] {
            if (self)
                self->showLogFolder();
        };
        m_toasts->append(std::move(toast));
    });
    const std::optional<QString> record = readInterruptedRun();
    if (!record)
        return;
    markRunFinished();
    Log::previousRunUnfinished(*record);
    const QStringList fields = record->split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    const QString kind = fields.size() >= 2 ? fields.at(1) : QStringLiteral("removal");
    Toast toast;
    toast.kind = BannerKind::warning;
    toast.text = QStringLiteral("A previous %1 run didn't finish. Some items may have been removed and others not.")
                     .arg(kind);
    toast.actionTitle = QStringLiteral("Show log");
    QPointer<AppModel> self(this);
    toast.action = [self] {
        if (self)
            self->showLogFolder();
    };
    // This one stays until the user closes it.
    m_toasts->append(std::move(toast));
}

// A move killed between an item's .trashinfo and its rename (ours, whichever operation
// made it, or another client's) leaves an entry without an item, which other clients
// list as an item that cannot be put back. Those old enough to belong to no move under
// way go at every start, and again once the youngest one left is that old. While one of
// our runs is under way the tidy waits: a privileged move keeps its reserved entry
// through the password prompt, however long that takes.
void AppModel::tidyPhantomInfo()
{
    if (anyRunActive()) {
        QTimer::singleShot(m_seams.timings.phantomInfoAge, this, &AppModel::tidyPhantomInfo);
        return;
    }
    runInPool(utilityPool(), this, [trash = m_seams.trash, age = m_seams.timings.phantomInfoAge] {
        return trash->removePhantomInfo(age);
    }, [this](const TrashBin::PhantomTidy &tidy) {
        if (tidy.nextDue)
            QTimer::singleShot(*tidy.nextDue, this, &AppModel::tidyPhantomInfo);
    });
}

// What an administrator move cut short left in the Trash folder is root's, so this side
// can neither open it nor put it back; the helper does that on its next run. Until then
// the log says where it waits.
void AppModel::reportAdministratorMoveLeftovers()
{
    utilityPool()->start([trash = m_seams.trash] {
        for (const QString &folder : PrivilegedMover::leftovers(trash->home()))
            Log::administratorMoveLeftover(folder);
    });
}

void AppModel::showLogFolder()
{
    m_seams.desktop->openFolder(logsDir());
}
