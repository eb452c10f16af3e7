#include "screens/reclaimrowlist.h"
#include "support/testhome.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

// Rows keep their delegates when only their figures change; anything else rebuilds.
class TestReclaimRowList : public QObject
{
    Q_OBJECT

private slots:
    void updatesInPlaceOrResets()
    {
        ReclaimRowList list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&list, &QAbstractItemModel::dataChanged);
        QSignalSpy counts(&list, &ReclaimRowList::countChanged);

        list.setRows({"a", "b", "c"}, {1, 2, 3});
        QCOMPARE(resets.size(), 1);
        QCOMPARE(counts.size(), 1);
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.data(list.index(1), ReclaimRowList::RowRole), QVariant(2));
        QCOMPARE(list.data(list.index(1), ReclaimRowList::RowIdRole), QVariant("b"));

        // Same ids in the same order: only the changed row is reported.
        list.setRows({"a", "b", "c"}, {1, 20, 3});
        QCOMPARE(resets.size(), 1);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(list.rowAt(1), QVariant(20));

        // Nothing changed: nothing reported.
        list.setRows({"a", "b", "c"}, {1, 20, 3});
        QCOMPARE(changes.size(), 1);

        // A new order (a sort) rebuilds without a count change.
        list.setRows({"c", "b", "a"}, {3, 20, 1});
        QCOMPARE(resets.size(), 2);
        QCOMPARE(counts.size(), 1);

        list.setRows({}, {});
        QCOMPARE(list.count(), 0);
        QCOMPARE(counts.size(), 2);
        QVERIFY(!list.rowAt(0).isValid());
    }
};

TOVIK_TEST_GUILESS_MAIN(TestReclaimRowList)
#include "tst_reclaimrowlist.moc"
