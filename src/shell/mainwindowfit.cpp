/*
 * Fits the main window to its screen's available area in two steps. On construction it is placed
 * from the wanted size and minimum, using the frame margins known at that time. On a later
 * exposure where the margins differ, the minimum is refitted and the window is moved back inside.
 * A connection to the current screen's availableGeometryChanged is replaced whenever the window
 * changes screen, and it keeps the minimum within the room on that screen.
 */
#include "mainwindowfit.h"

#include "windowplacement.h"

#include <QEvent>
#include <QScreen>
#include <QWindow>

MainWindowFit::MainWindowFit(QWindow *window)
    : QObject(window)
    , m_window(window)
    , m_wanted(window->size())
    , m_minimum(window->minimumSize())
{
    // The placement comes before the filter and the screen tracking are set up, so the first
    // geometry is taken from the wanted sizes.
    placeOpening();
    window->installEventFilter(this);
    connect(window, &QWindow::screenChanged, this, &MainWindowFit::followScreen);
    followScreen(window->screen());
}

void MainWindowFit::placeOpening()
{
    const QScreen *screen = m_window->screen();
    if (!screen)
        return;
    // The margins used here are stored, so the expose filter can spot when the real frame turns
    // out to be different.
    m_frame = m_window->frameMargins();
    const WindowPlacement placement = openingPlacement(m_wanted, m_minimum, screen->availableGeometry(), m_frame);
    m_window->setMinimumSize(placement.minimum);
    m_window->setGeometry(placement.geometry);
}

bool MainWindowFit::eventFilter(QObject *watched, QEvent *event)
{
    // The window manager's frame is known from the first exposure on; it changes when
    // the window manager or its theme does.
    if (watched == m_window && event->type() == QEvent::Expose && m_window->isExposed()
        && m_window->frameMargins() != m_frame)
        keepInsideWithFrame();
    return QObject::eventFilter(watched, event);
}

void MainWindowFit::keepInsideWithFrame()
{
    m_frame = m_window->frameMargins();
    fitMinimum();
    if (const QScreen *screen = m_window->screen()) {
        const QRect kept = keptInside(m_window->geometry(), screen->availableGeometry(), m_frame);
        if (kept != m_window->geometry())
            m_window->setGeometry(kept);
    }
}

void MainWindowFit::followScreen(QScreen *screen)
{
    // Drops the old screen's connections, so a screen the window has left no longer changes its
    // minimum.
    if (m_screen)
        disconnect(m_screen, nullptr, this, nullptr);
    m_screen = screen;
    if (screen)
        connect(screen, &QScreen::availableGeometryChanged, this, &MainWindowFit::fitMinimum);
    fitMinimum();
}

void MainWindowFit::fitMinimum()
{
    // The minimum is always worked out from the wanted m_minimum, not from the current one, so it
    // grows back when the room returns.
    if (const QScreen *screen = m_window->screen())
        m_window->setMinimumSize(minimumInside(m_minimum, screen->availableGeometry(), m_window->frameMargins()));
}
