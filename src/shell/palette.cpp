/*
 * Builds the two fixed colour schemes as single Palette objects. Each is made on the first call to
 * dark() or light(), and every later call returns that same object. Every colour is written as
 * 0–255 channels plus an opacity from 0 to 1, through a local helper. The constructor marks each
 * object as owned by C++, so the shared pointers stay valid for the life of the process.
 */
#include "palette.h"

#include <QQmlEngine>

namespace {

// The opacity is a fraction, not a 0–255 value: 0.72 comes out as an alpha of about 184 of 255.
QColor rgba(int r, int g, int b, double opacity)
{
    QColor c(r, g, b);
    c.setAlphaF(opacity);
    return c;
}

} // namespace

Palette::Palette(bool isDark, const Colors &colors)
    : m_isDark(isDark), m_c(colors)
{
    // A parentless QObject handed to QML as a property value could otherwise be deleted by the
    // JavaScript garbage collector, which would leave the pointer held in the function-local
    // static dangling.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

Palette *Palette::dark()
{
    // A function-local static is initialised once, on the first call, and C++ makes that
    // initialisation thread-safe; the object is never deleted.
    static Palette *const palette = new Palette(true, {
        .win = rgba(28, 28, 30, 1),
        .sidebar = rgba(38, 38, 40, 0.72),
        .content = rgba(28, 28, 30, 1),
        .card = rgba(44, 44, 46, 1),
        .cardHover = rgba(51, 51, 53, 1),
        .well = rgba(36, 36, 38, 1),
        .sep = rgba(255, 255, 255, 0.09),
        .sep2 = rgba(255, 255, 255, 0.055),
        .label = rgba(255, 255, 255, 1),
        .label2 = rgba(255, 255, 255, 0.66),
        .label3 = rgba(255, 255, 255, 0.56),
        .btn = rgba(255, 255, 255, 0.11),
        .btnHover = rgba(255, 255, 255, 0.17),
        .accent = rgba(10, 132, 255, 1),
        .accentHover = rgba(61, 157, 255, 1),
        .accentTint = rgba(10, 132, 255, 0.16),
        .red = rgba(255, 69, 58, 1),
        .redHover = rgba(255, 98, 89, 1),
        .green = rgba(48, 209, 88, 1),
        .amber = rgba(255, 214, 10, 1),
        .sheet = rgba(58, 58, 60, 1),
        .scrim = rgba(0, 0, 0, 0.42),
    });
    return palette;
}

Palette *Palette::light()
{
    static Palette *const palette = new Palette(false, {
        .win = rgba(255, 255, 255, 1),
        .sidebar = rgba(246, 246, 248, 0.8),
        .content = rgba(255, 255, 255, 1),
        .card = rgba(245, 245, 247, 1),
        .cardHover = rgba(238, 238, 241, 1),
        .well = rgba(250, 250, 252, 1),
        .sep = rgba(0, 0, 0, 0.09),
        .sep2 = rgba(0, 0, 0, 0.055),
        .label = rgba(0, 0, 0, 1),
        .label2 = rgba(0, 0, 0, 0.64),
        .label3 = rgba(0, 0, 0, 0.58),
        .btn = rgba(0, 0, 0, 0.06),
        .btnHover = rgba(0, 0, 0, 0.10),
        .accent = rgba(0, 122, 255, 1),
        .accentHover = rgba(10, 111, 224, 1),
        .accentTint = rgba(0, 122, 255, 0.12),
        .red = rgba(255, 59, 48, 1),
        .redHover = rgba(227, 42, 32, 1),
        .green = rgba(52, 199, 89, 1),
        .amber = rgba(255, 159, 10, 1),
        .sheet = rgba(242, 242, 245, 1),
        .scrim = rgba(0, 0, 0, 0.24),
    });
    return palette;
}
