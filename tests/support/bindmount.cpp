#include "bindmount.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

namespace tovik::test {

BindMount::BindMount(const QString &source, const QString &target)
    : m_target(QDir::cleanPath(target))
{
    QDir().mkpath(m_target);
    if (::mount(QFile::encodeName(source).constData(), QFile::encodeName(m_target).constData(), nullptr, MS_BIND,
                nullptr)
        == 0)
        m_mounted = true;
    else
        m_why = QStringLiteral("this machine does not allow a bind mount here: ") + QString::fromLocal8Bit(std::strerror(errno));
}

BindMount::~BindMount()
{
    // Detached: a descriptor a failed test left open must not keep the mount.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_target).constData(), MNT_DETACH);
}

} // namespace tovik::test
