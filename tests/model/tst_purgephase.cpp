/*
 * Checks PurgePhase against a table of rows, each giving the results its fake steps return, when a
 * cancel comes and the Outcome expected. Every step appends its own index to a list shared under a
 * mutex. That lets the order and number of steps that ran be compared after the single finished
 * signal. A stop is requested before start() when stopAfter is 0, or otherwise from the
 * itemFinished handler once the finished count equals stopAfter.
 */
#include "model/purgephase.h"

#include "support/testhome.h"

#include <QMutex>
#include <QSignalSpy>
#include <QTest>

// Both types travel inside QVariant: Outcome through the spy's recorded signal arguments,
// PurgeResult as a data column.
Q_DECLARE_METATYPE(PurgePhase::Outcome)
Q_DECLARE_METATYPE(PurgeResult)

// The one loop that deletes for good, given steps that only report: what it sums, where
// a stop or a missing Trash ends it, and that no step runs after either.
class TestPurgePhase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<PurgePhase::Outcome>(); }

    void runsStepsInOrderUntilTheEnd_data()
    {
        QTest::addColumn<QList<PurgeResult>>("results");
        QTest::addColumn<int>("stopAfter"); // items finished when the stop comes; -1: none
        QTest::addColumn<int>("ran");
        QTest::addColumn<qsizetype>("done");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<PurgeResult>("summed");

        const PurgeResult gone{1, {}, false};
        const PurgeResult missing{0, {QStringLiteral("Couldn't locate the Trash folder")}, true};
        QTest::addRow("nothing to delete") << QList<PurgeResult>{} << -1 << 0 << qsizetype(0) << false << PurgeResult{};
        QTest::addRow("every item goes") << QList<PurgeResult>{gone, gone, gone} << -1 << 3 << qsizetype(3) << false
                                         << PurgeResult{3, {}, false};
        // Problems are appended in step order, while only the one deleted item adds to the count:
        // 0 + 1 + 0 = 1.
        QTest::addRow("problems summed in order")
            << QList<PurgeResult>{{0, {"a"}, false}, gone, {0, {"b"}, false}} << -1 << 3 << qsizetype(3) << false
            << PurgeResult{1, {"a", "b"}, false};
        // Cancelling once one item has finished: only step 0 runs, done is 1 and stopped is set.
        QTest::addRow("stop before the second") << QList<PurgeResult>{gone, gone, gone} << 1 << 1 << qsizetype(1)
                                                << true << PurgeResult{1, {}, false};
        QTest::addRow("stop before the first") << QList<PurgeResult>{gone, gone} << 0 << 0 << qsizetype(0) << true
                                               << PurgeResult{};
        // The cancel comes after both items have finished, with nothing left to skip, so stopped
        // stays false.
        QTest::addRow("stop during the last item") << QList<PurgeResult>{gone, gone} << 2 << 2 << qsizetype(2)
                                                   << false << PurgeResult{2, {}, false};
        // Step 1 reports the missing Trash, so steps 2 and 3 never run. Done still counts all
        // four, and the sum holds one deletion, the flag and the message once.
        QTest::addRow("missing Trash ends the phase, said once")
            << QList<PurgeResult>{gone, missing, gone, missing} << -1 << 2 << qsizetype(4) << false
            << PurgeResult{1, {"Couldn't locate the Trash folder"}, true};
    }
    void runsStepsInOrderUntilTheEnd()
    {
        QFETCH(QList<PurgeResult>, results);
        QFETCH(int, stopAfter);
        QFETCH(int, ran);
        QFETCH(qsizetype, done);
        QFETCH(bool, stopped);
        QFETCH(PurgeResult, summed);

        auto mutex = std::make_shared<QMutex>();
        auto order = std::make_shared<QList<int>>();
        QList<PurgePhase::Step> steps;
        for (int i = 0; i < results.size(); ++i) {
            // Each step captures its index and result by value and shares the list and mutex,
            // which guards the list in case steps run on another thread.
            steps.append([mutex, order, i, result = results.at(i)] {
                QMutexLocker lock(mutex.get());
                order->append(i);
                return result;
            });
        }
        PurgePhase phase(steps);
        if (stopAfter == 0)
            phase.cancel();
        // With stopAfter -1 the count never matches, so no cancel is sent.
        connect(&phase, &PurgePhase::itemFinished, &phase, [&](qsizetype finished) {
            if (finished == stopAfter)
                phase.cancel();
        });
        QSignalSpy spy(&phase, &PurgePhase::finished);
        phase.start();
        QTRY_COMPARE(spy.count(), 1); // may finish inside start()
        const auto outcome = spy.first().first().value<PurgePhase::Outcome>();
        QCOMPARE(outcome.result, summed);
        QCOMPARE(outcome.done, done);
        QCOMPARE(outcome.stopped, stopped);
        // Steps must have run strictly as 0, 1, … up to ran − 1, none skipped or repeated.
        QList<int> expected;
        for (int i = 0; i < ran; ++i)
            expected.append(i);
        QMutexLocker lock(mutex.get());
        QCOMPARE(*order, expected);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestPurgePhase)
#include "tst_purgephase.moc"
