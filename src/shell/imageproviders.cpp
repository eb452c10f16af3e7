/*
 * Serves the pictures the QML views ask for by URL id, each one drawn by ImageEffects: a grain
 * overlay for each colour scheme, nine-patch drop shadows, and blurred tinted symbols. Each
 * provider splits its id on '/' into fields. A missing or non-numeric field reads as 0, because
 * QStringList::value gives an empty string and toInt turns that into 0. The numbers go on
 * unchecked, and the effect functions clamp them. installImageProviders registers the three
 * providers, and keepBlurredSymbols can later swap the symblur provider for one that caches.
 */
#include "imageproviders.h"

#include "imageeffects.h"
#include "palette.h"
#include "symbolicons.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlEngine>
#include <QQuickImageProvider>

namespace {

// Side of the grain tile in pixels, and also the size of the transparent tile used when an overlay
// cannot be made.
constexpr int grainSide = 140;

class NoiseProvider : public QQuickImageProvider
{
public:
    NoiseProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString &id, QSize *size, const QSize &) override
    {
        // One random tile per process, shared by every overlay; each scheme draws it as
        // an overlay made for its own window colour.
        static const QImage grain = ImageEffects::noiseTile(grainSide);
        // These statics are built once, on the first request, from the same grain, so the two
        // schemes differ only in tone. Any id other than "light", including an empty one, gets the
        // dark overlay.
        static const QImage dark = overlayFor(grain, Palette::dark()->win());
        static const QImage light = overlayFor(grain, Palette::light()->win());
        const QImage &tile = id == QLatin1String("light") ? light : dark;
        *size = tile.size();
        return tile;
    }

private:
    static QImage overlayFor(const QImage &grain, const QColor &base)
    {
        QImage made = ImageEffects::softLightOverlay(grain, base);
        // A transparent tile of the grain's size stands in for a failed overlay, so the view draws
        // nothing instead of getting a null image.
        if (made.isNull()) {
            made = QImage(grainSide, grainSide, QImage::Format_RGBA8888_Premultiplied);
            made.fill(Qt::transparent);
        }
        return made;
    }
};

class ShadowProvider : public QQuickImageProvider
{
public:
    ShadowProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString &id, QSize *size, const QSize &) override
    {
        // For example, "8/24/60/0" gives corner 8, blur 24 and card 60 × 0. The padding is
        // ceil(1.5 × 24) = 36, the edge is 72 + 8 + 1 = 81, and the stretch minimum is 162 − 72 =
        // 90. A width of 60 is drawn at its own length, while the height of 0 stays stretchable. A
        // width of 100 would also stretch.
        const QStringList parts = id.split(QLatin1Char('/'));
        const int corner = parts.value(0).toInt();
        const int blur = parts.value(1).toInt();
        const QSize card(parts.value(2).toInt(), parts.value(3).toInt());
        QImage image = ImageEffects::shadowPatch(corner, blur, card);
        *size = image.size();
        return image;
    }
};

QImage blurredSymbolImage(const QString &id)
{
    const QStringList parts = id.split(QLatin1Char('/'));
    const QString symbol = parts.value(0);
    // The colour field has no '#', so one is added before parsing. If the colour does not parse,
    // the symbol is drawn grey. The size and blur are clamped later, by blurredSymbol.
    const QColor color = QColor::fromString(QLatin1Char('#') + parts.value(1));
    const int side = parts.value(2).toInt();
    const int blur = parts.value(3).toInt();
    return ImageEffects::blurredSymbol(SymbolIcons::filePath(symbol), color.isValid() ? color : QColor(Qt::gray),
                                       side, blur);
}

// Blurs anew on each request: the image cache holds what the shown screen uses.
class SymbolBlurProvider : public QQuickImageProvider
{
public:
    SymbolBlurProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString &id, QSize *size, const QSize &) override
    {
        // No caching here: every request blurs the symbol again.
        QImage image = blurredSymbolImage(id);
        *size = image.size();
        return image;
    }
};

// Blurs each symbol and colour once and keeps it for the life of the engine.
class KeptSymbolBlurProvider : public QQuickImageProvider
{
public:
    KeptSymbolBlurProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString &id, QSize *size, const QSize &) override
    {
        // The lock stops concurrent requests from racing on the hash. Every distinct id, so every
        // symbol, colour, size and blur, gets its own entry, and entries are never dropped.
        QMutexLocker lock(&m_mutex);
        auto kept = m_images.constFind(id);
        if (kept == m_images.cend())
            kept = m_images.insert(id, blurredSymbolImage(id));
        *size = kept->size();
        return *kept;
    }

private:
    QMutex m_mutex;
    QHash<QString, QImage> m_images;
};

} // namespace

void installImageProviders(QQmlEngine &engine)
{
    // Each name that already has a provider keeps it. The engine takes ownership of each provider
    // it adds.
    if (!engine.imageProvider(QStringLiteral("noise")))
        engine.addImageProvider(QStringLiteral("noise"), new NoiseProvider);
    if (!engine.imageProvider(QStringLiteral("shadow")))
        engine.addImageProvider(QStringLiteral("shadow"), new ShadowProvider);
    if (!engine.imageProvider(QStringLiteral("symblur")))
        engine.addImageProvider(QStringLiteral("symblur"), new SymbolBlurProvider);
}

void keepBlurredSymbols(QQmlEngine &engine)
{
    // The old symblur provider is removed first, so that the caching one is the provider that
    // serves symblur from then on.
    engine.removeImageProvider(QStringLiteral("symblur"));
    engine.addImageProvider(QStringLiteral("symblur"), new KeptSymbolBlurProvider);
}
