#include "overlaymount.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

namespace tovik::test {

OverlayMount::OverlayMount(const QString &lower, const QString &scratch, const QString &at)
    : m_path(QFile::encodeName(QDir::cleanPath(at)))
{
    const QString upper = scratch + QStringLiteral("/upper");
    const QString work = scratch + QStringLiteral("/work");
    if (!QDir().mkpath(upper) || !QDir().mkpath(work) || !QDir().mkpath(at)) {
        m_why = QStringLiteral("the overlay's folders could not be made");
        return;
    }
    // The option string separates with commas and colons: temporary paths hold neither.
    const QByteArray options = "lowerdir=" + QFile::encodeName(lower) + ",upperdir=" + QFile::encodeName(upper)
                               + ",workdir=" + QFile::encodeName(work);
    if (::mount("overlay", m_path.constData(), "overlay", MS_NOSUID | MS_NODEV, options.constData()) == 0)
        m_mounted = true;
    else
        m_why = QStringLiteral("this machine does not allow an overlayfs mount here: ")
                + QString::fromLocal8Bit(std::strerror(errno));
}

OverlayMount::~OverlayMount()
{
    // Detached: a descriptor a failed test left open must not keep the mount.
    if (m_mounted)
        ::umount2(m_path.constData(), MNT_DETACH);
}

QString OverlayMount::path() const
{
    return QFile::decodeName(m_path);
}

} // namespace tovik::test
