/*
 * Feeds panelPosition a panel size, the tray icon's rectangle and the screen's available area, and
 * compares the top-left it returns with a hand-worked point. When the panel fits the area, it also
 * checks that the placed rectangle lies inside the area and clear of the icon.
 */
#include "panelplacement.h"

#include <QTest>

// The tray panel on screens with the tray along each edge, where it must stay inside
// the available area and off its icon whatever its size.
class TestPanelPlacement : public QObject
{
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
};

void TestPanelPlacement::placement_data()
{
    QTest::addColumn<QSize>("panel");
    QTest::addColumn<QRect>("icon");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("expected");

    const QSize panel(320, 450);
    // A 1920 × 1080 screen with a 28-pixel bar along one edge, the icon in that bar.
    const QRect belowTopBar(0, 28, 1920, 1052);
    const QRect aboveBottomBar(0, 0, 1920, 1052);
    // Every row uses one 320 × 450 panel, and the expected points keep a 4-pixel gap from the
    // icon. Here the icon's centre is 1000 + 12 = 1012, and less half the panel, 160, that gives x
    // 852. The y is the icon's bottom, 2 + 24 = 26, plus 4.
    QTest::addRow("top bar: under the icon, centred")
        << panel << QRect(1000, 2, 24, 24) << belowTopBar << QPoint(852, 30);
    // Centring would give 1902 − 160 = 1742, past the right edge, so x is held at 1920 − 320 =
    // 1600.
    QTest::addRow("top bar, icon at the right end: pulled back onto the screen")
        << panel << QRect(1890, 2, 24, 24) << belowTopBar << QPoint(1600, 30);
    QTest::addRow("top bar, icon at the left end")
        << panel << QRect(4, 2, 24, 24) << belowTopBar << QPoint(0, 30);
    QTest::addRow("bottom bar: above the icon")
        << panel << QRect(1800, 1054, 24, 24) << aboveBottomBar << QPoint(1600, 1054 - 4 - 450);
    QTest::addRow("left bar: beside the icon")
        << panel << QRect(2, 540, 24, 24) << QRect(28, 0, 1892, 1080) << QPoint(30, 540 + 12 - 225);
    // Beside the icon gives x 1894 − 4 − 320 = 1570. Centring gives y 827, whose bottom, 1277,
    // passes 1080, so y is pulled up to 1080 − 450 = 630.
    QTest::addRow("right bar, icon near the bottom: beside it, pulled up")
        << panel << QRect(1894, 1040, 24, 24) << QRect(0, 0, 1892, 1080) << QPoint(1894 - 4 - 320, 1080 - 450);
    QTest::addRow("a panel grown to 450 under an icon low on a short screen goes above")
        << panel << QRect(700, 600, 24, 24) << QRect(0, 0, 1024, 768) << QPoint(552, 600 - 4 - 450);
    QTest::addRow("icon inside the area (a tray drawn over the desktop): not covered")
        << panel << QRect(1800, 900, 24, 24) << QRect(0, 0, 1920, 1080) << QPoint(1600, 900 - 4 - 450);
    QTest::addRow("second screen to the right, top bar")
        << panel << QRect(3000, 2, 24, 24) << QRect(1920, 28, 1920, 1052) << QPoint(2852, 30);
    // With a null icon rectangle the panel sits 8 pixels in from the area's right and top edges:
    // 1920 − 320 − 8 = 1592 and 28 + 8 = 36.
    QTest::addRow("no icon geometry: the top trailing corner")
        << panel << QRect() << belowTopBar << QPoint(1920 - 320 - 8, 36);
    QTest::addRow("screen shorter than the panel: beside the icon, at the top of the area")
        << panel << QRect(300, 2, 24, 24) << QRect(0, 28, 800, 400) << QPoint(328, 28);
}

void TestPanelPlacement::placement()
{
    QFETCH(QSize, panel);
    QFETCH(QRect, icon);
    QFETCH(QRect, area);
    QFETCH(QPoint, expected);

    const QPoint at = panelPosition(panel, icon, area);
    QCOMPARE(at, expected);
    const QRect placed(at, panel);
    // A panel taller or wider than the area cannot fit, as in the last row, so only its expected
    // point is checked.
    if (panel.height() <= area.height() && panel.width() <= area.width()) {
        QVERIFY2(area.contains(placed), "the panel leaves the available area");
        QVERIFY2(!placed.intersects(icon), "the panel covers its icon");
    }
}

QTEST_APPLESS_MAIN(TestPanelPlacement)
#include "tst_panelplacement.moc"
