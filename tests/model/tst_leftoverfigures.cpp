/*
 * Checks that the Uninstall pane's rows for an application follow removals made elsewhere. Each
 * test sets up an application with a bundle, a 2,000,000-byte cache blob and a preferences file,
 * and loads its leftovers once as a snapshot. It then removes the cache through Clean or Analyze,
 * or puts it back from the Trash by hand, and waits until the rows match the snapshot with or
 * without the cache row. A slot records each load state the residue reports after that first load,
 * so a test can tell whether the rows were ever swapped for a loading state.
 */
#include "core/livedata.h"
#include "model/appmodel.h"
#include "core/pathsafety.h"
#include "platform/pathtext.h"
#include "platform/places.h"

#include "support/appfixture.h"
#include "support/filetree.h"
#include "support/removalmodelfixture.h"
#include "support/scanned.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace tovik::test;

namespace {
// What the Uninstall pane shows of one place.
struct Shown
{
    QString loc;
    qint64 n;
    qint64 b;
    QString p;
    // Whole-row equality lets QTRY_COMPARE compare the row lists directly.
    bool operator==(const Shown &) const = default;
};

QList<Shown> shown(const LiveData &live)
{
    QList<Shown> rows;
    for (const ResidueRow &row : live.residue().value())
        rows.append({row.loc, row.n, row.b, row.p()});
    return rows;
}

QString placeOf(Places::AppData kind, const QString &name)
{
    return Places::appData(kind).folder + u'/' + name;
}
} // namespace

namespace QTest {
// Lets a failed comparison print each row as place, count, bytes and shown path, for example
// "Caches: 1 files, 2000000 bytes at …".
template<>
char *toString(const Shown &row)
{
    return QTest::toString(QStringLiteral("%1: %2 files, %3 bytes at %4").arg(row.loc).arg(row.n).arg(row.b).arg(row.p));
}
} // namespace QTest

// The Uninstall pane's figures are the application's places as they are now, whatever
// another screen or the user did to them meanwhile, measured by the real leftovers scan.
class TestLeftoverFigures : public QObject, private RemovalModelFixture
{
    Q_OBJECT

    UninstallApp m_tool;
    QString m_cache;
    QString m_blob;
    std::unique_ptr<AppModel> m_model;
    QList<Shown> m_before;
    QStringList m_states; // the residue's state at each change after the first load

    // The snapshot minus the cache's row, found by the same home-abbreviated text the pane shows
    // for a path. These are the figures expected once the cache place is gone.
    QList<Shown> withoutCaches() const
    {
        QList<Shown> rows = m_before;
        rows.removeIf([this](const Shown &row) { return row.p == pathShown(abbreviatingHome(pathBytesOf(m_cache))); });
        return rows;
    }

private slots:
    void init()
    {
        resetFixture();
        const QString bundle = home("Applications/Tool.app");
        writeSized(bundle + "/Contents/Info.plist", 40'000);
        m_cache = placeOf(Places::AppData::Caches, "Tool");
        m_blob = m_cache + "/blob";
        writeSized(m_blob, 2'000'000);
        writeSized(placeOf(Places::AppData::Preferences, "Tool") + "/tool.conf", 3'000);
        m_tool = appFixture("Tool", "org.example.tool", bundle);

        m_model = makeModel();
        LiveData *live = m_model->live();
        live->setApps(Loadable<QList<UninstallApp>>::loaded({m_tool}));
        live->setSelectedAppID(m_tool.id());
        bool loaded = false;
        live->loadResidue(m_tool, [&loaded] { loaded = true; });
        QTRY_VERIFY(loaded);
        m_before = shown(*live);
        // Three places are measured, and exactly one of them is the cache folder.
        QCOMPARE(m_before.size(), 3);
        QCOMPARE(withoutCaches().size(), 2);
        m_states.clear();
        // Connected only after the first load, and after clearing, so m_states holds just the
        // changes each test causes.
        connect(live, &LiveData::residueChanged, this,
                [this, live] { m_states.append(loadStateName(live->residue().state())); });
    }

    void cleanup()
    {
        m_model.reset();
        QVERIFY(m_sentinel->intact());
    }

    void removalElsewhereChangesTheFigures_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addRow("Clean, to the Trash") << "clean";
        QTest::addRow("Clean, deleted for good") << "clean for good";
        QTest::addRow("Analyze's move") << "analyze";
    }

    void removalElsewhereChangesTheFigures()
    {
        QFETCH(QString, how);
        if (how == QLatin1String("analyze")) {
            m_model->trashAnalyzeItem(LargeFile{"blob", foundNow(m_blob), 2'000'000});
        } else {
            // "clean" keeps the item in the Trash, and "clean for good" deletes it. Either way the
            // cache folder leaves its place.
            m_model->setKeepInTrash(how == QLatin1String("clean"));
            const BulkResult result = runToTheEnd(*m_model, "clean", offeredNow({m_cache}));
            QCOMPARE(result.removedCount(), 1);
        }
        QVERIFY(!QFileInfo::exists(m_blob));
        // The emptied place drops out; the other places read as before.
        QTRY_COMPARE(shown(*m_model->live()), withoutCaches());
        // A refresh that showed a loading state would have hidden the rows while they were
        // remeasured.
        QVERIFY(!m_states.contains("loading")); // the rows stayed on show while measured
    }

    // A file manager putting the item back touches only the Trash.
    void itemPutBackCountsAgain()
    {
        QVERIFY(runToTheEnd(*m_model, "clean", offeredNow({m_cache})).removedCount() == 1);
        QTRY_COMPARE(shown(*m_model->live()), withoutCaches());

        // The home Trash under XDG_DATA_HOME, with files and info folders.
        const QString trash = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/Trash";
        const QStringList landed = QDir(trash + "/files").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QCOMPARE(landed.size(), 1);
        // Moving the item back and dropping its .trashinfo restores it as a file manager would,
        // without the application's undo.
        QVERIFY(QFile::rename(trash + "/files/" + landed.first(), m_cache));
        QVERIFY(QFile::remove(trash + "/info/" + landed.first() + ".trashinfo"));
        // The cache row returns with its original count and bytes, so the figures are measured
        // again rather than kept from before.
        QTRY_COMPARE(shown(*m_model->live()), m_before);
        QVERIFY(!m_states.contains("loading"));
    }
};

TOVIK_TEST_MAIN(TestLeftoverFigures)
#include "tst_leftoverfigures.moc"
