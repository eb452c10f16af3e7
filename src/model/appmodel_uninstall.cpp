#include "model/appmodel.h"

#include "core/livedata.h"
#include "model/adminretry.h"
#include "model/displaytext.h"
#include "model/uninstallrun.h"
#include "platform/privilegedmover.h"
#include "platform/trashbin.h"

namespace {
using AppList = QList<UninstallApp>;

AppList loadedApps(const LiveData &live)
{
    return live.apps().isLoaded() ? live.apps().value() : AppList();
}

bool holds(const AppList &apps, const QString &id)
{
    return std::any_of(apps.cbegin(), apps.cend(), [&id](const UninstallApp &app) { return app.id() == id; });
}

QString apps(qsizetype count)
{
    return countedNoun(count, QStringLiteral("app"));
}

void reportUninstall(AppModel &model, const UninstallRun::Outcome &outcome)
{
    const AppList &failed = outcome.failed;
    if (!failed.isEmpty()) {
        // Failed applications come back at the end of the list, which is not re-sorted.
        AppList list = loadedApps(*model.live());
        for (const UninstallApp &app : failed) {
            if (!holds(list, app.id()))
                list.append(app);
        }
        model.live()->setApps(Loadable<AppList>::loaded(list));

        if (outcome.notQuit.size() == failed.size()) {
            model.postToast(BannerKind::warning,
                            QStringLiteral("Couldn't quit ") + apps(failed.size())
                                + QStringLiteral(" to uninstall it. Quit it manually and try again."));
        } else {
            AppList retry;
            for (const UninstallApp &app : failed) {
                if (!holds(outcome.notQuit, app.id()))
                    retry.append(app);
            }
            model.postToast(BannerKind::warning,
                            QStringLiteral("Couldn't uninstall ") + apps(failed.size())
                                + QStringLiteral(". It may need an administrator password."),
                            QStringLiteral("Authenticate…"), [&model, retry] { model.retryUninstallAsAdmin(retry); });
        }
    }
    const qsizetype removed = outcome.given - failed.size();
    if (removed >= 1)
        model.postToast(BannerKind::success, QStringLiteral("Uninstalled ") + apps(removed));
}

void reportAdminRetry(AppModel &model, const AppList &given, const AppList &stillFailed)
{
    AppList list;
    for (const UninstallApp &app : loadedApps(*model.live())) {
        if (!holds(given, app.id()))
            list.append(app);
    }
    for (const UninstallApp &app : stillFailed) {
        if (!holds(list, app.id()))
            list.append(app);
    }
    model.live()->setApps(Loadable<AppList>::loaded(list));

    const qsizetype removed = given.size() - stillFailed.size();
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
    steps.whitelist = [this] { return m_whitelist; };
    steps.keepInTrash = [this] { return m_keepInTrash; };
    steps.markJustTrashed = [this] { markJustTrashed(); };
    const TrashBin trash({},
                         m_seams.fileOps ? m_seams.fileOps : std::make_shared<const FileOps>());
    steps.removeAppFiles = [trash](const QStringList &paths, bool purge) {
        return UninstallRun::removeAppFiles(paths, purge, trash);
    };
    auto *run = new UninstallRun(apps, loadedApps(*m_live), std::move(steps), this);
    connect(run, &UninstallRun::finished, this, [this, run](const UninstallRun::Outcome &outcome) {
        run->deleteLater();
        reportUninstall(*this, outcome);
    });
    run->start();
}

void AppModel::retryUninstallAsAdmin(const QList<UninstallApp> &apps)
{
    AdminRetry::Steps steps;
    steps.whitelist = [this] { return m_whitelist; };
    steps.privilegedMove = m_seams.privilegedMove;
    if (!steps.privilegedMove) {
        steps.privilegedMove = [mover = PrivilegedMover()](const QString &source) {
            return mover.moveToTrash(source);
        };
    }
    auto *retry = new AdminRetry(apps, loadedApps(*m_live), std::move(steps), this);
    connect(retry, &AdminRetry::finished, this,
            [this, retry](const QList<UninstallApp> &given, const QList<UninstallApp> &stillFailed) {
                retry->deleteLater();
                reportAdminRetry(*this, given, stillFailed);
            });
    retry->start();
}

