#include "imageeffects.h"
#include "support/testhome.h"

#include <QSet>

#include <cmath>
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

    // Drawn with ordinary blending over the base it was made for, the overlay must give
    // what a soft-light blend of the grain gives, for every grain level: in particular
    // almost nothing over a near-white base, where a plain light/dark overlay would
    // speckle the whole window.
    void softLightOverlayMatchesTheBlendOverItsBase_data()
    {
        QTest::addColumn<QColor>("base");
        QTest::addRow("white") << QColor(255, 255, 255);
        QTest::addRow("black") << QColor(0, 0, 0);
        QTest::addRow("middle grey") << QColor(128, 128, 128);
        QTest::addRow("dark window") << QColor(30, 30, 32);
        QTest::addRow("light window") << QColor(236, 236, 238);
    }

    void softLightOverlayMatchesTheBlendOverItsBase()
    {
        QFETCH(QColor, base);
        QImage grey(256, 1, QImage::Format_RGBA8888_Premultiplied);
        for (int v = 0; v < 256; ++v)
            grey.setPixelColor(v, 0, QColor(v, v, v));
        const QImage out = ImageEffects::softLightOverlay(grey, base);
        const double b = double(base.lightnessF());
        for (int v = 0; v < 256; ++v) {
            const double s = v / 255.0;
            const double lift = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
            const double blended = s < 0.5 ? b - (1 - 2 * s) * b * (1 - b) : b + (2 * s - 1) * (lift - b);
            const uchar *px = out.constScanLine(0) + 4 * v;
            const double alpha = px[3] / 255.0;
            const double drawn = px[0] / 255.0 + (1 - alpha) * b; // premultiplied "over"
            QVERIFY2(std::abs(drawn - blended) * 255 <= 1.0,
                     qPrintable(QStringLiteral("grain %1: %2 drawn, %3 blended").arg(v).arg(drawn * 255).arg(blended * 255)));
        }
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
