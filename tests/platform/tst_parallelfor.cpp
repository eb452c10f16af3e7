#include "platform/parallelfor.h"
#include "support/testhome.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QSet>
#include <QTest>
#include <QThread>

#include <atomic>
#include <vector>

class TestParallelFor : public QObject
{
    Q_OBJECT

private slots:
    void runsEveryIndexOnce_data()
    {
        QTest::addColumn<int>("count");
        QTest::addRow("none") << 0;
        QTest::addRow("one") << 1;
        QTest::addRow("fewer than the pool") << 3;
        QTest::addRow("many") << 10'000;
    }

    void runsEveryIndexOnce()
    {
        QFETCH(int, count);
        std::vector<std::atomic<int>> hits(static_cast<size_t>(count));
        parallelFor(count, [&](qsizetype i) { hits[size_t(i)].fetch_add(1); });
        for (int i = 0; i < count; ++i)
            QCOMPARE(hits[size_t(i)].load(), 1);
    }

    void callerTakesPart()
    {
        QThread *caller = QThread::currentThread();
        std::atomic<bool> ranOnCaller{false};
        parallelFor(64, [&](qsizetype) {
            if (QThread::currentThread() == caller)
                ranOnCaller = true;
            QThread::usleep(200);
        });
        QVERIFY(ranOnCaller);
    }

    void nestedLoopsFinishEvenWhenThePoolIsFull()
    {
        // Every outer iteration holds a pool thread while it runs an inner loop; the
        // inner loops must still finish because their callers run them.
        std::atomic<int> inner{0};
        parallelFor(parallelWidth() * 4, [&](qsizetype) {
            parallelFor(parallelWidth() * 4, [&](qsizetype) {
                parallelFor(3, [&](qsizetype) { inner.fetch_add(1); });
            });
        });
        QCOMPARE(inner.load(), parallelWidth() * 4 * parallelWidth() * 4 * 3);
    }

    void usesSeveralThreads()
    {
        if (parallelWidth() < 2)
            QSKIP("one core");
        QMutex mutex;
        QSet<QThread *> threads;
        std::atomic<int> arrived{0};
        // Two iterations wait for each other: only two threads can get past this.
        parallelFor(2, [&](qsizetype) {
            arrived.fetch_add(1);
            QDeadlineTimer deadline(30'000);
            while (arrived.load() < 2 && !deadline.hasExpired())
                QThread::yieldCurrentThread();
            QMutexLocker lock(&mutex);
            threads.insert(QThread::currentThread());
        });
        QCOMPARE(threads.size(), 2);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestParallelFor)
#include "tst_parallelfor.moc"
