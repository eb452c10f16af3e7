/*
 * Tests how AppModel loads, clamps and saves settings through Prefs over a fake store. It also
 * covers validating and editing whitelist exclusions, following the system appearance, running the
 * access probe and its introduction, and revealing paths in the file manager. Each test gets a
 * fresh home and a new ModelRig. Anything placed in rig->store, rig->appearance or rig->blocked
 * before makeModel shapes the model's start-up. rig->store.writes records the keys written, which
 * lets tests check that loading writes nothing and that each change rewrites all six settings.
 */
#include "model/appmodel.h"

#include "support/modelfakes.h"
#include "support/sentinel.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace tovik::test;

namespace {
// The six keys in the order one save writes them. Tests compare this list directly with the
// store's write log.
const QStringList sixKeys{Prefs::themeModeKey, Prefs::pollIntervalKey, Prefs::diskThresholdKey,
                          Prefs::requireTouchIDKey, Prefs::keepInTrashKey, Prefs::whitelistKey};
}

class TestAppModelState : public QObject
{
    Q_OBJECT

    std::unique_ptr<ModelRig> rig;
    // The fresh home's absolute path, used to build expected paths and to check how home paths are
    // shortened to ~.
    QString home;

    // Each model reads the store when it is constructed, so stored values must be set before this
    // call.
    std::unique_ptr<AppModel> makeModel()
    {
        return std::make_unique<AppModel>(Prefs(rig->store), rig->seams());
    }

private slots:
    void init()
    {
        home = freshHome();
        rig = std::make_unique<ModelRig>();
    }

    void startUpLoadsDefaultsAndWritesNothing()
    {
        // Set before construction so that, with the theme on system, the model starts light.
        rig->appearance.dark = false;
        auto model = makeModel();
        QCOMPARE(model->screen(), QStringLiteral("home"));
        QCOMPARE(model->themeMode(), AppModel::ThemeMode::system);
        QCOMPARE(model->systemIsDark(), false);
        QCOMPARE(model->colorSchemeText(), QStringLiteral("light"));
        // The default poll interval is 1 and the default disk threshold is 80.
        QCOMPARE(model->poll(), 1);
        QCOMPARE(model->threshold(), 80);
        QVERIFY(model->touchid());
        QVERIFY(model->keepInTrash());
        QVERIFY(model->whitelist().isEmpty());
        QVERIFY(model->prefsLoaded());
        QVERIFY(!model->sheet());
        QVERIFY(!model->liveCats());
        // Loading defaults writes nothing back to the store.
        QCOMPARE(rig->store.writes, QStringList());

        // One later change writes all six settings at once.
        model->setThreshold(50);
        // Changing one value saves every setting, in sixKeys order.
        QCOMPARE(rig->store.writes, sixKeys);
        QCOMPARE(rig->store.values.value(Prefs::diskThresholdKey).toInt(), 50);
    }

    void storedSettingsLoadClamped_data()
    {
        QTest::addColumn<QVariant>("storedPoll");
        QTest::addColumn<QVariant>("storedThreshold");
        QTest::addColumn<QVariant>("storedTheme");
        QTest::addColumn<int>("poll");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<QString>("theme");
        QTest::addRow("in range") << QVariant(7) << QVariant(40) << QVariant("dark") << 7 << 40 << "dark";
        // Zero is raised to 1 for both the poll interval and the threshold.
        QTest::addRow("too low") << QVariant(0) << QVariant(0) << QVariant("light") << 1 << 1 << "light";
        // The poll interval is capped at 60 and the threshold at 100.
        QTest::addRow("too high") << QVariant(120) << QVariant(150) << QVariant("system") << 60 << 100 << "system";
        // An unknown stored theme falls back to system.
        QTest::addRow("unknown theme") << QVariant(3) << QVariant(80) << QVariant("sepia") << 3 << 80 << "system";
    }

    void storedSettingsLoadClamped()
    {
        QFETCH(QVariant, storedPoll);
        QFETCH(QVariant, storedThreshold);
        QFETCH(QVariant, storedTheme);
        rig->store.values.insert(Prefs::pollIntervalKey, storedPoll);
        rig->store.values.insert(Prefs::diskThresholdKey, storedThreshold);
        rig->store.values.insert(Prefs::themeModeKey, storedTheme);
        rig->store.values.insert(Prefs::keepInTrashKey, false);
        // The empty entry is dropped on load, as the later check shows.
        rig->store.values.insert(Prefs::whitelistKey, QStringList{"~/Projects", "", "/tmp/x"});
        auto model = makeModel();
        QTEST(model->poll(), "poll");
        QTEST(model->threshold(), "threshold");
        QTEST(model->themeModeText(), "theme");
        QVERIFY(!model->keepInTrash());
        QCOMPARE(model->whitelist(), (QStringList{"~/Projects", "/tmp/x"}));
        // Values clamped on load are not written back.
        QCOMPARE(rig->store.writes, QStringList());
    }

    void equalAssignmentSavesWithoutNotifying()
    {
        auto model = makeModel();
        QSignalSpy themeSpy(model.get(), &AppModel::themeModeChanged);
        QSignalSpy pollSpy(model.get(), &AppModel::pollChanged);
        QSignalSpy thresholdSpy(model.get(), &AppModel::thresholdChanged);
        QSignalSpy touchSpy(model.get(), &AppModel::touchidChanged);
        QSignalSpy keepSpy(model.get(), &AppModel::keepInTrashChanged);
        QSignalSpy listSpy(model.get(), &AppModel::whitelistChanged);
        // Each setter here gets the value the model already holds. No change signal fires, but
        // each call still saves all six keys: 6 × 6 writes.
        model->setThemeMode(AppModel::ThemeMode::system);
        model->setPoll(1);
        model->setThreshold(80);
        model->setTouchid(true);
        model->setKeepInTrash(true);
        model->setWhitelist({});
        for (QSignalSpy *spy : {&themeSpy, &pollSpy, &thresholdSpy, &touchSpy, &keepSpy, &listSpy})
            QCOMPARE(spy->count(), 0);
        QCOMPARE(rig->store.writes.size(), 6 * sixKeys.size());

        model->setPoll(10);
        QCOMPARE(pollSpy.count(), 1);
        // The label uses the plural for 10 and the singular for 1.
        QCOMPARE(model->pollLabel(), QStringLiteral("10 seconds"));
        // Stored clamped, kept as given.
        model->setPoll(99);
        // The model keeps 99 as given, while the store holds it clamped to 60.
        QCOMPARE(model->poll(), 99);
        QCOMPARE(rig->store.values.value(Prefs::pollIntervalKey).toInt(), 60);
        model->setPoll(1);
        QCOMPARE(model->pollLabel(), QStringLiteral("1 second"));
    }

    void exclusionProblem_data()
    {
        QTest::addColumn<QString>("draft");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("problem");
        const QString everything = QStringLiteral("That would exclude everything, switching Tovik off.");
        // The draft is judged after trimming, so spaces alone count as empty.
        QTest::addRow("blanks") << "   " << QStringList() << "Enter a path.";
        QTest::addRow("relative") << "Projects/x" << QStringList() << "Enter a full path, starting with / or ~.";
        // Only ~ alone or ~/ is accepted as home, so ~bob is rejected as not a full path.
        QTest::addRow("other user's home") << "~bob/x" << QStringList() << "Enter a full path, starting with / or ~.";
        QTest::addRow("home") << "~" << QStringList() << everything;
        QTest::addRow("home with slash") << "~/" << QStringList() << everything;
        QTest::addRow("root") << "/" << QStringList() << everything;
        // The dots are resolved first, and /tmp/.. names the root.
        QTest::addRow("root through dots") << "/tmp/.." << QStringList() << everything;
        QTest::addRow("inside an entry") << "~/Projects/app" << QStringList{"~/Projects"}
                                         << "Already covered by an existing exclusion.";
        // Surrounding spaces and a trailing slash are stripped, so the draft equals the existing
        // entry.
        QTest::addRow("the entry itself") << " /tmp/x/ " << QStringList{"/tmp/x"}
                                          << "Already covered by an existing exclusion.";
        // Covering goes by whole path components: ~/Projects2 only shares a prefix of characters
        // with ~/Projects.
        QTest::addRow("beside an entry") << "~/Projects2" << QStringList{"~/Projects"} << "";
        QTest::addRow("fine") << "/Users/Shared/x" << QStringList() << "";
    }

    void exclusionProblem()
    {
        QFETCH(QString, draft);
        QFETCH(QStringList, existing);
        QFETCH(QString, problem);
        // No problem comes back as nullopt, which maps to the empty string the "" rows expect.
        QCOMPARE(AppModel::exclusionProblem(draft, existing).value_or(QString()), problem);
    }

    void addAndRemoveExclusions()
    {
        auto model = makeModel();
        QSignalSpy errorSpy(model.get(), &AppModel::exclusionErrorChanged);
        QVERIFY(!model->exclusionError());
        // Setting the draft validates it at once, without waiting for an add.
        model->setWlDraft(QStringLiteral("  "));
        QCOMPARE(model->exclusionError(), std::optional<QString>(QStringLiteral("Enter a path.")));
        QVERIFY(errorSpy.count() > 0);
        // An add with a problem changes neither the whitelist nor the draft.
        model->addExclusion();
        QVERIFY(model->whitelist().isEmpty());
        QCOMPARE(model->wlDraft(), QStringLiteral("  "));

        // Stored without the trailing slash.
        model->setWlDraft(QStringLiteral("~/Projects/"));
        model->addExclusion();
        // An absolute path under home is stored in the ~ form, as ~/Code.
        model->setWlDraft(home + QStringLiteral("/Code"));
        model->addExclusion();
        model->setWlDraft(QStringLiteral("/Users/Shared/x/"));
        model->addExclusion();
        QCOMPARE(model->whitelist(), (QStringList{"~/Projects", "~/Code", "/Users/Shared/x"}));
        // A successful add clears the draft and saves the whitelist.
        QCOMPARE(model->wlDraft(), QString());
        QCOMPARE(rig->store.values.value(Prefs::whitelistKey).toStringList(), model->whitelist());

        // Removing /a drops every copy of it.
        model->setWhitelist({"/a", "/b", "/a"});
        model->removeExclusion(QStringLiteral("/a"));
        QCOMPARE(model->whitelist(), QStringList{"/b"});
    }

    void themeFollowsTheSystem()
    {
        rig->appearance.dark = true;
        auto model = makeModel();
        // A fixed theme given as text decides the scheme, even with the system dark, and is saved
        // as that text.
        model->setTheme(QStringLiteral("light"));
        QCOMPARE(model->colorSchemeText(), QStringLiteral("light"));
        QCOMPARE(rig->store.values.value(Prefs::themeModeKey).toString(), QStringLiteral("light"));

        // The system changes while a fixed theme is chosen: still tracked.
        QSignalSpy dark(model.get(), &AppModel::systemIsDarkChanged);
        // Appearance changes are still tracked while a fixed theme is chosen.
        rig->appearance.changeTo(false);
        QTRY_COMPARE(dark.count(), 1);
        QCOMPARE(model->systemIsDark(), false);

        rig->appearance.dark = true; // no event yet: choosing "system" reads it at once
        model->setTheme(AppModel::ThemeMode::system);
        QCOMPARE(model->systemIsDark(), true);
        QCOMPARE(model->colorSchemeText(), QStringLiteral("dark"));

        // Unknown theme text sets system, as loading does.
        model->setTheme(QStringLiteral("sepia"));
        QCOMPARE(model->themeMode(), AppModel::ThemeMode::system);
    }

    void goClosesTheCard()
    {
        auto model = makeModel();
        // Navigating with go closes any open sheet.
        model->setSheet(QStringLiteral("erase"));
        model->go(QStringLiteral("purge"));
        QCOMPARE(model->screen(), QStringLiteral("purge"));
        QVERIFY(!model->sheet());
    }

    void accessIntroduction_data()
    {
        QTest::addColumn<bool>("seen");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<int>("probes");
        QTest::addColumn<bool>("shown");
        // When the introduction was seen before, there is no probe at start-up. Otherwise the
        // model probes once and shows the introduction only if something is blocked.
        QTest::addRow("seen before") << true << true << 0 << false;
        QTest::addRow("nothing blocked") << false << false << 1 << false;
        QTest::addRow("something blocked") << false << true << 1 << true;
    }

    void accessIntroduction()
    {
        QFETCH(bool, seen);
        QFETCH(bool, blocked);
        QFETCH(int, probes);
        QFETCH(bool, shown);
        if (seen)
            rig->store.values.insert(Prefs::seenAccessIntroKey, true);
        if (blocked)
            rig->blocked = {{"downloads", "Downloads", QFile::encodeName(home + "/Downloads")}};
        auto model = makeModel();
        // With no probe expected, it waits 50 ms so that an unwanted probe has time to show up in
        // the count.
        if (probes > 0)
            QTRY_COMPARE(rig->probes->load(), probes);
        else
            QTest::qWait(50);
        QCOMPARE(rig->probes->load(), probes);
        QTRY_COMPARE(model->showAccessIntro(), shown);
        QCOMPARE(model->blockedLocations().size(), shown ? 1 : 0);
        // Showing the introduction does not itself mark it seen.
        QCOMPARE(rig->store.values.value(Prefs::seenAccessIntroKey).toBool(), seen);

        // Dismissing marks the introduction seen in the store. The blocked Downloads folder is
        // revealed only if something was blocked, and no URL is opened.
        model->dismissAccessIntro(true);
        QVERIFY(!model->showAccessIntro());
        QVERIFY(rig->store.values.value(Prefs::seenAccessIntroKey).toBool());
        QCOMPARE(rig->desktop.revealed, shown ? QStringList{home + "/Downloads"} : QStringList{});
        QVERIFY(rig->desktop.openedUrls.isEmpty());
    }

    // Here access is granted in the folder's own permissions: the file manager shows
    // the first blocked folder in its parent, and no address is opened.
    void accessSettingsShowTheFirstBlockedFolder_data()
    {
        QTest::addColumn<QStringList>("blocked");
        QTest::addColumn<QStringList>("revealed");
        QTest::addRow("none") << QStringList{} << QStringList{};
        QTest::addRow("two") << QStringList{"Desktop", "Documents"} << QStringList{"Desktop"};
    }
    void accessSettingsShowTheFirstBlockedFolder()
    {
        QFETCH(QStringList, blocked);
        QFETCH(QStringList, revealed);
        // Marked seen so the introduction stays out of the way. recheckAccess runs the probe
        // explicitly.
        rig->store.values.insert(Prefs::seenAccessIntroKey, true);
        for (const QString &name : blocked)
            rig->blocked.append({name.toLower(), name, QFile::encodeName(home + "/" + name)});
        auto model = makeModel();
        model->recheckAccess();
        QTRY_COMPARE(model->blockedLocations().size(), blocked.size());
        // Only the first blocked folder is revealed, and nothing is revealed when none is blocked.
        model->openAccessSettings();
        for (QString &name : revealed)
            name = home + "/" + name;
        QCOMPARE(rig->desktop.revealed, revealed);
        QVERIFY(rig->desktop.openedUrls.isEmpty());
    }

    // The probe's result replaces the blocked list even when it comes back empty.
    void recheckAlwaysAppliesTheProbe()
    {
        rig->store.values.insert(Prefs::seenAccessIntroKey, true);
        rig->blocked = {{"desktop", "Desktop", QFile::encodeName(home + "/Desktop")}};
        auto model = makeModel();
        model->recheckAccess();
        QTRY_COMPARE(model->blockedLocations().size(), 1);
        // Blocked locations alone do not bring back an introduction already seen.
        QVERIFY(!model->showAccessIntro());
        rig->blocked.clear();
        model->recheckAccess();
        QTRY_COMPARE(model->blockedLocations().size(), 0);
    }

    void revealSelectsNearestExisting()
    {
        auto model = makeModel();
        QVERIFY(QDir().mkpath(home + "/a/b"));
        QFile file(home + "/a/b/f.dmg");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // An existing file is revealed itself. A missing path reveals its nearest existing
        // ancestor, ~/a/b for the first and / when nothing on the path exists.
        model->revealInFinder(QStringLiteral("~/a/b/f.dmg"));
        model->revealInFinder(QStringLiteral("~/a/b/gone/deeper.txt"));
        model->revealInFinder(QStringLiteral("/nonexistent-tovik/x"));
        // A row's text stands for its bytes: the file named in Latin-1 is the one shown,
        // not its folder because its look-alike (U+FFFD) is missing.
        const QByteArray latin1 = QFile::encodeName(home) + "/a/b/caf\xe9.dmg";
        // The name is written as raw bytes, with no UTF-8 decoding.
        writeFile(latin1, "image");
        model->revealInFinder(pathShown("~/a/b/caf\xe9.dmg"));
        QCOMPARE(rig->desktop.revealed, (QStringList{home + "/a/b/f.dmg", home + "/a/b", "/", pathShown(latin1)}));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestAppModelState)
#include "tst_appmodelstate.moc"
