#include "core/livedata.h"
#include "model/appmodel.h"
#include "platform/privilegedmover.h"

#include "support/faultyfileops.h"
#include "support/modelfakes.h"
#include "support/sentinelhome.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>

using namespace tovik::test;

namespace {
struct Notice
{
    BannerKind kind;
    QString text;
    std::optional<QString> actionTitle;
    bool operator==(const Notice &) const = default;
};

// The uninstall's own notices; the Trash watch's info notice may come and go beside them.
QList<Notice> noticesOf(const AppModel &model)
{
    QList<Notice> notices;
    for (const Toast &toast : model.toasts()) {
        if (toast.kind != BannerKind::info)
            notices.append({toast.kind, toast.text, toast.actionTitle});
    }
    return notices;
}

QString authenticateNotice(const AppModel &model)
{
    for (const Toast &toast : model.toasts()) {
        if (toast.actionTitle == QStringLiteral("Authenticate…"))
            return toast.id.toString();
    }
    return {};
}

QStringList idsOf(const QList<UninstallApp> &apps)
{
    QStringList ids;
    for (const UninstallApp &app : apps)
        ids.append(app.id());
    return ids;
}
} // namespace

namespace QTest {
template<>
char *toString(const Notice &notice)
{
    return QTest::toString(QStringLiteral("%1: %2 [%3]")
                               .arg(bannerKindName(notice.kind), notice.text, notice.actionTitle.value_or("-")));
}
} // namespace QTest

class TestAppModelUninstall : public QObject, private SentinelHome
{
    Q_OBJECT

    std::unique_ptr<ModelRig> m_rig;
    std::shared_ptr<FaultyFileOps> m_ops;
    QList<UninstallApp> m_apps;


    UninstallApp makeApp(const QString &name)
    {
        UninstallApp app;
        app.name = name;
        app.bundleID = QStringLiteral("com.example.") + name.toLower();
        app.path = home(QStringLiteral("Applications/") + name + QStringLiteral(".app"));
        app.size = QStringLiteral("1 MB");
        writeFile(app.path + QStringLiteral("/Contents/Info.plist"), QByteArray(4000, 'x'));
        return app;
    }

    std::unique_ptr<AppModel> makeModel(std::function<bool(const QString &)> privilegedMove = {})
    {
        AppModelSeams seams = m_rig->seams();
        seams.timings.noticeLife = std::chrono::minutes(5); // the test reads them
        seams.timings.appQuitPoll = std::chrono::milliseconds(20);
        seams.fileOps = m_ops;
        seams.privilegedMove = std::move(privilegedMove);
        auto model = std::make_unique<AppModel>(Prefs(m_rig->store), seams);
        model->live()->setApps(Loadable<QList<UninstallApp>>::loaded(m_apps));
        return model;
    }

    void check(AppModel &model, const QList<UninstallApp> &apps)
    {
        const QStringList ids = idsOf(apps);
        model.live()->setCheckedApps(QSet<QString>(ids.cbegin(), ids.cend()));
    }

private slots:
    void init()
    {
        resetHome();
        m_rig = std::make_unique<ModelRig>();
        m_ops = std::make_shared<FaultyFileOps>();
        m_apps = {makeApp("Alpha"), makeApp("Beta"), makeApp("Gamma")};
        makeLink(m_sentinel->path(), home("Applications/Alpha.app/Contents/elsewhere"));
    }

    void cleanup() { QVERIFY(m_sentinel->intact()); }

    void nothingToUninstall()
    {
        auto model = makeModel();
        model->live()->setCheckedApps({QStringLiteral("com.example.gonenowhere")});
        model->startUninstall();
        QCOMPARE(idsOf(model->live()->apps().value()), idsOf(m_apps));
        QVERIFY(model->selectedApps().isEmpty());

        model->live()->setApps(Loadable<QList<UninstallApp>>::idle());
        check(*model, {m_apps.at(0)});
        model->startUninstall();
        QVERIFY(model->live()->apps().isIdle());
        QVERIFY(QFileInfo::exists(m_apps.at(0).path));
        QVERIFY(noticesOf(*model).isEmpty());
    }

    void checkedAppsLeaveAtOnceAndAreUninstalled()
    {
        auto model = makeModel();
        check(*model, {m_apps.at(2), m_apps.at(0)});
        model->live()->setSelectedAppID(m_apps.at(0).id());
        QCOMPARE(idsOf(model->selectedApps()), idsOf({m_apps.at(0), m_apps.at(2)})); // list order

        model->startUninstall();
        QCOMPARE(idsOf(model->live()->apps().value()), QStringList{m_apps.at(1).id()});
        QVERIFY(model->live()->checkedApps().isEmpty());
        QCOMPARE(model->live()->selectedAppID(), std::optional<QString>(m_apps.at(1).id()));

        QTRY_COMPARE_WITH_TIMEOUT(noticesOf(*model), (QList<Notice>{{BannerKind::success, "Uninstalled 2 apps", {}}}),
                                  30'000);
        QVERIFY(!QFileInfo::exists(m_apps.at(0).path));
        QVERIFY(!QFileInfo::exists(m_apps.at(2).path));
        QVERIFY(QFileInfo::exists(m_apps.at(1).path));
        QCOMPARE(idsOf(model->live()->apps().value()), QStringList{m_apps.at(1).id()});
    }

    void lastShownAppGoneClearsTheDetailPane()
    {
        m_apps = {m_apps.at(0)};
        auto model = makeModel();
        check(*model, m_apps);
        model->live()->setSelectedAppID(m_apps.at(0).id());
        model->startUninstall();
        QCOMPARE(model->live()->selectedAppID(), std::nullopt);
        QVERIFY(model->live()->residue().isIdle());
        QTRY_COMPARE_WITH_TIMEOUT(noticesOf(*model).size(), 1, 30'000);
    }

    // An excluded bundle stays, is offered for the administrator retry, and the retry
    // sets it aside again.
    void excludedBundleIsOfferedForRetry()
    {
        QStringList prompted;
        auto model = makeModel([&prompted](const QString &source) {
            prompted.append(source);
            return false;
        });
        model->setWhitelist({QStringLiteral("~/Applications/Beta.app")});
        check(*model, {m_apps.at(1)});
        model->startUninstall();

        const QList<Notice> offered{
            {BannerKind::warning, "Couldn't uninstall 1 app. It may need an administrator password.", "Authenticate…"}};
        QTRY_COMPARE_WITH_TIMEOUT(noticesOf(*model), offered, 30'000);
        // It came back, at the end of the list.
        QCOMPARE(idsOf(model->live()->apps().value()), idsOf({m_apps.at(0), m_apps.at(2), m_apps.at(1)}));

        model->runToastAction(authenticateNotice(*model));
        QTRY_COMPARE_WITH_TIMEOUT(noticesOf(*model).size(), 2, 30'000);
        QCOMPARE(noticesOf(*model).last(),
                 (Notice{BannerKind::warning, "Still couldn't uninstall 1 app. The authentication may have been canceled.",
                         {}}));
        QVERIFY(prompted.isEmpty());
        QVERIFY(QFileInfo::exists(m_apps.at(1).path));
        QCOMPARE(idsOf(model->live()->apps().value()), idsOf({m_apps.at(0), m_apps.at(2), m_apps.at(1)}));
    }

    void threeFailuresAreAllRetried()
    {
        for (const char *name : {"Alpha.app", "Beta.app", "Gamma.app"})
            m_ops->failOn(FaultyFileOps::Call::Rename, name, EACCES);
        qputenv("FAKE_PKEXEC_LOG", QFile::encodeName(home("runner.log")));
        qunsetenv("FAKE_PKEXEC_MODE");
        const PrivilegedMover mover(TrashBin(), supportDir() + QStringLiteral("/fake-pkexec"));
        auto model = makeModel([mover](const QString &source) { return mover.moveToTrash(source); });
        check(*model, m_apps);
        model->startUninstall();
        QVERIFY(model->live()->apps().value().isEmpty());

        QTRY_COMPARE_WITH_TIMEOUT(
            noticesOf(*model),
            (QList<Notice>{{BannerKind::warning, "Couldn't uninstall 3 apps. It may need an administrator password.",
                            "Authenticate…"}}),
            30'000);
        QCOMPARE(idsOf(model->live()->apps().value()), idsOf(m_apps));

        model->runToastAction(authenticateNotice(*model));
        QTRY_COMPARE_WITH_TIMEOUT(noticesOf(*model).size(), 2, 30'000);
        QCOMPARE(noticesOf(*model).last(), (Notice{BannerKind::success, "Uninstalled 3 apps", {}}));
        QVERIFY(model->live()->apps().value().isEmpty());
        for (const UninstallApp &app : m_apps)
            QVERIFY(!QFileInfo::exists(app.path));
    }

    // One application keeps running and keeps its bundle, the other goes: the quit
    // notice comes first, then the success.
    void appThatWillNotQuit()
    {
        const UninstallApp &alpha = m_apps.at(0);
        const QString exe = alpha.path + QStringLiteral("/Contents/MacOS/alpha");
        QDir().mkpath(QFileInfo(exe).path());
        QFile::copy(QStringLiteral("/usr/bin/sleep"), exe);
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcess stubborn;
        stubborn.setProgram(exe);
        stubborn.setArguments({QStringLiteral("60")});
        stubborn.setChildProcessModifier([] { ::signal(SIGTERM, SIG_IGN); });
        stubborn.start();
        QVERIFY(stubborn.waitForStarted());
        m_ops->failOn(FaultyFileOps::Call::Rename, "Alpha.app", EBUSY);

        auto model = makeModel();
        check(*model, {m_apps.at(0), m_apps.at(1)});
        model->startUninstall();
        QTRY_COMPARE_WITH_TIMEOUT(
            noticesOf(*model),
            (QList<Notice>{
                {BannerKind::warning, "Couldn't quit 1 app to uninstall it. Quit it manually and try again.", {}},
                {BannerKind::success, "Uninstalled 1 app", {}}}),
            30'000);
        QCOMPARE(idsOf(model->live()->apps().value()), idsOf({m_apps.at(2), m_apps.at(0)}));
        stubborn.kill();
        stubborn.waitForFinished();
    }
};

TOVIK_TEST_MAIN(TestAppModelUninstall)
#include "tst_appmodeluninstall.moc"
