#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QSize>

class QScreen;
class QWindow;

// Keeps the main window inside its screen's available area: it opens at its first
// size and minimum where they fit, else as large as the area leaves (a 1920 × 1200
// screen at twice the scale offers 960 × 600 and less its panels), with its title bar
// and its foot on screen. The frame the window manager draws is known only once the
// window is shown, so the window is placed again when it is. On another screen, or
// when the panels change, the minimum follows the room there; the window itself is
// left where the user put it.
class MainWindowFit : public QObject
{
    Q_OBJECT

public:
    // Takes the window's present size and minimum as the wanted ones; call before the
    // window is first shown. The fit is the window's child.
    explicit MainWindowFit(QWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeOpening();
    void keepInsideWithFrame();
    void followScreen(QScreen *screen);
    void fitMinimum();

    QWindow *m_window = nullptr;
    QSize m_wanted;
    QSize m_minimum;
    QMargins m_frame;
    QPointer<QScreen> m_screen;
};
