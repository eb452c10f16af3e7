#include "model/appmodel.h"

#include "core/installerscan.h"
#include "core/leftoverscan.h"
#include "core/livedata.h"
#include "core/log.h"
#include "core/otherinstalls.h"
#include "core/pathsafety.h"
#include "platform/pathtext.h"
#include "platform/places.h"
#include "platform/privilegedmover.h"
#include "platform/trashbin.h"
#include "support/appfixture.h"
#include "support/removalmodelfixture.h"
#include "support/scanned.h"
#include "support/testhome.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace tovik::test;

// Every list removes only what its scan offered: an item replaced after the scan by
// another of the same name, or sitting in a folder that was replaced, is left alone
// and reported, whatever the Trash setting.
class TestScanIdentity : public QObject, private RemovalModelFixture
{
    Q_OBJECT

    // What a leftovers scan of the test's own finds, the leftover replaced right after it.
    std::function<void()> m_afterLeftoverScan;
    QString m_leftover;

    void tuneSeams(AppModelSeams &seams) override
    {
        seams.timings.noticeLife = std::chrono::minutes(5); // the test reads them
        seams.timings.trashQuietPeriod = std::chrono::hours(1);
        seams.timings.appQuitPoll = std::chrono::milliseconds(20);
        seams.installerScan = [] { return InstallerScanner::scan(); };
        seams.privilegedMove = [](const QByteArray &source, const ScanId &scanned) {
            return PrivilegedMover(TrashBin(), supportDir() + QStringLiteral("/fake-pkexec")).moveToTrash(source, scanned);
        };
        // The leftovers scan of the home alone: the machine's own programs and launchers
        // play no part here, and reading them for every row costs more than the removal.
        seams.residueRows = [](const UninstallApp &app, const QList<UninstallApp> &among) {
            return residueRowsIn(app, among, InstallPlaces());
        };
        if (!m_leftover.isEmpty()) {
            seams.residueRows = [this](const UninstallApp &app, const QList<UninstallApp> &) {
                QList<ResidueRow> rows;
                for (const QString &path : {app.path(), m_leftover})
                    rows.append({QUuid::createUuid(), {}, 1, 1, foundNow(path), false, {}, {}});
                m_afterLeftoverScan();
                return rows;
            };
        }
    }

    // Writes an item at `path`: a folder holding `content`, or a file of it.
    static void makeItem(const QString &path, bool folder, const QByteArray &content)
    {
        writeFile(folder ? path + QStringLiteral("/blob") : path, content);
    }

    // Puts the scanned item (or its folder) aside and a new one of the same name where it was.
    static void replace(const QString &path, bool folder, bool parent)
    {
        const QString moved = parent ? QFileInfo(path).path() : path;
        QVERIFY(QDir().rename(moved, moved + QStringLiteral(".scanned")));
        makeItem(path, folder, "never offered");
    }

    static QString aside(const QString &path, bool parent)
    {
        return parent ? QFileInfo(path).path() + QStringLiteral(".scanned/") + QFileInfo(path).fileName()
                      : path + QStringLiteral(".scanned");
    }

    UninstallApp scannedApp(const QString &path)
    {
        makeItem(path + QStringLiteral("/Contents"), true, "app");
        return enrichApps({appFixture(QStringLiteral("Alpha"), QStringLiteral("org.example.alpha"), path)}).first();
    }

    static void waitUntilIdle(AppModel &model)
    {
        QTRY_VERIFY(!model.anyRunActive());
    }

    static void addReplacedRows(std::initializer_list<const char *> lists)
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("parent"); // the item's folder is replaced, not the item
        QTest::addColumn<bool>("keepInTrash");
        for (const char *list : lists) {
            for (bool parent : {false, true}) {
                for (bool keep : {true, false}) {
                    QTest::addRow("%s, %s, Trash %s", list, parent ? "folder replaced" : "item replaced",
                                  keep ? "on" : "off")
                        << QString::fromLatin1(list) << parent << keep;
                }
            }
        }
    }

    // Scans the list's item, replaces it (or its folder) after the scan, removes the
    // list's pick as its screen does, and checks that what was not scanned stayed.
    void replaceAndCheck()
    {
        QFETCH(QString, list);
        QFETCH(bool, parent);
        QFETCH(bool, keepInTrash);
        const QByteArray big(1'100'000, 'b'); // the clean and purge scans offer nothing smaller

        QString path;
        bool folder = true;
        std::function<void(AppModel &)> remove;
        if (list == QLatin1String("clean")) {
            path = Places::caches() + QStringLiteral("/app");
            makeItem(path, folder, big);
            remove = [](AppModel &model) {
                model.setSel({{QStringLiteral("Application caches"), true}});
                model.ask(QStringLiteral("erase"));
                model.confirm();
            };
        } else if (list == QLatin1String("purge")) {
            path = home("Projects/app/node_modules");
            makeItem(path, folder, big);
            remove = [](AppModel &model) {
                model.setProjectPicked(QStringLiteral("~/Projects/app/node_modules"), true);
                model.ask(QStringLiteral("purge"));
                model.confirm();
            };
        } else if (list.startsWith(QLatin1String("installer"))) {
            path = pathShown(Places::userFolder(Places::UserFolder::Downloads)) + QStringLiteral("/setup.dmg");
            folder = false;
            makeItem(path, folder, "disk image");
            const bool row = list == QLatin1String("installer row");
            remove = [row, shown = pathShown(abbreviatingHome(pathBytesOf(path)))](AppModel &model) {
                if (row) {
                    model.removeInstaller(shown);
                } else {
                    model.setInstPicked({shown});
                    model.ask(QStringLiteral("installer"));
                    model.confirm();
                }
            };
        } else if (list == QLatin1String("analyze")) {
            path = home("Movies/big.mov");
            folder = false;
            makeItem(path, folder, big);
            remove = [path](AppModel &model) { model.trashAnalyzeItem(path, 1'100'000); };
        } else if (list == QLatin1String("uninstall leftover")) {
            path = home(".config/Alpha");
            makeItem(path, folder, "settings");
            m_leftover = path;
            m_afterLeftoverScan = [path, parent] { replace(path, true, parent); };
            const UninstallApp app = scannedApp(home("Applications/Alpha.app"));
            remove = [app](AppModel &model) { model.uninstall({app}); };
        } else {
            path = home("Applications/Alpha.app");
            const UninstallApp app = scannedApp(path);
            remove = uninstallAs(list, app);
        }

        auto model = makeModel();
        model->setKeepInTrash(keepInTrash);
        // The list's own scan, as its screen starts it.
        QVERIFY(scanAsTheScreenDoes(*model, list, home("Movies")));

        const QStringList scannedTree = treeLines(QFileInfo(path).path());
        if (list != QLatin1String("uninstall leftover"))
            replace(path, folder, parent);
        remove(*model);
        QTRY_VERIFY(!model->bulk());
        waitUntilIdle(*model);

        // The new item is untouched, and so is the scanned one where it was put aside.
        QCOMPARE(folder ? readFile(path + QStringLiteral("/blob")) : readFile(path), QByteArray("never offered"));
        QCOMPARE(present(aside(path, parent)), true);
        if (parent)
            QCOMPARE(treeLines(QFileInfo(path).path() + QStringLiteral(".scanned")), scannedTree);
        const auto listed = TrashBin().list();
        QVERIFY(listed);
        for (const TrashEntry &entry : *listed)
            QVERIFY2(entry.name != QFile::encodeName(QFileInfo(path).fileName()), entry.name.constData());
        const QString changed = path + QStringLiteral(" changed since the scan");
        QVERIFY2(logged(changed), qPrintable(changed));
        const QStringList notices = texts(*model);
        QVERIFY2(std::any_of(notices.cbegin(), notices.cend(), [&](const QString &text) { return text.contains(changed); }),
                 qPrintable(notices.join(QStringLiteral(" | "))));
    }

private slots:
    void initTestCase() { Log::setSink(&m_log); }
    void cleanupTestCase() { Log::setSink(nullptr); }
    void init()
    {
        resetFixture();
        m_leftover.clear();
        m_afterLeftoverScan = [] {};
    }
    void cleanup() { QVERIFY(m_sentinel->intact()); }

    // The Reclaim lists, and below the Inspect ones: two functions, so that the suite
    // can run them side by side.
    void replacedAfterTheScanIsLeftAlone_data() { addReplacedRows({"clean", "purge", "installers", "installer row"}); }
    void replacedAfterTheScanIsLeftAlone() { replaceAndCheck(); }
    void replacedAfterTheInspectScanIsLeftAlone_data()
    {
        addReplacedRows({"uninstall app", "uninstall leftover", "analyze", "admin retry"});
    }
    void replacedAfterTheInspectScanIsLeftAlone() { replaceAndCheck(); }

    // Another item takes the name in the instant between the last look and the rename, so
    // it lands in the Trash. It is not ours: it goes back where it was when that place is
    // still free, else it stays in the Trash, and it is never deleted for good.
    void swappedInTheLastInstantIsNotKept_data()
    {
        QTest::addColumn<bool>("placeRetaken");
        QTest::addColumn<bool>("keepInTrash");
        for (bool retaken : {false, true}) {
            for (bool keep : {true, false})
                QTest::addRow("%s, Trash %s", retaken ? "its place taken again" : "its place free", keep ? "on" : "off")
                    << retaken << keep;
        }
    }

    void swappedInTheLastInstantIsNotKept()
    {
        QFETCH(bool, placeRetaken);
        QFETCH(bool, keepInTrash);
        const QString path = Places::caches() + QStringLiteral("/app");
        makeItem(path, true, "scanned");
        const QList<RemovalItem> offered = offeredNow({path});
        bool swapped = false;
        m_ops->before = [&](FaultyFileOps::Call call, const QByteArray &name) {
            if (call == FaultyFileOps::Call::Rename && name == "app" && !swapped) {
                swapped = true;
                QDir().rename(path, path + QStringLiteral(".scanned"));
                makeItem(path, true, "stranger");
            }
        };
        m_ops->after = [&](FaultyFileOps::Call call, const QByteArray &name) {
            if (placeRetaken && call == FaultyFileOps::Call::Rename && name == "app" && !present(path))
                makeItem(path, false, "second stranger");
        };
        auto model = makeModel();
        model->setKeepInTrash(keepInTrash);
        std::optional<BulkResult> result;
        QVERIFY(model->runBulk(QStringLiteral("clean"), QStringLiteral("Removing caches"), offered, 1,
                               [&result](const BulkResult &r) { result = r; }));
        QTRY_VERIFY(result.has_value());

        QCOMPARE(result->outcomes,
                 QList<TrashOutcome>{TrashOutcome::changed(path + QStringLiteral(" changed since the scan"))});
        QCOMPARE(readFile(path + QStringLiteral(".scanned/blob")), QByteArray("scanned"));
        const QString inTrash = TrashBin().filesDir() + QStringLiteral("/app");
        if (placeRetaken) {
            QCOMPARE(readFile(path), QByteArray("second stranger"));
            QCOMPARE(readFile(inTrash + QStringLiteral("/blob")), QByteArray("stranger"));
            QVERIFY(present(TrashBin().infoDir() + QStringLiteral("/app.trashinfo")));
        } else {
            QCOMPARE(readFile(path + QStringLiteral("/blob")), QByteArray("stranger"));
            QVERIFY(TrashBin().list()->isEmpty());
            QVERIFY(QDir(TrashBin().infoDir()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        }
    }
};

TOVIK_TEST_MAIN(TestScanIdentity)
#include "tst_scanidentity.moc"
