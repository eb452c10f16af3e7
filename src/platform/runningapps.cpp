#include "runningapps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QString executableOf(const QByteArray &procDir)
{
    char target[4096];
    const ssize_t length = ::readlink((procDir + "/exe").constData(), target, sizeof target);
    if (length <= 0 || size_t(length) >= sizeof target)
        return {};
    return QFile::decodeName(QByteArray(target, length));
}

bool liesInside(const QString &executable, const QStringList &roots)
{
    for (const QString &root : roots) {
        // A one-file application (an AppImage) is the executable itself.
        if (executable == root || executable.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}

} // namespace

QList<RunningApps::Instance> RunningApps::find(const QString &appPath)
{
    // The kernel reports executables by their resolved path; match the path as
    // given and as resolved, so a linked folder on the way does not hide a process.
    QStringList roots{QDir::cleanPath(appPath)};
    const QString canonical = QFileInfo(appPath).canonicalFilePath();
    if (!canonical.isEmpty() && canonical != roots.first())
        roots.append(canonical);
    if (roots.first() == u"/" || roots.first().isEmpty())
        return {};

    QList<Instance> instances;
    const uid_t self = ::getuid();
    const pid_t own = ::getpid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const int pid = entry.toInt(&numeric);
        if (!numeric || pid <= 0 || pid == own)
            continue;
        const QByteArray procDir = "/proc/" + entry.toLatin1();
        struct stat st;
        if (::stat(procDir.constData(), &st) != 0 || st.st_uid != self)
            continue;
        if (!liesInside(executableOf(procDir), roots))
            continue;
        UniqueFd pidfd(int(::syscall(SYS_pidfd_open, pid, 0)));
        if (!pidfd)
            continue;
        // The pid may have been recycled between the look and the open: look again
        // now that the descriptor pins whichever process holds it.
        if (!liesInside(executableOf(procDir), roots))
            continue;
        instances.append(Instance{pid, std::make_shared<UniqueFd>(std::move(pidfd))});
    }
    return instances;
}

bool RunningApps::requestQuit(const Instance &instance)
{
    if (!instance.pidfd || !*instance.pidfd)
        return false;
    return ::syscall(SYS_pidfd_send_signal, instance.pidfd->get(), SIGTERM, nullptr, 0) == 0;
}

bool RunningApps::hasExited(const Instance &instance)
{
    if (!instance.pidfd || !*instance.pidfd)
        return true;
    pollfd watch{instance.pidfd->get(), POLLIN, 0};
    int ready = 0;
    do
        ready = ::poll(&watch, 1, 0);
    while (ready < 0 && errno == EINTR);
    return ready != 0;
}
