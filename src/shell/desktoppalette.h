#pragma once

#include <QObject>
#include <QPalette>

#include <functional>

class SystemAppearance;

// The desktop's own look where the settings portal gives no answer (a plain window
// manager, older desktops, many X11 sessions): the palette the platform theme gives
// the application (KDE's, GTK's, or the window system's) is dark when its window is
// darker than its text. Changes of that palette or of the theme while running are
// reported to the appearance, so that "System" follows them.
class DesktopPalette : public QObject
{
    Q_OBJECT

public:
    using Source = std::function<QPalette()>;

    // Installs the palette test as the appearance's fallback and reports the
    // application's palette and theme change events to it. The follower is a child of
    // the appearance and lives as long as it.
    static void follow(SystemAppearance *appearance, Source source = &currentPalette);

    // Dark when the window is darker than its text. Roles the application set itself
    // are its own choice, not the desktop's, and are never read back as the desktop's.
    static bool looksDark(const QPalette &palette);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DesktopPalette(SystemAppearance *appearance);
    static QPalette currentPalette();

    SystemAppearance *m_appearance = nullptr;
};
