#pragma once

#include <QByteArray>
#include <QString>

namespace tovik::test {

// An overlayfs mounted on a folder for as long as this lives, as live sessions and
// containers give a home: `lower` holds what the test put there before, read-only
// beneath; the upper and work folders are made in `scratch`, which must lie on one
// file system with nothing else in it. Mounting needs root (tests run as root in CI);
// where the machine does not allow it, mounted() is false and why() says so, for a
// QSKIP. Unmounted (detached) on destruction.
class OverlayMount
{
public:
    OverlayMount(const QString &lower, const QString &scratch, const QString &at);
    ~OverlayMount();
    OverlayMount(const OverlayMount &) = delete;
    OverlayMount &operator=(const OverlayMount &) = delete;

    bool mounted() const { return m_mounted; }
    QString why() const { return m_why; }
    QString path() const;

private:
    QByteArray m_path;
    QString m_why;
    bool m_mounted = false;
};

} // namespace tovik::test
