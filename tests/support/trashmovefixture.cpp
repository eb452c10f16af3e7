/*
 * Sets up a test home's Trash and runs the privileged move helper directly as the test's own user,
 * with a chosen PKEXEC_UID and a time limit, returning its exit status.
 */
#include "trashmovefixture.h"
#include "patience.h"

#include "platform/privilegedmover.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QtTest/qtest.h>

#include <csignal>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tovik::test {

TrashBin homeTrash(const QString &home)
{
    return TrashBin(QFile::encodeName(home + QStringLiteral("/.local/share/Trash")));
}

TrashOwner homeTrashOwner(const QString &home)
{
    // The real user id, paired with the Trash folder's path as bytes.
    return TrashOwner{::getuid(), QFile::encodeName(homeTrash(home).location())};
}

QStringList entryNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void makeTrash(const TrashBin &trash)
{
    QVERIFY(QDir().mkpath(trash.location()));
    // mkdir must succeed, so files/ and info/ must not exist yet. A failed check returns from this
    // function only, leaving the caller's test marked failed.
    for (const QByteArray &folder : {trash.filesDir(), trash.infoDir()})
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
}

int runTrashMoveHelper(const QList<QByteArray> &arguments, const QByteArray &pkexecUid)
{
    QList<QByteArray> argv{QFile::encodeName(PrivilegedMover::defaultHelper())};
    argv.append(arguments);
    std::vector<char *> args;
    // The pointers reach into argv's own byte arrays, which live until the spawn is done; the list
    // ends with the null pointer that execve requires.
    for (QByteArray &argument : argv)
        args.push_back(argument.data());
    args.push_back(nullptr);
    QList<QByteArray> environment;
    // Any inherited PKEXEC_UID is dropped, so only `pkexecUid` sets it; an empty but non-null
    // value still sets it, to nothing.
    for (char **entry = environ; *entry; ++entry) {
        if (!QByteArray(*entry).startsWith("PKEXEC_UID="))
            environment.append(QByteArray(*entry));
    }
    if (!pkexecUid.isNull())
        environment.append("PKEXEC_UID=" + pkexecUid);
    std::vector<char *> env;
    for (QByteArray &entry : environment)
        env.push_back(entry.data());
    env.push_back(nullptr);

    pid_t pid = -1;
    // The helper's path is used as given, without a PATH search.
    if (::posix_spawn(&pid, args.front(), nullptr, nullptr, args.data(), env.data()) != 0)
        return -1;
    // A helper that hangs (on a FIFO, say) must fail the test, not stall it.
    QElapsedTimer timer;
    timer.start();
    int status = 0;
    // Polls every 10 ms. On timeout the child is killed and reaped, so no zombie is left.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (timer.hasExpired(patience)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        QThread::msleep(10);
    }
    // A helper ended by a signal also counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace tovik::test
