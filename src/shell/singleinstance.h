#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// One Tovik per user session. The first instance owns the application's name on the
// session bus and is asked through it to show its window (org.freedesktop.Application
// Activate, the counterpart of clicking a running application's icon); a later start
// finds the name taken, asks the owner and ends. Without a bus every start runs alone.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role {
        First,  // owns the name: go on starting, and show the window when asked
        Second, // another instance runs and was asked to show its window: end now
        Alone,  // no session bus: run as if no other instance could exist
    };

    SingleInstance(const QDBusConnection &bus, const QString &appId, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Claims the name; when another instance holds it, asks that one to show its window.
    // An owner that ended meanwhile leaves the name free, and the claim is made again.
    Role start();

    static constexpr int kCallTimeoutMs = 5000;

signals:
    void activateRequested();

private:
    enum class Claim { Owned, Taken, NoBus };
    Claim claim();
    bool askOwnerToShow();

    QDBusConnection m_bus;
    QString m_appId;
    bool m_registered = false;
};
