#include "appmodel.h"

#include "core/log.h"
#include "core/runmarker.h"
#include "platform/asiderecords.h"
#include "platform/boottimer.h"
#include "platform/desktopservices.h"
#include "platform/pathtext.h"
#include "platform/paths.h"
#include "platform/pools.h"
#include "platform/poolwork.h"
#include "platform/privilegedmover.h"
#include "platform/trashes.h"

#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <utility>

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

void AppModel::createStatus()
{
    m_status = new SpaceStatus(m_seams, this);
    connect(m_status, &SpaceStatus::freeSpaceChanged, this, &AppModel::freeSpaceChanged);
    connect(m_status, &SpaceStatus::volumeTotalChanged, this, &AppModel::volumeTotalChanged);
    connect(m_status, &SpaceStatus::trashBytesChanged, this, &AppModel::trashBytesChanged);
    connect(m_status, &SpaceStatus::trashCountChanged, this, &AppModel::trashCountChanged);
    connect(m_status, &SpaceStatus::trashUnreadableChanged, this, &AppModel::trashUnreadableChanged);
    connect(m_status, &SpaceStatus::didJustTrashChanged, this, &AppModel::didJustTrashChanged);
    // The reclaimable total and the summary rows count the Trash.
    for (auto signal : {&SpaceStatus::trashBytesChanged, &SpaceStatus::trashCountChanged,
                        &SpaceStatus::trashUnreadableChanged})
        connect(m_status, signal, this, &AppModel::derivedChanged);
    connect(m_status, &SpaceStatus::newItemsArrived, this, [this] {
        QPointer<AppModel> self(this);
        postToast(BannerKind::info, QStringLiteral("New items in the Trash, empty it to reclaim the space."),
                  QStringLiteral("Empty Trash"), [self] {
                      if (self)
                          self->askEmptyTrash();
                  });
    });
    connect(this, &AppModel::bulkChanged, m_status, [this] {
        if (!m_runs->busy())
            m_status->listHeldChanges();
    });
}

void AppModel::startMonitors()
{
    m_status->startMonitors();
}

void AppModel::askEmptyTrash()
{
    if (trashCount() >= 1)
        setSheet(QStringLiteral("emptytrash"));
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
        if (!left.kept.isEmpty())
            postLogWarning(QStringLiteral("A deletion that was cut short couldn't be finished: %1")
                               .arg(left.kept.join(QStringLiteral("; "))));
    });
    // Taken whether or not the marker is there: the list is the run's own either way,
    // and each record on it is tidied only while it is still the file that was written.
    m_interruptedRecords = takeInterruptedRecords();
    const std::optional<QString> record = readInterruptedRun();
    if (!record)
        return;
    markRunFinished();
    Log::previousRunUnfinished(*record);
    const QStringList fields = record->split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    const QString kind = fields.size() >= 2 ? fields.at(1) : QStringLiteral("removal");
    postLogWarning(
        QStringLiteral("A previous %1 run didn't finish. Some items may have been removed and others not.").arg(kind));
}

void AppModel::postLogWarning(const QString &text)
{
    Toast toast;
    toast.kind = BannerKind::warning;
    toast.text = text;
    toast.actionTitle = QStringLiteral("Show log");
    QPointer<AppModel> self(this);
    toast.action = [self] {
        if (self)
            self->showLogFolder();
    };
    m_toasts->append(std::move(toast));
}

// A move killed between an item's .trashinfo and its rename (ours, whichever operation
// made it, or another client's) leaves an entry without an item, which other clients
// list as an item that cannot be put back. Those old enough to belong to no move under
// way go at every start, and again once the youngest one left is that old; those our own
// interrupted run wrote go at once, in every Trash it wrote to. While one of our runs is
// under way the tidy waits: a privileged move keeps its reserved entry through the
// password prompt, however long that takes.
void AppModel::tidyPhantomInfo()
{
    if (anyRunActive()) {
        QTimer::singleShot(m_seams.timings.phantomInfoAge, this, &AppModel::tidyPhantomInfo);
        return;
    }
    runInPool(utilityPool(), this, [trash = m_seams.trash, age = m_seams.timings.phantomInfoAge,
                                    own = std::exchange(m_interruptedRecords, {})] {
        return trash->removePhantomInfo(age, own);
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
            Log::administratorMoveLeftover(pathBytesOf(folder));
    });
}

void AppModel::showLogFolder()
{
    m_seams.desktop->openFolder(pathBytesOf(logsDir()));
}
