/*
 * Moves the checked applications out of the live list at once, hands them to an uninstall run, and
 * turns the run's outcome into toasts while putting back those it did not remove. A failure that
 * is not a refusal to quit gets an "Authenticate…" action, which starts an administrator retry;
 * that retry's outcome rebuilds the list again. Both runs start through m_runs, read the
 * exclusions, and report their own Trash moves to the status object. The helpers read the app list
 * only when it is loaded and treat an unloaded list as empty.
 */
#include "model/appmodel.h"

#include "core/livedata.h"
#include "core/log.h"
#include "model/adminretry.h"
#include "model/displaytext.h"
#include "model/uninstallrun.h"
#include "platform/privilegedmover.h"
#include "platform/trashes.h"

namespace {
using AppList = QList<UninstallApp>;

AppList loadedApps(const LiveData &live)
{
    return live.apps().isLoaded() ? live.apps().value() : AppList();
}

// Matches by id only, so a different copy of the same app still counts as present.
bool holds(const AppList &apps, const QString &id)
{
    return std::any_of(apps.cbegin(), apps.cend(), [&id](const UninstallApp &app) { return app.id() == id; });
}

QString apps(qsizetype count)
{
    return countedNoun(count, QStringLiteral("app"));
}

// Applications still on disk come back at the end of the list, which is not re-sorted.
void putBack(LiveData &live, const AppList &apps)
{
    // Returning early also keeps an unloaded list unloaded, since the write below always stores a
    // loaded one.
    if (apps.isEmpty())
        return;
    AppList list = loadedApps(live);
    for (const UninstallApp &app : apps) {
        // An app already in the list under the same id is not added a second time.
        if (!holds(list, app.id()))
            list.append(app);
    }
    live.setApps(Loadable<AppList>::loaded(list));
}

void reportChanged(AppModel &model, const QStringList &changed)
{
    for (const QString &text : changed)
        model.postToast(BannerKind::warning, text);
}

void reportUninstall(AppModel &model, const UninstallRun::Outcome &outcome)
{
    // Each changed-item text becomes its own warning toast, ahead of the count toasts.
    reportChanged(model, outcome.changed);
    const AppList &failed = outcome.failed;
    // Those a stop came before were not tried: they come back without a word.
    putBack(*model.live(), failed + outcome.leftAlone);
    if (!failed.isEmpty()) {
        // When notQuit is as long as failed, every failure is taken as a refusal to quit, and no
        // administrator retry is offered.
        if (outcome.notQuit.size() == failed.size()) {
            model.postToast(BannerKind::warning,
                            QStringLiteral("Couldn't quit ") + apps(failed.size())
                                + QStringLiteral(" to uninstall it. Quit it manually and try again."));
        } else {
            // Apps that would not quit stay out of the retry. The toast still counts all failures:
            // with 3 failed and 1 not quit, it says 3 while the retry covers 2.
            AppList retry;
            for (const UninstallApp &app : failed) {
                if (!holds(outcome.notQuit, app.id()))
                    retry.append(app);
            }
            // The action captures the model by reference and the retry list by value, so it must
            // not run after the model is gone.
            model.postToast(BannerKind::warning,
                            QStringLiteral("Couldn't uninstall ") + apps(failed.size())
                                + QStringLiteral(". It may need an administrator password."),
                            QStringLiteral("Authenticate…"), [&model, retry] { model.retryUninstallAsAdmin(retry); });
        }
    }
    // With 5 given, 2 failed and 1 left alone, removed is 2; the success toast needs at least one.
    const qsizetype removed = outcome.given - failed.size() - outcome.leftAlone.size();
    if (removed >= 1)
        model.postToast(BannerKind::success, QStringLiteral("Uninstalled ") + apps(removed));
}

void reportAdminRetry(AppModel &model, const AdminRetry::Outcome &outcome)
{
    const AppList &given = outcome.given;
    const AppList &stillFailed = outcome.stillFailed;
    const AppList &leftAlone = outcome.leftAlone;
    reportChanged(model, outcome.changed);
    AppList list;
    // The retried apps were put back after the first run. They are dropped here and re-added at
    // the end only if they still failed or were left alone.
    for (const UninstallApp &app : loadedApps(*model.live())) {
        if (!holds(given, app.id()))
            list.append(app);
    }
    for (const UninstallApp &app : stillFailed + leftAlone) {
        if (!holds(list, app.id()))
            list.append(app);
    }
    model.live()->setApps(Loadable<AppList>::loaded(list));

    // With 3 given, 1 still failed and none left alone, 2 count as uninstalled.
    const qsizetype removed = given.size() - stillFailed.size() - leftAlone.size();
    if (removed >= 1)
        model.postToast(BannerKind::success, QStringLiteral("Uninstalled ") + apps(removed));
    if (!stillFailed.isEmpty()) {
        model.postToast(BannerKind::warning,
                        QStringLiteral("Still couldn't uninstall ") + apps(stillFailed.size())
                            + QStringLiteral(". The authentication may have been canceled."));
    }
}

} // namespace

QList<UninstallApp> AppModel::selectedApps() const
{
    AppList selected;
    // Follows the list's order, not the order of checking; empty while the list is unloaded.
    for (const UninstallApp &app : loadedApps(*m_live)) {
        if (m_live->checkedApps().contains(app.id()))
            selected.append(app);
    }
    return selected;
}

QVariantList AppModel::selectedAppsVariant() const
{
    return gadgetList(selectedApps());
}

void AppModel::startUninstall()
{
    // Nothing happens while the list is unloaded or nothing is checked.
    if (!m_live->apps().isLoaded())
        return;
    const QSet<QString> checked = m_live->checkedApps();
    AppList selected;
    AppList rest;
    for (const UninstallApp &app : m_live->apps().value())
        (checked.contains(app.id()) ? selected : rest).append(app);
    if (selected.isEmpty())
        return;

    // The chosen applications leave the list at once; only failed ones come back.
    m_live->setApps(Loadable<AppList>::loaded(rest));
    m_live->setCheckedApps({});
    const std::optional<QString> shown = m_live->selectedAppID();
    // If the app shown in detail is leaving, the detail moves to the first remaining app and loads
    // its leftovers. With none left, the selection clears and the residue goes idle.
    if (shown && !holds(rest, *shown)) {
        if (rest.isEmpty()) {
            m_live->setSelectedAppID(std::nullopt);
            m_live->setResidue(Loadable<QList<ResidueRow>>::idle());
        } else {
            m_live->setSelectedAppID(rest.first().id());
            m_live->loadResidue(rest.first());
        }
    }
    uninstall(selected);
}

void AppModel::uninstall(const QList<UninstallApp> &apps)
{
    UninstallRun::Steps steps;
    steps.timings = m_seams.timings;
    // Lambdas read the exclusions and the Trash switch when the run calls them, not when the run
    // is built.
    steps.whitelist = [this] { return whitelist(); };
    steps.keepInTrash = [this] { return keepInTrash(); };
    steps.ownMoveStarted = [this] { m_status->ownTrashMoveStarted(); };
    steps.ownMoveEnded = [this](bool landed) { m_status->ownTrashMoveEnded(landed); };
    // A new Trash is built for each run, with a default FileOps when no seam supplies one.
    steps.trash = std::make_shared<const Trashes>(
        TrashBin(QByteArray(), m_seams.fileOps ? m_seams.fileOps : std::make_shared<const FileOps>()));
    if (m_seams.residueRows)
        steps.residueRows = m_seams.residueRows;
    // The second list is what is still listed; after startUninstall it no longer holds the chosen
    // apps.
    auto *run = new UninstallRun(apps, loadedApps(*m_live), std::move(steps));
    connect(run, &UninstallRun::finished, this,
            [this](const UninstallRun::Outcome &outcome) { reportUninstall(*this, outcome); });
    m_runs->start(run);
}

void AppModel::retryUninstallAsAdmin(const QList<UninstallApp> &apps)
{
    AdminRetry::Steps steps;
    steps.whitelist = [this] { return whitelist(); };
    steps.privilegedMove = m_seams.privilegedMove;
    if (!steps.privilegedMove) {
        // The default mover lives inside the lambda. On failure it logs the reported problem and
        // returns false.
        steps.privilegedMove = [mover = PrivilegedMover()](const QByteArray &source, const ScanId &scanned) {
            QString problem;
            if (mover.moveToTrash(source, scanned, &problem))
                return true;
            Log::failed(source, problem);
            return false;
        };
    }
    if (m_seams.residueRows)
        steps.residueRows = m_seams.residueRows;
    // Its moves are ours as much as the run's: taken for someone else's, they raised the
    // new-items notice, whose button offered to delete for good the app just uninstalled.
    steps.ownMoveStarted = [this] { m_status->ownTrashMoveStarted(); };
    steps.ownMoveEnded = [this](bool landed) { m_status->ownTrashMoveEnded(landed); };
    // Given the apps to retry and the current list, like the first run.
    auto *retry = new AdminRetry(apps, loadedApps(*m_live), std::move(steps));
    connect(retry, &AdminRetry::finished, this,
            [this](const AdminRetry::Outcome &outcome) { reportAdminRetry(*this, outcome); });
    m_runs->start(retry);
}
