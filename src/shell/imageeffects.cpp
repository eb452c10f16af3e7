#include "imageeffects.h"

#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ImageEffects {

QImage noiseTile(int side)
{
    QImage image(side, side, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return {};
    QRandomGenerator *random = QRandomGenerator::system();
    for (int y = 0; y < side; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < side; ++x) {
            const auto v = uchar(random->bounded(256));
            row[4 * x] = v;
            row[4 * x + 1] = v;
            row[4 * x + 2] = v;
            row[4 * x + 3] = 255;
        }
    }
    return image;
}

QImage softLightOverlay(const QImage &greyTile, const QColor &base)
{
    if (greyTile.isNull())
        return {};
    // Soft light of a blend level s over a base level b:
    //   s < 0.5:  b - (1 - 2s) b (1 - b)          (towards black)
    //   s >= 0.5: b + (2s - 1) (D(b) - b)         (towards white)
    // with D(b) = ((16b - 12) b + 4) b up to 0.25 and sqrt(b) above. Drawing black at
    // alpha a moves b by a b, and white by a (1 - b); the alphas below make those moves
    // equal to the blend's.
    const double b = std::clamp(double(base.lightnessF()), 0.0, 1.0);
    const double lift = b <= 0.25 ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
    const double darkenPerStep = 1.0 - b;
    const double lightenPerStep = b < 1.0 ? (lift - b) / (1.0 - b) : 0.0;
    QImage grey = greyTile.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    QImage out(grey.size(), QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *src = grey.constScanLine(y);
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            const double s = src[4 * x] / 255.0;
            const bool lighten = s >= 0.5;
            const double alpha = lighten ? (2 * s - 1) * lightenPerStep : (1 - 2 * s) * darkenPerStep;
            const uchar a = uchar(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
            const uchar level = lighten ? a : 0; // premultiplied white or black
            dst[4 * x] = level;
            dst[4 * x + 1] = level;
            dst[4 * x + 2] = level;
            dst[4 * x + 3] = a;
        }
    }
    return out;
}

namespace {

void boxPass(std::vector<int> &line, std::vector<int> &scratch, int radius)
{
    const int n = int(line.size());
    const std::uint64_t window = 2 * std::uint64_t(radius) + 1;
    // The mean is taken by a multiply rather than a division, which is most of a pass's
    // time: with the reciprocal rounded up, the quotient is exact for every sum below
    // 2^32 / window, and a window of bytes sums to at most 255 × window.
    const bool exact = 255 * window * window < (std::uint64_t(1) << 32);
    const std::uint64_t reciprocal = ((std::uint64_t(1) << 32) + window - 1) / window;
    const int *in = line.data();
    int *out = scratch.data();
    std::uint64_t sum = 0;
    for (int i = 0; i <= radius && i < n; ++i)
        sum += std::uint64_t(in[i]);
    for (int i = 0; i < n; ++i) {
        out[i] = exact ? int((sum * reciprocal) >> 32) : int(sum / window);
        if (i >= radius)
            sum -= std::uint64_t(in[i - radius]);
        if (i + radius + 1 < n)
            sum += std::uint64_t(in[i + radius + 1]);
    }
    line.swap(scratch);
}

} // namespace

void blur(QImage &image, double sigma)
{
    if (image.isNull() || sigma <= 0)
        return;
    if (image.format() != QImage::Format_RGBA8888_Premultiplied)
        image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    // Three box passes of this radius come close to a Gaussian of the given sigma.
    const int radius = std::max(1, int(std::lround(std::sqrt(sigma * sigma + 0.25) - 0.5)));
    const int w = image.width();
    const int h = image.height();
    // The pixels are reached through one pointer: scanLine() checks for sharing on every
    // call, which over a column's pixels cost more than the blur.
    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    std::vector<int> line, scratch;
    for (int channel = 0; channel < 4; ++channel) {
        line.resize(w);
        scratch.resize(w);
        for (int y = 0; y < h; ++y) {
            uchar *row = bits + y * stride + channel;
            for (int x = 0; x < w; ++x)
                line[x] = row[4 * x];
            for (int pass = 0; pass < 3; ++pass)
                boxPass(line, scratch, radius);
            for (int x = 0; x < w; ++x)
                row[4 * x] = uchar(line[x]);
        }
        line.resize(h);
        scratch.resize(h);
        for (int x = 0; x < w; ++x) {
            uchar *column = bits + 4 * x + channel;
            for (int y = 0; y < h; ++y)
                line[y] = column[y * stride];
            for (int pass = 0; pass < 3; ++pass)
                boxPass(line, scratch, radius);
            for (int y = 0; y < h; ++y)
                column[y * stride] = uchar(line[y]);
        }
    }
}

int shadowPadding(int blurRadius)
{
    // The drop shadows are specified by blur radius; half of it serves as the sigma,
    // and three sigmas hold all that is visible.
    return int(std::ceil(1.5 * std::max(0, blurRadius)));
}

int shadowEdge(int cornerRadius, int blurRadius)
{
    return 2 * shadowPadding(blurRadius) + std::clamp(cornerRadius, 0, 200) + 1;
}

int shadowStretchMinimum(int cornerRadius, int blurRadius)
{
    // The nine-patch spans the card plus the padding on both sides; its two borders
    // must fit in that span with room to spare.
    return 2 * shadowEdge(cornerRadius, blurRadius) - 2 * shadowPadding(blurRadius);
}

QImage shadowPatch(int cornerRadius, int blurRadius, QSize card)
{
    cornerRadius = std::clamp(cornerRadius, 0, 200);
    blurRadius = std::clamp(blurRadius, 0, 200);
    const int pad = shadowPadding(blurRadius);
    // The blur reaches pad pixels into the shape too: the stretched middle must lie
    // beyond that to be fully dark.
    const int edge = shadowEdge(cornerRadius, blurRadius);
    const int stretchMinimum = shadowStretchMinimum(cornerRadius, blurRadius);
    const auto shapeLength = [&](int cardLength) {
        const int exact = std::clamp(cardLength, 0, 4096);
        return exact > 0 && exact < stretchMinimum ? exact : 2 * edge + 2 - 2 * pad;
    };
    const int innerWidth = shapeLength(card.width());
    const int innerHeight = shapeLength(card.height());
    QImage image(innerWidth + 2 * pad, innerHeight + 2 * pad, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        const qreal radius = std::min<qreal>(cornerRadius, std::min(innerWidth, innerHeight) / 2.0);
        painter.drawRoundedRect(QRectF(pad, pad, innerWidth, innerHeight), radius, radius);
    }
    blur(image, blurRadius / 2.0);
    return image;
}

QImage blurredSymbol(const QString &svgPath, const QColor &color, int size, int blurRadius)
{
    size = std::clamp(size, 1, 2048);
    blurRadius = std::clamp(blurRadius, 0, 200);
    const int pad = shadowPadding(blurRadius);
    QImage image(size + 2 * pad, size + 2 * pad, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svgPath);
    if (renderer.isValid()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(pad, pad, size, size));
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    blur(image, blurRadius / 2.0);
    return image;
}

} // namespace ImageEffects
