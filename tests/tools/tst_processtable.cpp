#include "mo/processtable.h"

#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <unistd.h>

class TestProcessTable : public QObject
{
    Q_OBJECT

    // The row of `pid` among every process read, or an empty object.
    static QJsonObject rowOf(const ProcessTable &table, qint64 pid)
    {
        for (const QJsonValue &row : table.top(table.count(), 1.0, 1)) {
            if (row[QStringLiteral("pid")].toInteger() == pid)
                return row.toObject();
        }
        return {};
    }

private slots:
    // Every process is read from /proc, this one and its children with their parent;
    // one that ended is gone at the next reading, though its stat file was kept open.
    void readsEveryProcess_data()
    {
        QTest::addColumn<bool>("endFirst");
        QTest::addRow("running") << false;
        QTest::addRow("ended since the reading before") << true;
    }

    void readsEveryProcess()
    {
        QFETCH(bool, endFirst);
        QProcess children[2];
        qint64 pids[2] = {};
        for (int i = 0; i < 2; ++i) {
            children[i].start(QStringLiteral("sleep"), {QStringLiteral("30")});
            QVERIFY2(children[i].waitForStarted(), qPrintable(children[i].errorString()));
            pids[i] = children[i].processId();
        }
        const auto stop = qScopeGuard([&] {
            for (QProcess &child : children) {
                child.kill();
                child.waitForFinished();
            }
        });
        ProcessTable table;
        table.update();
        if (endFirst) {
            children[0].kill();
            QVERIFY(children[0].waitForFinished());
            table.update();
        }
        QCOMPARE(rowOf(table, ::getpid())[QStringLiteral("ppid")].toInteger(), qint64(::getppid()));
        const QJsonObject first = rowOf(table, pids[0]);
        if (endFirst) {
            QVERIFY(first.isEmpty());
        } else {
            QCOMPARE(first[QStringLiteral("ppid")].toInteger(), qint64(::getpid()));
            QCOMPARE(first[QStringLiteral("name")].toString(), QStringLiteral("sleep"));
        }
        QCOMPARE(rowOf(table, pids[1])[QStringLiteral("ppid")].toInteger(), qint64(::getpid()));
    }
};

QTEST_GUILESS_MAIN(TestProcessTable)
#include "tst_processtable.moc"
