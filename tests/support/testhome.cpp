#include "testhome.h"

#include "platform/fileops.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace tovik::test {

namespace {
constexpr const char *rootVariable = "TOVIK_TEST_PROCESS_ROOT";

// Where this process's root goes: inside the root of the test that started it, when
// one did, so that a child killed on purpose (it never gets to remove its own) leaves
// nothing behind once its parent has gone.
QString rootTemplate()
{
    const QByteArray parent = qgetenv(rootVariable);
    const QString base = !parent.isEmpty() && QDir(QFile::decodeName(parent)).exists() ? QFile::decodeName(parent)
                                                                                     : QDir::tempPath();
    return base + QStringLiteral("/tovik-test-XXXXXX");
}

// Removed through descriptors at exit, so that trees deeper than the system's path
// limit go too.
struct ProcessRoot
{
    QTemporaryDir dir{rootTemplate()};
    ProcessRoot()
    {
        if (dir.isValid())
            setenv(rootVariable, QFile::encodeName(dir.path()).constData(), 1);
    }
    ~ProcessRoot()
    {
        if (dir.isValid())
            FileOps().remove(QFile::encodeName(dir.path()));
    }
};

QTemporaryDir &processRoot()
{
    static ProcessRoot root;
    return root.dir;
}
} // namespace

QString freshHome()
{
    static int counter = 0;
    const QString home = processRoot().path() + QStringLiteral("/home%1").arg(++counter);
    QDir().mkpath(home);
    const QByteArray h = QFile::encodeName(home);
    setenv("HOME", h.constData(), 1);
    setenv("XDG_DATA_HOME", (h + "/.local/share").constData(), 1);
    setenv("XDG_CONFIG_HOME", (h + "/.config").constData(), 1);
    setenv("XDG_CACHE_HOME", (h + "/.cache").constData(), 1);
    setenv("XDG_STATE_HOME", (h + "/.local/state").constData(), 1);
    return home;
}

QString supportDir()
{
    const QByteArray dir = qgetenv("TOVIK_TEST_SUPPORT_DIR");
    return dir.isEmpty() ? QString() : QFile::decodeName(dir);
}

int openDescriptors()
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    return int(fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

uid_t unusedUid()
{
    uid_t uid = 54321;
    while (::getpwuid(uid))
        ++uid;
    return uid;
}

bool giveToAnotherUser(const QString &path)
{
    // Any id but our own will do; it need not name an account.
    const uid_t other = ::getuid() == 4321 ? 4322 : 4321;
    return ::lchown(QFile::encodeName(path).constData(), other, ::getgid()) == 0;
}

bool temporaryFolderRunsPrograms()
{
    struct statvfs vfs = {};
    return ::statvfs(QFile::encodeName(QDir::tempPath()).constData(), &vfs) == 0 && !(vfs.f_flag & ST_NOEXEC);
}

} // namespace tovik::test
