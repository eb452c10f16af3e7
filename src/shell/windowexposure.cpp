#include "windowexposure.h"

#include <QEvent>

WindowExposure::WindowExposure(QObject *parent)
    : QObject(parent)
{
}

void WindowExposure::setWindow(QWindow *window)
{
    if (m_window == window)
        return;
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = window;
    if (m_window) {
        m_window->installEventFilter(this);
        connect(m_window, &QWindow::visibilityChanged, this, &WindowExposure::update);
        connect(m_window, &QObject::destroyed, this, &WindowExposure::update);
    }
    emit windowChanged();
    update();
}

bool WindowExposure::eventFilter(QObject *watched, QEvent *event)
{
    // The application records the new exposure before it sends the event.
    if (watched == m_window && event->type() == QEvent::Expose)
        update();
    return QObject::eventFilter(watched, event);
}

void WindowExposure::update()
{
    const bool exposed = m_window && m_window->isVisible() && m_window->isExposed()
        && m_window->visibility() != QWindow::Minimized;
    if (m_exposed == exposed)
        return;
    m_exposed = exposed;
    emit exposedChanged();
}
