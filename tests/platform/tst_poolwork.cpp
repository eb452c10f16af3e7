#include "platform/poolwork.h"
#include "support/patience.h"

#include <QSemaphore>
#include <QTest>

#include <stdexcept>

// Work handed to a pool reports back on the caller's thread once, and never to an object
// that is gone.
class TestPoolWork : public QObject
{
    Q_OBJECT

private slots:
    // Most of these end before the hand-over is set up, or while it is: each result must
    // still arrive exactly once.
    void shortWorkArrivesOnce()
    {
        QThreadPool pool;
        pool.setMaxThreadCount(4);
        QObject context;
        constexpr int count = 20'000;
        QList<int> seen(count, 0);
        int arrived = 0;
        for (int i = 0; i < count; ++i) {
            runInPool(&pool, &context, [i] { return i; }, [&](int n) {
                QCOMPARE(QThread::currentThread(), context.thread());
                ++seen[n];
                ++arrived;
            });
            if (i % 500 == 0)
                QCoreApplication::processEvents();
        }
        QTRY_COMPARE(arrived, count);
        pool.waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(arrived, count);
        QCOMPARE(seen.count(1), count);
    }

    void nothingArrivesAfterTheContextIsGone()
    {
        QThreadPool pool;
        QSemaphore release;
        bool arrived = false;
        auto *context = new QObject;
        runInPool(&pool, context, [&release] {
            release.acquire();
            return 1;
        }, [&arrived](int) { arrived = true; });
        delete context;
        release.release();
        pool.waitForDone();
        QTest::qWait(20);
        QVERIFY(!arrived);
    }

    void workThatThrowsHandsNothingOver()
    {
        QThreadPool pool;
        QObject context;
        int results = 0;
        bool voidDone = false;
        runInPool(&pool, &context, []() -> int { throw std::runtime_error("no"); }, [&results](int) { ++results; });
        runInPool(&pool, &context, [] {}, [&voidDone] { voidDone = true; });
        QTRY_VERIFY(voidDone);
        pool.waitForDone();
        QTest::qWait(20);
        QCOMPARE(results, 0);
    }
};

QTEST_GUILESS_MAIN(TestPoolWork)
#include "tst_poolwork.moc"
