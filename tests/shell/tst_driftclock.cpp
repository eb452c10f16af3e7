#include "driftclock.h"
#include "imageproviders.h"
#include "support/testhome.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TovikPlugin)

// The backdrop's swing: its path in time, the steps it is drawn in, and that it
// stands still while nobody can see it; its blurred symbol is made only once the
// window has shown its first frame.
class TestDriftClock : public QObject
{
    Q_OBJECT

private slots:
    void swing_data();
    void swing();
    void everyStepIsDrawnOnceAtItsTime_data();
    void everyStepIsDrawnOnceAtItsTime();
    void runsOnlyWhileTheWindowIsSeen();
    void symbolIsBlurredAfterTheFirstFrame();
};

namespace {

// A window holding one backdrop for the Home screen, not yet shown.
QQuickWindow *backdropWindow(QQmlApplicationEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    installImageProviders(engine);
    engine.loadData("import QtQuick\nimport Tovik\n"
                    "Window { width: 600; height: 400\n"
                    "    PageBackdrop { objectName: \"backdrop\"; anchors.fill: parent; screen: \"home\" } }\n");
    return engine.rootObjects().size() == 1 ? qobject_cast<QQuickWindow *>(engine.rootObjects().first()) : nullptr;
}

} // namespace

void TestDriftClock::swing_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<double>("swing");

    QTest::addRow("at rest") << qint64(0) << 0.0;
    QTest::addRow("eased in: an eighth of the way at a quarter of the time") << qint64(2750) << 0.125;
    QTest::addRow("half way at half time") << qint64(5500) << 0.5;
    QTest::addRow("fully drifted after 11 s") << qint64(11000) << 1.0;
    QTest::addRow("on the way back") << qint64(16500) << 0.5;
    QTest::addRow("back at rest after 22 s") << qint64(22000) << 0.0;
    QTest::addRow("the next cycle") << qint64(22000 + 11000) << 1.0;
    QTest::addRow("before the start") << qint64(-500) << 0.0;
}

void TestDriftClock::swing()
{
    QFETCH(qint64, ms);
    QFETCH(double, swing);
    QCOMPARE(DriftClock::swingAt(ms), swing);
}

void TestDriftClock::everyStepIsDrawnOnceAtItsTime_data()
{
    QTest::addColumn<int>("steps");
    QTest::addRow("24 steps") << 24;
    QTest::addRow("7 steps") << 7;
    QTest::addRow("1 step") << 1;
}

// Walking the clock from wake-up to wake-up over two whole swings: each wake-up moves
// the shown step by exactly one, each leg takes all its steps, and between wake-ups the
// shown step does not change.
void TestDriftClock::everyStepIsDrawnOnceAtItsTime()
{
    QFETCH(int, steps);
    const qint64 end = 4 * DriftClock::legMs;
    qint64 now = 0;
    int step = DriftClock::stepAt(now, steps);
    QCOMPARE(step, 0);
    int wakes = 0;
    while (true) {
        const qint64 next = DriftClock::nextStepAt(now, steps);
        QVERIFY(next > now);
        if (next > end)
            break;
        QCOMPARE(DriftClock::stepAt(next - 1, steps), step);
        const int nextStep = DriftClock::stepAt(next, steps);
        QCOMPARE(std::abs(nextStep - step), 1);
        const bool rising = next % (2 * DriftClock::legMs) < DriftClock::legMs;
        QCOMPARE(nextStep > step, rising);
        step = nextStep;
        now = next;
        ++wakes;
    }
    QCOMPARE(wakes, 4 * steps);
    QCOMPARE(step, 0);
}

void TestDriftClock::runsOnlyWhileTheWindowIsSeen()
{
    QQmlApplicationEngine engine;
    QQuickWindow *window = backdropWindow(engine);
    QVERIFY(window);
    QQuickItem *backdrop = window->contentItem()->childItems().value(0);
    QVERIFY(backdrop);
    QCOMPARE(backdrop->objectName(), QStringLiteral("backdrop"));
    auto *clock = backdrop->findChild<DriftClock *>();
    QVERIFY(clock);
    QVERIFY(!clock->running());

    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY(clock->running());
    window->hide();
    QTRY_VERIFY(!clock->running());
    window->show();
    QTRY_VERIFY(clock->running());
    window->showMinimized();
    QTRY_VERIFY(!clock->running());
    window->showNormal();
    QTRY_VERIFY(clock->running());
    backdrop->setVisible(false);
    QVERIFY(!clock->running());
}

void TestDriftClock::symbolIsBlurredAfterTheFirstFrame()
{
    QQmlApplicationEngine engine;
    QQuickWindow *window = backdropWindow(engine);
    QVERIFY(window);
    auto *symbol = window->findChild<QQuickItem *>(QStringLiteral("backdropSymbol"));
    QVERIFY(symbol);
    QCOMPARE(symbol->property("source").toUrl(), QUrl());

    // What the symbol was asked for when the first frame went out.
    QUrl sourceAtFirstFrame(QStringLiteral("unset:"));
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [&] {
            if (sourceAtFirstFrame == QUrl(QStringLiteral("unset:")))
                sourceAtFirstFrame = symbol->property("source").toUrl();
        },
        Qt::DirectConnection);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_COMPARE(symbol->property("status").toInt(), 1 /* Image.Ready */);
    QCOMPARE(sourceAtFirstFrame, QUrl());
    QVERIFY(symbol->property("source").toUrl().toString().startsWith(QLatin1String("image://symblur/externaldrive.fill/")));
}

TOVIK_TEST_MAIN(TestDriftClock)
#include "tst_driftclock.moc"
