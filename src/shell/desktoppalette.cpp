#include "desktoppalette.h"

#include "platform/systemappearance.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

void DesktopPalette::follow(SystemAppearance *appearance, Source source)
{
    appearance->setFallback([source = std::move(source)] { return looksDark(source()); });
    qApp->installEventFilter(new DesktopPalette(appearance));
}

bool DesktopPalette::looksDark(const QPalette &palette)
{
    // Qt marks the roles an application set with setPalette(); the rest come from the
    // platform theme.
    if (palette.isBrushSet(QPalette::Active, QPalette::Window)
        || palette.isBrushSet(QPalette::Active, QPalette::WindowText))
        return false;
    return palette.color(QPalette::Active, QPalette::Window).lightnessF()
        < palette.color(QPalette::Active, QPalette::WindowText).lightnessF();
}

DesktopPalette::DesktopPalette(SystemAppearance *appearance)
    : QObject(appearance)
    , m_appearance(appearance)
{
}

QPalette DesktopPalette::currentPalette()
{
    return QGuiApplication::palette();
}

bool DesktopPalette::eventFilter(QObject *watched, QEvent *event)
{
    // The application hears of a new palette once; a new theme is told to each window.
    const bool paletteChanged = event->type() == QEvent::ApplicationPaletteChange && watched == qApp;
    const bool themeChanged = event->type() == QEvent::ThemeChange && watched->isWindowType();
    if (paletteChanged || themeChanged)
        m_appearance->reportThemeChange();
    return QObject::eventFilter(watched, event);
}
