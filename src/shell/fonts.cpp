#include "fonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

namespace {

qreal logicalDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

} // namespace

QFont Fonts::of(qreal pixels, int weight, qreal letterSpacing)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(pixels * 72.0 / logicalDpi());
    font.setWeight(QFont::Weight(weight));
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

QFont Fonts::digits(qreal pixels, int weight)
{
    QFont font = of(pixels, weight);
    // The common sans faces (DejaVu, Noto, Cantarell) draw their default digits with
    // one width; only fall back to the fixed face when the system font is unknown.
    static const bool proportionalDigits = [] {
        const QFontMetricsF metrics(QGuiApplication::font());
        return metrics.horizontalAdvance(QLatin1Char('1')) != metrics.horizontalAdvance(QLatin1Char('0'));
    }();
    if (proportionalDigits) {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setPointSizeF(font.pointSizeF());
        fixed.setWeight(font.weight());
        return fixed;
    }
    return font;
}
