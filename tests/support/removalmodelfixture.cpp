/*
 * Sets up and drives an AppModel for removal tests. resetFixture() gives each test a new home,
 * sentinel tree, rig, fault injector and empty log, and makeModel() builds the model on the rig
 * and m_ops, so resetFixture() must run first. The static helpers start scans, removals and
 * uninstalls as the screens do and wait for them by spinning the event loop with QTest::qWaitFor.
 */
#include "removalmodelfixture.h"

#include "core/livedata.h"
#include "core/prefs.h"
#include "platform/trashes.h"
#include "support/loglines.h"
#include "support/tmpfsmount.h"

#include <QTest>

#include <memory>

namespace tovik::test {

void RemovalModelFixture::resetFixture()
{
    resetHome();
    m_rig = std::make_unique<ModelRig>();
    // Storing the access introduction as already seen lets the model start past it.
    m_rig->store.values.insert(Prefs::seenAccessIntroKey, true);
    // A new FaultyFileOps for each test, so failures armed in one test do not carry into the next.
    m_ops = std::make_shared<FaultyFileOps>();
    m_log.clear();
}

std::unique_ptr<AppModel> RemovalModelFixture::makeModel()
{
    AppModelSeams seams = m_rig->seams();
    // Swaps the rig's Trash for one whose file operations go through m_ops; tuneSeams runs
    // afterwards, so a subclass can still replace this too.
    seams.trash = std::make_shared<Trashes>(TrashBin({}, m_ops), mountsInHome());
    tuneSeams(seams);
    return std::make_unique<AppModel>(Prefs(m_rig->store), std::move(seams));
}

bool RemovalModelFixture::scanAsTheScreenDoes(AppModel &model, const QString &list, const QString &analyzeRoot)
{
    // Held by shared pointer, so the callback still has its own flag to set even if it runs after
    // this function has returned.
    auto scanned = std::make_shared<bool>(false);
    if (list == QLatin1String("clean"))
        model.rescanClean(true, [scanned] { *scanned = true; });
    else if (list == QLatin1String("purge"))
        model.rescanPurge(true, [scanned] { *scanned = true; });
    else if (list.startsWith(QLatin1String("installer")))
        model.scanInstallers();
    else if (list == QLatin1String("analyze"))
        model.live()->analyze(analyzeRoot);
    else
        return true;
    // Installers count as loaded only once the list is also non-empty; clean and purge count once
    // their callback has run; any other list returned true above with nothing to wait for.
    if (list.startsWith(QLatin1String("installer")))
        return QTest::qWaitFor([&] { return model.installerState().isLoaded() && !model.installerList().isEmpty(); });
    if (list == QLatin1String("analyze"))
        return QTest::qWaitFor([&] { return model.live()->analyzeResult().isLoaded(); });
    return QTest::qWaitFor([&] { return *scanned; });
}

BulkResult RemovalModelFixture::runToTheEnd(AppModel &model, const QString &kind, const QList<RemovalItem> &items)
{
    std::optional<BulkResult> result;
    // The callback keeps the result and also passes it to reportBulkResult, as the launcher does,
    // so the summary notices appear.
    const bool started = model.runBulk(kind, QStringLiteral("Removing"), items, 0, [&result, &model](const BulkResult &r) {
        result = r;
        model.reportBulkResult(r);
    });
    // A default-constructed BulkResult stands both for a removal that did not start and for one
    // that did not end within 30 seconds.
    if (!started || !QTest::qWaitFor([&] { return result.has_value(); }, 30000))
        return {};
    return *result;
}

QStringList RemovalModelFixture::texts(const AppModel &model)
{
    QStringList all;
    for (const Toast &toast : model.toasts())
        all.append(toast.text);
    return all;
}

bool RemovalModelFixture::logged(const QString &line) const
{
    return tovik::test::logged(m_log, line);
}

std::function<void(AppModel &)> RemovalModelFixture::uninstallAs(const QString &list, const UninstallApp &app)
{
    // Only the exact list name "admin retry" takes the administrator path; every other name
    // uninstalls plainly. The app is captured by value, so the returned function does not depend
    // on the argument's lifetime.
    if (list == QLatin1String("admin retry"))
        return [app](AppModel &model) { model.retryUninstallAsAdmin({app}); };
    return [app](AppModel &model) { model.uninstall({app}); };
}

} // namespace tovik::test
