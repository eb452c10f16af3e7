#include "windowplacement.h"

#include <QTest>

// Where the main window goes inside a screen's available area: the first size and the
// minimum where they fit, bounded by the room the area and the frame leave where they
// do not, and a window already in place left there.
class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void opening_data();
    void opening();
    void keptInside_data();
    void keptInside();
};

namespace {
const QSize first(1220, 812);
const QSize least(980, 660);
// A title bar above the content and a thin border on the other sides.
const QMargins titled(1, 30, 1, 1);
} // namespace

void TestWindowPlacement::opening_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("geometry");

    QTest::addRow("large screen: first size, centred, minimum kept")
        << QRect(0, 0, 2560, 1440) << titled << least << QRect(670, 328, 1220, 812);
    // 1920 × 1200 at twice the scale, a panel of 32 across the top.
    QTest::addRow("small screen at 2x: the whole room, minimum shrunk")
        << QRect(0, 32, 960, 568) << titled << QSize(958, 537) << QRect(1, 62, 958, 537);
    QTest::addRow("frame not known yet: the whole area")
        << QRect(0, 0, 960, 600) << QMargins() << QSize(960, 600) << QRect(0, 0, 960, 600);
    QTest::addRow("wide but low: only the height shrinks")
        << QRect(0, 0, 1600, 650) << titled << QSize(980, 619) << QRect(190, 30, 1220, 619);
    QTest::addRow("between minimum and first size: minimum kept")
        << QRect(0, 0, 1100, 740) << titled << least << QRect(1, 30, 1098, 709);
    QTest::addRow("second screen to the left: inside it")
        << QRect(-1280, 100, 1280, 1024) << titled << least << QRect(-1250, 220, 1220, 812);
    QTest::addRow("no screen known: first size, minimum kept")
        << QRect() << titled << least << QRect(0, 0, 1220, 812);
}

void TestWindowPlacement::opening()
{
    QFETCH(QRect, area);
    QFETCH(QMargins, frame);
    QFETCH(QSize, minimum);
    QFETCH(QRect, geometry);

    const WindowPlacement placement = openingPlacement(first, least, area, frame);
    QCOMPARE(placement.minimum, minimum);
    QCOMPARE(placement.geometry, geometry);
    QCOMPARE(minimumInside(least, area, frame), minimum);
    if (area.isValid())
        QVERIFY(area.contains(geometry.marginsAdded(frame)));
}

void TestWindowPlacement::keptInside_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("kept");

    QTest::addRow("inside: stays") << QRect(100, 100, 800, 500) << QRect(0, 0, 1920, 1080)
                                   << QRect(100, 100, 800, 500);
    QTest::addRow("title bar above the area: moved down")
        << QRect(100, 10, 800, 500) << QRect(0, 0, 1920, 1080) << QRect(100, 30, 800, 500);
    QTest::addRow("foot below the area: moved up")
        << QRect(100, 600, 800, 500) << QRect(0, 0, 1920, 1080) << QRect(100, 579, 800, 500);
    QTest::addRow("off the right edge: moved left")
        << QRect(1500, 100, 800, 500) << QRect(0, 0, 1920, 1080) << QRect(1119, 100, 800, 500);
    QTest::addRow("larger than the area: shrunk into it")
        << QRect(0, 0, 1220, 812) << QRect(0, 32, 960, 568) << QRect(1, 62, 958, 537);
    QTest::addRow("no screen known: untouched") << QRect(-50, -50, 800, 500) << QRect() << QRect(-50, -50, 800, 500);
}

void TestWindowPlacement::keptInside()
{
    QFETCH(QRect, geometry);
    QFETCH(QRect, area);
    QFETCH(QRect, kept);

    QCOMPARE(::keptInside(geometry, area, titled), kept);
}

QTEST_APPLESS_MAIN(TestWindowPlacement)
#include "tst_windowplacement.moc"
