#include "runningapps.h"

#include <QDir>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const QByteArray deletedSuffix = QByteArrayLiteral(" (deleted)");

// The executable's path as the kernel gives it: bytes, compared as bytes, since two
// names that are not valid UTF-8 can decode to the same text.
QByteArray executableOf(const QByteArray &procDir)
{
    char target[4096];
    const ssize_t length = ::readlink((procDir + "/exe").constData(), target, sizeof target);
    if (length <= 0 || size_t(length) >= sizeof target)
        return {};
    return QByteArray(target, length);
}

bool liesInside(const QByteArray &executable, const QList<QByteArray> &roots)
{
    for (const QByteArray &root : roots) {
        // A one-file application (an AppImage) is the executable itself.
        if (executable == root || executable.startsWith(root + '/'))
            return true;
    }
    return false;
}

// Whether the process runs an executable of the application. One replaced or deleted
// on disk while it runs (an AppImage updated in place) shows as "<path> (deleted)";
// that is still the application, unless a file really is named so and is the one running.
bool runsFrom(const QByteArray &procDir, const QList<QByteArray> &roots)
{
    const QByteArray executable = executableOf(procDir);
    if (liesInside(executable, roots))
        return true;
    if (!executable.endsWith(deletedSuffix) || !liesInside(executable.chopped(deletedSuffix.size()), roots))
        return false;
    struct stat named;
    struct stat running;
    const bool literal = ::lstat(executable.constData(), &named) == 0
                         && ::stat((procDir + "/exe").constData(), &running) == 0
                         && named.st_dev == running.st_dev && named.st_ino == running.st_ino;
    return !literal;
}

} // namespace

QList<RunningApps::Instance> RunningApps::find(const QByteArray &appPath)
{
    // The kernel reports executables by their resolved path; match the path as
    // given and as resolved, so a linked folder on the way does not hide a process.
    QByteArray cleaned = appPath;
    while (cleaned.contains("//"))
        cleaned.replace("//", "/");
    if (cleaned.size() > 1 && cleaned.endsWith('/'))
        cleaned.chop(1);
    if (!cleaned.startsWith('/') || cleaned == "/" || cleaned.contains('\0'))
        return {};
    QList<QByteArray> roots{cleaned};
    char resolved[PATH_MAX];
    if (::realpath(cleaned.constData(), resolved) && roots.first() != resolved)
        roots.append(QByteArray(resolved));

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
        if (!runsFrom(procDir, roots))
            continue;
        UniqueFd pidfd(int(::syscall(SYS_pidfd_open, pid, 0)));
        if (!pidfd)
            continue;
        // The pid may have been recycled between the look and the open: look again
        // now that the descriptor pins whichever process holds it.
        if (!runsFrom(procDir, roots))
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
