#include "imageeffects.h"
#include "support/testhome.h"

#include <QSet>
#include <QTest>

class TestImageEffects : public QObject
{
    Q_OBJECT

private slots:
    void noiseTileIsOpaqueRandomGrey()
    {
        const QImage tile = ImageEffects::noiseTile(140);
        QCOMPARE(tile.size(), QSize(140, 140));
        QSet<int> levels;
        for (int y = 0; y < tile.height(); ++y) {
            for (int x = 0; x < tile.width(); ++x) {
                const QRgb px = tile.pixel(x, y);
                QCOMPARE(qAlpha(px), 255);
                QCOMPARE(qRed(px), qGreen(px));
                QCOMPARE(qGreen(px), qBlue(px));
                levels.insert(qRed(px));
            }
        }
        // 19,600 uniform draws leave hardly any of the 256 levels unused.
        QVERIFY(levels.size() > 240);
    }

    void softLightOverlayLightensAndDarkens_data()
    {
        QTest::addColumn<int>("grey");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<int>("level");
        QTest::addRow("middle grey leaves the base alone") << 128 << 0 << 0;
        QTest::addRow("white lightens") << 255 << 254 << 254;
        QTest::addRow("black darkens") << 0 << 255 << 0;
        QTest::addRow("dark grey darkens a little") << 96 << 64 << 0;
    }

    void softLightOverlayLightensAndDarkens()
    {
        QFETCH(int, grey);
        QFETCH(int, alpha);
        QFETCH(int, level);
        QImage in(1, 1, QImage::Format_RGBA8888_Premultiplied);
        in.fill(QColor(grey, grey, grey));
        const QImage out = ImageEffects::softLightOverlay(in);
        const uchar *px = out.constScanLine(0);
        QCOMPARE(int(px[3]), alpha);
        QCOMPARE(int(px[0]), level);
    }

    void shadowPatchHasRoomForItsBlur()
    {
        const QImage patch = ImageEffects::shadowPatch(12, 22);
        const int pad = ImageEffects::shadowPadding(22);
        QCOMPARE(pad, 33);
        const int edge = ImageEffects::shadowEdge(12, 22);
        QCOMPARE(patch.size(), QSize(2 * edge + 2, 2 * edge + 2));
        // The stretched middle and the straight edges next to it are fully dark.
        QCOMPARE(qAlpha(patch.pixel(edge, edge)), 255);
        const int mid = patch.width() / 2;
        QCOMPARE(qAlpha(patch.pixel(mid, mid)), 255);
        QCOMPARE(qAlpha(patch.pixel(0, 0)), 0);
        // The blur fades out towards the edge rather than stopping at the shape.
        QVERIFY(qAlpha(patch.pixel(pad - 4, mid)) > 0);
        QVERIFY(qAlpha(patch.pixel(pad - 4, mid)) < qAlpha(patch.pixel(pad + 4, mid)));
    }

    void outOfRangeSizesAreClamped()
    {
        QVERIFY(!ImageEffects::shadowPatch(-5, 100000).isNull());
        QVERIFY(ImageEffects::blurredSymbol(QStringLiteral("/nonexistent.svg"), Qt::red, 0, -3).width() >= 1);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestImageEffects)
#include "tst_imageeffects.moc"
