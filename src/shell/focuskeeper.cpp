#include "focuskeeper.h"

#include "focuschain.h"

#include <QEvent>

FocusKeeper::FocusKeeper(QObject *parent)
    : QObject(parent)
{
}

void FocusKeeper::setWindow(QQuickWindow *window)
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
        connect(m_window, &QQuickWindow::activeFocusItemChanged, this, &FocusKeeper::focusMoved);
        hold(m_window->activeFocusItem());
    }
    emit windowChanged();
}

bool FocusKeeper::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: the window passes events on while it is being destroyed, when it
    // is no longer a QQuickWindow that the pointer could be read as.
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::MouseButtonPress) && watched == m_window)
        m_keyboardInUse = type == QEvent::KeyPress;
    return QObject::eventFilter(watched, event);
}

// Qt Quick hands the keyboard of an item that goes away to an item around it (its focus
// scope), or to nothing: a move onto an ancestor of the last holder, or to no item, is
// such a fall; a move anywhere else was asked for.
bool FocusKeeper::fellFromHolder(const QQuickItem *item) const
{
    if (!item || item == m_window->contentItem())
        return true;
    for (const QPointer<const QQuickItem> &around : m_around) {
        if (around == item)
            return true;
    }
    return false;
}

void FocusKeeper::focusMoved()
{
    QQuickItem *now = m_window->activeFocusItem();
    if (fellFromHolder(now) && !FocusChain::isStop(now)) {
        // Looked at once the change is over: a card gives the keyboard back as it
        // closes, a loader makes what takes the control's place.
        m_fallenOn = now;
        if (!m_rescuePending) {
            m_rescuePending = true;
            QMetaObject::invokeMethod(this, &FocusKeeper::rescue, Qt::QueuedConnection);
        }
        return;
    }
    hold(now);
}

void FocusKeeper::hold(QQuickItem *item)
{
    m_holder = item;
    m_around.clear();
    for (const QQuickItem *it : FocusChain::around(item))
        m_around.append(it);
    m_place = FocusChain::placeOf(item);
}

void FocusKeeper::rescue()
{
    m_rescuePending = false;
    if (!m_window)
        return;
    QQuickItem *now = m_window->activeFocusItem();
    // Someone gave the keyboard a place meanwhile.
    if (now != m_fallenOn.data() || FocusChain::isStop(now))
        return;
    QList<const QQuickItem *> around;
    for (const QPointer<const QQuickItem> &item : m_around)
        around.append(item.data());
    QQuickItem *target = FocusChain::nearestStop(m_window->contentItem(), m_place, around);
    if (target)
        target->forceActiveFocus(m_keyboardInUse ? Qt::TabFocusReason : Qt::OtherFocusReason);
}
