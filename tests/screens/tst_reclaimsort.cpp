/*
 * Calls the sort functions sortLabel, sortedProjects, sortedInstallers and sortedCategories on
 * hand-built lists and checks the resulting order, and calls NameCompare directly. The local
 * project helper builds each path from a tag and an artifact, and tags maps a sorted list back to
 * the last section of each p(), so one table compares orders across keys. The expectations fix
 * stable ordering on ties, case-insensitive names, fallback to largest first for keys a list does
 * not offer, and that Clean has no age order.
 */
#include "platform/pathtext.h"
#include "screens/namecompare.h"
#include "screens/reclaimsort.h"
#include "support/testhome.h"

#include <QTest>

// The list orders: stable, locale-aware names ignoring case, and what each list offers.
class TestReclaimSort : public QObject
{
    Q_OBJECT

private:
    // Takes an age, unlike the shared helper, and builds ~/code/<tag>/<artifact>, so name order
    // can follow the artifact while results are read back by tag.
    static Project project(const QString &tag, const QString &artifact, qint64 b, int age)
    {
        Project p;
        p.found = ScannedPath(pathBytesOf(QStringLiteral("~/code/") + tag + QLatin1Char('/') + artifact));
        p.b = b;
        p.age = age;
        return p;
    }
    static QStringList tags(const QList<Project> &projects)
    {
        QStringList out;
        for (const Project &p : projects)
            out.append(p.p().section(u'/', -1));
        return out;
    }

private slots:
    void label_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("label");
        // An empty stored key labels as Largest first. A stored key is shown as is, even one no
        // list offers.
        QTest::addRow("none") << QString() << "Largest first";
        QTest::addRow("name") << "Name" << "Name";
        QTest::addRow("oldest") << "Oldest first" << "Oldest first";
        QTest::addRow("not offered") << "Newest first" << "Newest first";
    }
    void label()
    {
        QFETCH(QString, stored);
        QFETCH(QString, label);
        QCOMPARE(sortLabel(stored), label);
    }

    void projects_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("order");
        // The model's order is a, b, c, d, e: largest first, b and c of equal size.
        QTest::addRow("no key, largest first, ties keep the model's order")
            << QString() << QStringList{"a", "b", "c", "d", "e"};
        // Sizes are a 5 MB, b and c 4 MB each, d 2 MB and e 1 MB, so largest first matches the
        // model order.
        QTest::addRow("largest first") << "Largest first" << QStringList{"a", "b", "c", "d", "e"};
        // Artifacts ignoring case: build (d), DerivedData (b), dist (e), node_modules (a), target
        // (c).
        QTest::addRow("name by artifact, case ignored, not by project path")
            << "Name" << QStringList{"d", "b", "e", "a", "c"};
        // Ages are c 90, e 30, a 3, then b and d at 1 each, which stay in model order.
        QTest::addRow("oldest first, equal ages keep the model's order")
            << "Oldest first" << QStringList{"c", "e", "a", "b", "d"};
        QTest::addRow("a key the list does not offer sorts by size")
            << "Smallest first" << QStringList{"a", "b", "c", "d", "e"};
    }
    void projects()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, order);
        const QList<Project> list = {
            project("a", "node_modules", 5'000'000, 3),  project("b", "DerivedData", 4'000'000, 1),
            project("c", "target", 4'000'000, 90),       project("d", "build", 2'000'000, 1),
            project("e", "dist", 1'000'000, 30),
        };
        QCOMPARE(tags(sortedProjects(list, key)), order);
    }

    void installersByNameIgnoreCase()
    {
        QList<InstallerItem> items;
        // Every item has 10 bytes, so only the name key decides.
        for (const auto &name : {"cherry.dmg", "Banana.pkg", "apple.dmg", "Apple.dmg"}) {
            InstallerItem item;
            item.name = QString::fromUtf8(name);
            item.b = 10;
            items.append(item);
        }
        QStringList names;
        for (const InstallerItem &item : sortedInstallers(items, QStringLiteral("Name")))
            names.append(item.name);
        // "apple" and "Apple" compare equal without case and keep the model's order.
        QCOMPARE(names, (QStringList{"apple.dmg", "Apple.dmg", "Banana.pkg", "cherry.dmg"}));

        // A strict less-than ignoring case: B is not before a, and neither of Apple and apple
        // comes before the other. That lets a stable sort keep their model order.
        const NameCompare byName;
        QVERIFY(byName(QStringLiteral("apple"), QStringLiteral("Banana")));
        QVERIFY(byName(QStringLiteral("Banana"), QStringLiteral("cherry")));
        QVERIFY(!byName(QStringLiteral("B"), QStringLiteral("a")));
        QVERIFY(!byName(QStringLiteral("Apple"), QStringLiteral("apple")));
    }

    void installersOldestFirst()
    {
        // x and z share age 2 and stay in model order behind y at 40.
        QList<InstallerItem> items(3);
        items[0].name = "x"; items[0].b = 3; items[0].age = 2;
        items[1].name = "y"; items[1].b = 2; items[1].age = 40;
        items[2].name = "z"; items[2].b = 1; items[2].age = 2;
        const QList<InstallerItem> sorted = sortedInstallers(items, QStringLiteral("Oldest first"));
        QCOMPARE(sorted.at(0).name, "y");
        QCOMPARE(sorted.at(1).name, "x");
        QCOMPARE(sorted.at(2).name, "z");
    }

    void categories()
    {
        // A category whose bytes are all protected still sorts by all of its bytes.
        Category small{"small", "small", {}, 1, false, {CatPath{{}, ScannedPath("~/a"), 300, false, false}}};
        Category guarded{"Guarded", "Guarded", {}, 1, false,
                         {CatPath{{}, ScannedPath("~/b"), 500, true, false},
                          CatPath{{}, ScannedPath("~/c"), 100, true, false}}};
        Category empty{"Empty", "Empty", {}, 0, false, {}};
        const QList<Category> list = {small, empty, guarded};
        // Guarded totals 500 + 100 = 600 bytes, all protected, and still leads small at 300. Empty
        // has no paths and comes last. In Name order case is ignored: Empty, Guarded, small.
        QCOMPARE(sortedCategories(list, QString()), (QList<Category>{guarded, small, empty}));
        QCOMPARE(sortedCategories(list, QStringLiteral("Name")), (QList<Category>{empty, guarded, small}));
        // Clean offers no age order: the key falls back to size.
        QCOMPARE(sortedCategories(list, QStringLiteral("Oldest first")), (QList<Category>{guarded, small, empty}));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestReclaimSort)
#include "tst_reclaimsort.moc"
