#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <QtQml/qqml.h>

// Whether a window can be seen at all: shown, not minimised, and exposed (the platform
// unexposes a window that is unmapped, and some also one that is wholly covered).
// Views that keep moving (the backdrop's drift, a spinner) run only while it holds, so
// that a window nobody sees costs nothing. It also tells when a Qt Quick window has
// presented its first frame: work that would only slow that frame waits for it.
class WindowExposure : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool exposed READ exposed NOTIFY exposedChanged)
    Q_PROPERTY(bool drawn READ drawn NOTIFY drawnChanged)

public:
    explicit WindowExposure(QObject *parent = nullptr);

    QWindow *window() const { return m_window; }
    void setWindow(QWindow *window);
    bool exposed() const { return m_exposed; }
    bool drawn() const { return m_drawn; }

signals:
    void windowChanged();
    void exposedChanged();
    void drawnChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();
    void setDrawn(bool drawn);

    QPointer<QWindow> m_window;
    bool m_exposed = false;
    bool m_drawn = false;
};
