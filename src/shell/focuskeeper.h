#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

// Keeps the keyboard on a control of `window`. When the item that has it goes away
// (hidden, disabled or destroyed: a Scan button when its results arrive, a notice's
// close button, a run's Stop button when the run ends), Qt Quick leaves the keyboard on
// an item around it that no Tab reaches, or on nothing; the keeper then gives it to the
// control nearest to where the lost one was, preferring what took its place. A move made
// on purpose, to any item, is left alone. The ring shows when the keyboard was in use.
class FocusKeeper : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)

public:
    explicit FocusKeeper(QObject *parent = nullptr);

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);

signals:
    void windowChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusMoved();
    void rescue();
    bool fellFromHolder(const QQuickItem *item) const;
    void hold(QQuickItem *item);

    QPointer<QQuickWindow> m_window;
    // What had the keyboard last, its ancestors and where it was in the window.
    QPointer<QQuickItem> m_holder;
    QList<QPointer<const QQuickItem>> m_around;
    QRectF m_place;
    // Where the keyboard fell, while a rescue is pending.
    QPointer<QQuickItem> m_fallenOn;
    bool m_rescuePending = false;
    bool m_keyboardInUse = false;
};
