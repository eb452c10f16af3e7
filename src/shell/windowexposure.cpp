#include "windowexposure.h"

#include <QEvent>
#include <QQuickWindow>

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
    setDrawn(false);
    if (m_window) {
        m_window->installEventFilter(this);
        connect(m_window, &QWindow::visibilityChanged, this, &WindowExposure::update);
        connect(m_window, &QObject::destroyed, this, &WindowExposure::update);
        // A threaded render loop swaps on its own thread: the note is queued to this one.
        if (auto *quick = qobject_cast<QQuickWindow *>(m_window.data()))
            connect(quick, &QQuickWindow::frameSwapped, this, [this] { setDrawn(true); }, Qt::QueuedConnection);
    }
    emit windowChanged();
    update();
}

void WindowExposure::setDrawn(bool drawn)
{
    if (m_drawn == drawn)
        return;
    m_drawn = drawn;
    // Only the first frame matters; later ones need not come back here.
    if (m_drawn && m_window)
        disconnect(qobject_cast<QQuickWindow *>(m_window.data()), &QQuickWindow::frameSwapped, this, nullptr);
    emit drawnChanged();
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
