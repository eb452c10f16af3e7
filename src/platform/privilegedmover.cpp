#include "privilegedmover.h"

#include "platform/paths.h"
#include "platform/places.h"
#include "platform/setaside.h"
#include "platform/trashmovestep.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Gone means gone: a plain lstat, which also sees an item behind a linked folder.
bool isGone(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) != 0 && errno == ENOENT;
}

// The folder as the system resolves it now; the helper will accept no link on the way.
std::optional<QByteArray> resolvedFolder(const QByteArray &path)
{
    char resolved[PATH_MAX];
    if (!::realpath(path.constData(), resolved))
        return std::nullopt;
    return QByteArray(resolved);
}

// The item's path as the helper will open it, folder by folder from "/" without following
// a link. The home folder may be reached through a link (a moved /home), which every
// removal under it follows; that link is resolved here, and nothing below it.
QByteArray sourceForHelper(const QByteArray &source)
{
    const QByteArray home = QFile::encodeName(QDir::cleanPath(homePath()));
    if (home == "/" || !source.startsWith(home + '/'))
        return source;
    const auto real = resolvedFolder(home);
    return real ? *real + source.mid(home.size()) : source;
}

// The files/ folder of the Trash the helper moves into, named as it names it: the
// default Trash under the home, the home's links resolved and no link below it. None
// when `trash` is not that one.
std::optional<QByteArray> helpersFilesFolder(const TrashBin &trash)
{
    const QString home = QDir::cleanPath(homePath());
    const QString defaultTrash = QDir::cleanPath(Places::defaultTrash());
    const auto realHome = resolvedFolder(QFile::encodeName(home));
    const auto files = resolvedFolder(trash.filesDir());
    if (!realHome || !files || !defaultTrash.startsWith(home + u'/'))
        return std::nullopt;
    const QByteArray expected = *realHome + QFile::encodeName(defaultTrash.mid(home.size())) + "/files";
    return *files == expected ? files : std::nullopt;
}
} // namespace

PrivilegedMover::PrivilegedMover(TrashBin trash, QString runner, QString helper)
    : m_trash(std::move(trash)), m_runner(std::move(runner)), m_helper(std::move(helper))
{
}

QString PrivilegedMover::defaultHelper()
{
    const QString name = QStringLiteral("/tovik-trash-move");
    const QString executable = executableDir();
    if (!executable.isEmpty()) {
        const QString installed = QDir::cleanPath(executable + QStringLiteral("/../libexec/tovik") + name);
        if (QFileInfo(installed).isFile())
            return installed;
    }
    const QString build = buildTreeDir();
    return build.isEmpty() ? QString() : build + QStringLiteral("/libexec/tovik") + name;
}

bool PrivilegedMover::moveToTrash(const QByteArray &source, const ScanId &scanned, QString *problem) const
{
    QString ignored;
    QString &why = problem ? *problem : ignored;
    if (m_helper.isEmpty()) {
        why = QStringLiteral("The administrator move is not installed");
        return false;
    }
    const std::optional<ScanId> now = m_trash.ops().scanId(source);
    if (!now) {
        why = QStringLiteral("The item is gone");
        return false;
    }
    if (!scanned.matches(*now)) {
        why = QStringLiteral("The item changed since the scan");
        return false;
    }
    const FileId &before = scanned.item;
    const std::optional<TrashSlot> slot = m_trash.reserve(source);
    if (!slot) {
        why = QStringLiteral("No place could be reserved in the Trash");
        return false;
    }
    const auto files = helpersFilesFolder(m_trash);
    if (!files) {
        m_trash.release(*slot);
        why = QStringLiteral("The administrator move can only put items in the Trash at %1, and yours is elsewhere, "
                             "so nothing was moved")
                  .arg(QDir::cleanPath(Places::defaultTrash()));
        return false;
    }
    const QByteArray slotName = slot->landed.mid(slot->landed.lastIndexOf('/') + 1);
    const int exitCode = runHelper(TrashMoveRequest{sourceForHelper(source), *files + '/' + slotName, scanned}.arguments());

    const bool gone = isGone(source);
    const std::optional<FileId> after = m_trash.identify(slot->landed);
    // A rename moves the change time, nothing else of the identity.
    const bool landed = after && before.sameAcrossRename(*after);
    if (!gone || !landed)
        m_trash.release(*slot); // keeps the .trashinfo if anything stands in files/
    if (exitCode == 0 && gone && landed)
        return true;
    if (exitCode < 0 && gone && !landed) {
        // Killed between its steps, the helper leaves the item in its private folder in
        // the Trash folder: not lost, but out of the user's reach.
        const QStringList aside = leftovers(m_trash);
        if (!aside.isEmpty()) {
            why = QStringLiteral("The administrator move was interrupted; the item may be waiting in %1, which only an "
                                 "administrator can open")
                      .arg(aside.first());
            return false;
        }
    }
    why = exitCode == 0 ? QStringLiteral("The item is not in the Trash after the move")
                        : TrashMoveStep::describe(exitCode);
    return false;
}

QStringList PrivilegedMover::leftovers(const TrashBin &trash)
{
    QStringList folders;
    const QDir folder(QFile::decodeName(trash.location()));
    for (const QString &name :
         folder.entryList({QFile::decodeName(SetAside::namePrefix()) + u'*'}, QDir::Dirs | QDir::Hidden | QDir::System))
        folders.append(folder.filePath(name));
    return folders;
}

// The helper's exit code, 126/127 from pkexec itself, or -1 when nothing could be started.
//
// Started with posix_spawn rather than QProcess: QProcess takes its arguments as text
// and encodes them again, which turns a name that is not UTF-8 into another name. Here
// every argument is handed over as the bytes it is.
int PrivilegedMover::runHelper(const QList<QByteArray> &arguments) const
{
    QList<QByteArray> argv{QFile::encodeName(m_runner), QFile::encodeName(m_helper)};
    argv.append(arguments);
    std::vector<char *> pointers;
    for (QByteArray &argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // No controlling terminal: pkexec must ask through the desktop's agent or fail,
    // never wait for a password on a terminal nobody is looking at.
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, pointers.front(), &actions, &attributes, pointers.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
