#include "privilegedmover.h"

#include <QFile>
#include <QProcess>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {
std::optional<struct stat> statOf(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

// Gone means gone: a plain lstat, which also sees an item behind a linked folder.
bool isGone(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT;
}
} // namespace

PrivilegedMover::PrivilegedMover(TrashBin trash, QString runner)
    : m_trash(std::move(trash)), m_runner(std::move(runner))
{
}

bool PrivilegedMover::moveToTrash(const QString &source) const
{
    const std::optional<struct stat> before = statOf(source);
    if (!before)
        return false;
    const std::optional<TrashSlot> slot = m_trash.reserve(source);
    if (!slot)
        return false;

    const bool exitedCleanly = runMove(source, slot->landed);

    const bool gone = isGone(source);
    const std::optional<struct stat> after = statOf(slot->landed);
    // Across file systems mv copies, and the copy has an inode of its own.
    const bool landed = after
                        && (after->st_dev != before->st_dev || after->st_ino == before->st_ino);
    if (!gone || !landed)
        m_trash.release(*slot); // keeps the .trashinfo if anything stands in files/
    return exitedCleanly && gone && landed;
}

bool PrivilegedMover::runMove(const QString &source, const QString &destination) const
{
    QProcess process;
    process.setProgram(m_runner);
    process.setArguments({mover, QStringLiteral("-n"), QStringLiteral("-T"), QStringLiteral("--"),
                          source, destination});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    // No controlling terminal: pkexec must ask through the desktop's agent or fail,
    // never wait for a password on a terminal nobody is looking at.
    process.setChildProcessModifier([] { ::setsid(); });
    process.start();
    if (!process.waitForStarted(-1))
        return false;
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
