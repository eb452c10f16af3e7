#include "core/leftoverscan.h"
#include "core/sizes.h"
#include "core/uninstallapp.h"
#include "support/appfixture.h"
#include "support/filetree.h"
#include "support/testhome.h"

#include <QFileInfo>
#include <QTest>

using namespace tovik::test;

namespace {
struct Shown
{
    QString loc;
    qint64 n;
    qint64 b;
    QString p;
    std::optional<QString> sharedWith;
    bool operator==(const Shown &) const = default;
};

QList<Shown> shown(const QList<ResidueRow> &rows)
{
    QList<Shown> result;
    for (const ResidueRow &row : rows) {
        if (row.shared != row.sharedWith.has_value())
            qFatal("shared and sharedWith disagree");
        result.append({row.loc, row.n, row.b, row.p, row.sharedWith});
    }
    return result;
}
} // namespace

class TestLeftoverScan : public QObject
{
    Q_OBJECT

    QString m_home;
    QString m_lib;

private slots:
    void initTestCase() { setSizeSource(SizeSource::Logical); }

    void init()
    {
        m_home = freshHome();
        m_lib = m_home + "/Library/";
    }

    void listsPlacesThatHoldSomethingLargestFirst()
    {
        const QString bundle = m_home + "/Applications/Editor.app";
        writeSized(bundle + "/Contents/MacOS/editor", 40'000);
        writeSized(m_lib + "Caches/com.example.editor/a", 3'000);
        writeSized(m_lib + "Caches/com.example.editor/b", 2'000);
        writeSized(m_lib + "Preferences/com.example.editor.plist", 0);
        writeSized(m_lib + "Saved Application State/com.example.editor.savedState/w", 40'000);
        writeSized(m_lib + "Cookies/com.example.editor.binarycookies", 700);
        writeSized(m_lib + "Application Support/Editor/db", 900);
        makeDir(m_lib + "Logs/Editor"); // exists, but empty
        const UninstallApp editor = appFixture("Editor", "com.example.editor", bundle);
        QCOMPARE(shown(residueRows(editor, {editor})),
                 (QList<Shown>{
                     {"Application bundle", 1, 40'000, "~/Applications/Editor.app", std::nullopt},
                     {"Saved application state", 1, 40'000,
                      "~/Library/Saved Application State/com.example.editor.savedState", std::nullopt},
                     {"Caches", 2, 5'000, "~/Library/Caches/com.example.editor", std::nullopt},
                     {"Application Support", 1, 900, "~/Library/Application Support/Editor", std::nullopt},
                     {"Cookies", 1, 700, "~/Library/Cookies/com.example.editor.binarycookies", std::nullopt},
                 }));
    }

    void anEmptyBundleIsStillListed()
    {
        makeDir(m_home + "/Applications/Empty.app");
        const UninstallApp empty = appFixture("Empty", "com.example.empty", m_home + "/Applications/Empty.app");
        QCOMPARE(shown(residueRows(empty, {})),
                 (QList<Shown>{{"Application bundle", 1, 0, "~/Applications/Empty.app", std::nullopt}}));
    }

    void sharedPlacesNameTheOtherApplication()
    {
        writeSized(m_home + "/Applications/A.app/x", 100);
        writeSized(m_home + "/Applications/Copy/A.app/x", 100);
        writeSized(m_lib + "Caches/com.example.a/x", 300);
        writeSized(m_lib + "Logs/A/x", 200);
        const UninstallApp first = appFixture("A", "com.example.a", m_home + "/Applications/A.app");
        const UninstallApp copy = appFixture("A copy", "com.example.a", m_home + "/Applications/Copy/A.app");
        const UninstallApp namesake = appFixture("A", "org.other.a", m_home + "/Applications/Other.app");
        QCOMPARE(shown(residueRows(first, {first, copy, namesake})),
                 (QList<Shown>{
                     {"Caches", 1, 300, "~/Library/Caches/com.example.a", QStringLiteral("A copy")},
                     {"Logs", 1, 200, "~/Library/Logs/A", QStringLiteral("A")},
                     {"Application bundle", 1, 100, "~/Applications/A.app", std::nullopt},
                 }));
    }

    void unsafeNamesAndRefusedPlacesAreNeverExamined_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("bundleID");
        QTest::addColumn<QStringList>("labels");
        QTest::addRow("unknown identifier") << "Tool" << "unknown" << QStringList{"Application Support"};
        QTest::addRow("empty identifier") << "Tool" << "" << QStringList{"Application Support"};
        QTest::addRow("name with a slash") << "../Tool" << "com.example.tool" << QStringList{"Caches"};
        QTest::addRow("identifier climbing out") << "Tool" << "../../Documents" << QStringList{"Application Support"};
    }

    void unsafeNamesAndRefusedPlacesAreNeverExamined()
    {
        QFETCH(QString, name);
        QFETCH(QString, bundleID);
        QFETCH(QStringList, labels);
        writeSized(m_lib + "Caches/com.example.tool/x", 10);
        writeSized(m_lib + "Caches/unknown/x", 10);
        writeSized(m_lib + "Caches/x", 10);
        writeSized(m_lib + "Application Support/Tool/x", 10);
        writeSized(m_lib + "Application Support/x", 10);
        writeSized(m_home + "/Documents/secret", 10);
        // The bundle lies outside the places Tovik manages: no bundle row either.
        const QString outside = QFileInfo(m_home).path() + "/Outside.app";
        writeSized(outside + "/x", 10);
        QStringList found;
        for (const ResidueRow &row : residueRows(appFixture(name, bundleID, outside), {}))
            found << row.loc;
        QCOMPARE(found, labels);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestLeftoverScan)
#include "tst_leftoverscan.moc"
