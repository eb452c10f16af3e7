#include "mountwatch.h"

#include <QSocketNotifier>

#include <fcntl.h>

MountWatch::MountWatch(QObject *parent)
    : QObject(parent)
    , m_mountinfo(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC))
{
    if (!m_mountinfo)
        return;
    // The file is always readable: only its exceptional condition (POLLPRI) says that
    // the mounts changed, and the poll that reports it also clears it.
    m_notifier = new QSocketNotifier(m_mountinfo.get(), QSocketNotifier::Exception, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &MountWatch::changed);
}

MountWatch::~MountWatch()
{
    // The notifier goes before the descriptor it watches is closed.
    delete m_notifier;
}
