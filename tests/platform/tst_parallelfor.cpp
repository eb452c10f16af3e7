/*
 * Checks parallelFor and Crew from the outside, by what the loop bodies record: how often each
 * index ran, which QThread ran it, how many helpers a Crew started, and how many descriptors are
 * open. The bodies share that record through atomics or through a mutex held by the test. Where
 * bodies must meet, they spin on an atomic counter with a 30-second QDeadlineTimer, so a fault
 * shows up as a failed comparison rather than a hung test.
 */
#include "platform/parallelfor.h"
#include "support/testhome.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QSet>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

using tovik::test::openDescriptors;

class TestParallelFor : public QObject
{
    Q_OBJECT

private slots:
    // The rows cover an empty range, a single index, a range smaller than the thread count, and a
    // large range.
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
        // One atomic counter per index lets bodies count without a lock; a count other than 1
        // afterwards shows a skipped or repeated index.
        std::vector<std::atomic<int>> hits(static_cast<size_t>(count));
        parallelFor(count, [&](qsizetype i) { hits[size_t(i)].fetch_add(1); });
        for (int i = 0; i < count; ++i)
            QCOMPARE(hits[size_t(i)].load(), 1);
    }

    // However busy the machine, the pool's threads cannot take every index: each holds
    // its first until the caller has run one, so the caller finds one left to run.
    void callerTakesPart()
    {
        QThread *caller = QThread::currentThread();
        std::mutex mutex;
        std::condition_variable ran;
        bool ranOnCaller = false;
        // Twice parallelWidth() iterations gives more indices than pool threads. The predicate
        // form of wait_for still sees ranOnCaller when notify_all came before the wait began.
        parallelFor(qsizetype(parallelWidth()) * 2, [&](qsizetype) {
            std::unique_lock lock(mutex);
            if (QThread::currentThread() == caller) {
                ranOnCaller = true;
                ran.notify_all();
            } else {
                // If the caller never runs an index, each pool thread gives up after patience, and
                // the check below fails instead of the test hanging.
                ran.wait_for(lock, std::chrono::milliseconds(tovik::test::patience), [&] { return ranOnCaller; });
            }
        });
        QVERIFY(ranOnCaller);
    }

    void nestedLoopsFinishEvenWhenThePoolIsFull()
    {
        // Every outer iteration holds a pool thread while it runs an inner loop; the
        // inner loops must still finish because their callers run them.
        std::atomic<int> inner{0};
        // Three levels deep: with a width of w the count is w*4 * w*4 * 3, so a width of 2 gives 8
        // * 8 * 3 = 192 increments.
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
            // Each iteration counts itself in and then spins until both have arrived. If one
            // thread ran both in turn, the first would spin out its 30 seconds and the set would
            // hold a single thread.
            arrived.fetch_add(1);
            QDeadlineTimer deadline(30'000);
            while (arrived.load() < 2 && !deadline.hasExpired())
                QThread::yieldCurrentThread();
            QMutexLocker lock(&mutex);
            threads.insert(QThread::currentThread());
        });
        // Two distinct QThread pointers mean the two iterations ran on different threads at the
        // same time.
        QCOMPARE(threads.size(), 2);
    }

    void aCrewWidensOnlyWhenAskedAndOnlyToItsWidth()
    {
        const int width = 6;
        std::vector<std::atomic<int>> runs(width);
        std::atomic<int> arrived{0};
        std::atomic<bool> widenedPastWidth{false};
        // Only index 0 widens; the others only count. started() is 1 inside body(0) before any
        // widen(), so run() starts no helper by itself.
        Crew crew(width, [&](int index) {
            runs[size_t(index)].fetch_add(1);
            arrived.fetch_add(1);
            if (index != 0)
                return;
            QCOMPARE(crew.started(), 1);
            // widen() is called until it reports false, and one more call checks that it stays
            // false once the width is reached.
            while (crew.widen()) {}
            widenedPastWidth = crew.widen();
            QDeadlineTimer deadline(30'000);
            // Index 0 waits until all six bodies have arrived, so that every helper runs before
            // body(0) returns.
            while (arrived.load() < width && !deadline.hasExpired())
                QThread::yieldCurrentThread();
        });
        crew.run();
        QVERIFY(!widenedPastWidth);
        // started() counts index 0 together with each widened helper, giving the width, 6.
        QCOMPARE(crew.started(), width);
        for (int i = 0; i < width; ++i)
            QCOMPARE(runs[size_t(i)].load(), 1);
    }

    void aCrewsHelperThatBeginsAfterTheWorkNeverRuns()
    {
        // body(0) returning ends the work: what the helpers would touch may be gone.
        for (int round = 0; round < 200; ++round) {
            std::atomic<bool> over{false};
            std::atomic<int> late{0};
            {
                Crew crew(4, [&](int index) {
                    if (index == 0) {
                        // All three helpers are asked for and body(0) returns at once, so a helper
                        // may begin only after the work is over.
                        crew.widen();
                        crew.widen();
                        crew.widen();
                    } else if (over.load()) {
                        late.fetch_add(1);
                    }
                });
                crew.run();
                // over is set once run() has returned, and any helper body that sees it counts as
                // late. The crew is destroyed at the closing brace, before the sleep.
                over = true;
            }
            // The pause gives a straggling helper time to run before late is read.
            QThread::msleep(1);
            QCOMPARE(late.load(), 0);
        }
    }

    void poolThreadsHoldNoDescriptor()
    {
        // A walk may keep dozens of threads; the descriptors go to the folders it reads.
        const int width = diskWidth();
        // The count is taken before the crew exists; during is read once all diskWidth() bodies
        // have arrived, so a descriptor held by any pool thread shows as a difference.
        const int before = openDescriptors();
        std::atomic<int> arrived{0};
        std::atomic<int> during{0};
        Crew crew(width, [&](int index) {
            if (index == 0)
                while (crew.widen()) {}
            arrived.fetch_add(1);
            QDeadlineTimer deadline(30'000);
            while (arrived.load() < width && !deadline.hasExpired())
                QThread::yieldCurrentThread();
            if (index == 0)
                during = openDescriptors();
        });
        crew.run();
        QCOMPARE(arrived.load(), width);
        QCOMPARE(during.load(), before);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestParallelFor)
#include "tst_parallelfor.moc"
