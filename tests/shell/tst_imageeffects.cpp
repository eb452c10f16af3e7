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

    // A card too short for the nine-patch's borders (a one-line notice) gets a shadow
    // made for its own height: down a column through the middle the shadow fades in
    // from nothing to its darkest at the card's middle and out again, with no flat band
    // and no hard cut anywhere.
    void shortCardsGetASmoothShadow_data()
    {
        QTest::addColumn<int>("corner");
        QTest::addColumn<int>("blurRadius");
        QTest::addColumn<QSize>("card");
        QTest::addRow("one-line notice") << 12 << 22 << QSize(340, 44);
        QTest::addRow("just under the stretch minimum") << 12 << 22 << QSize(340, 91);
        QTest::addRow("thin strip") << 12 << 22 << QSize(400, 6);
        QTest::addRow("narrow and short") << 16 << 40 << QSize(60, 50);
    }

    void shortCardsGetASmoothShadow()
    {
        QFETCH(int, corner);
        QFETCH(int, blurRadius);
        QFETCH(QSize, card);
        QVERIFY(card.height() < ImageEffects::shadowStretchMinimum(corner, blurRadius));
        const int pad = ImageEffects::shadowPadding(blurRadius);
        const QImage patch = ImageEffects::shadowPatch(corner, blurRadius, card);
        QCOMPARE(patch.height(), card.height() + 2 * pad);
        const int x = patch.width() / 2;
        const int middle = patch.height() / 2;
        QVERIFY(qAlpha(patch.pixel(x, 0)) <= 2);
        QVERIFY(qAlpha(patch.pixel(x, patch.height() - 1)) <= 2);
        for (int y = 1; y < patch.height(); ++y) {
            const int above = qAlpha(patch.pixel(x, y - 1));
            const int here = qAlpha(patch.pixel(x, y));
            const QByteArray where = QByteArray::number(y);
            QVERIFY2(std::abs(here - above) <= 16, where.constData());
            if (y <= middle)
                QVERIFY2(here >= above, where.constData());
            else if (y > middle + 1)
                QVERIFY2(here <= above, where.constData());
        }
    }

    // Long enough, an axis keeps the shared nine-patch, whatever the card's length.
    void longAxesKeepTheStretchablePatch()
    {
        const int edge = ImageEffects::shadowEdge(12, 22);
        const int minimum = ImageEffects::shadowStretchMinimum(12, 22);
        QCOMPARE(ImageEffects::shadowPatch(12, 22, QSize(minimum, 0)).size(), QSize(2 * edge + 2, 2 * edge + 2));
        QCOMPARE(ImageEffects::shadowPatch(12, 22, QSize(0, minimum - 1)).size(),
                 QSize(2 * edge + 2, minimum - 1 + 2 * ImageEffects::shadowPadding(22)));
    }

    void outOfRangeSizesAreClamped()
    {
        QVERIFY(!ImageEffects::shadowPatch(-5, 100000).isNull());
        QVERIFY(ImageEffects::blurredSymbol(QStringLiteral("/nonexistent.svg"), Qt::red, 0, -3).width() >= 1);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestImageEffects)
#include "tst_imageeffects.moc"
