// tovik-trash-move SOURCE DESTINATION DEVICE INODE BIRTH GENERATION CHANGE
//                  FOLDER-DEVICE FOLDER-INODE FOLDER-BIRTH FOLDER-GENERATION FOLDER-CHANGE
//
// Moves one item into the user's Trash with root's rights, as TrashMoveStep describes;
// the exit status says how it went. It runs as root after the password prompt, so it
// trusts nothing it is given: the arguments are read strictly and as bytes, the source
// must pass the same path guard as every removal, the user is the one pkexec names, and
// what the guard protects comes from the user database and the default places, never
// from a file the user may have replaced.

#include "core/pathsafety.h"
#include "platform/places.h"
#include "platform/trashmovestep.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace {

int fail(int status, const QString &message)
{
    std::fprintf(stderr, "tovik-trash-move: %s\n", message.toLocal8Bit().constData());
    return status;
}

std::optional<QByteArray> homeOf(uid_t uid)
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    struct passwd entry;
    struct passwd *found = nullptr;
    while (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (!found || !found->pw_dir || found->pw_dir[0] != '/')
        return std::nullopt;
    return QByteArray(found->pw_dir);
}

// The user the move is for. Through pkexec that is the caller pkexec names (it
// starts us with an environment of its own, so the variable cannot be forged), with
// their home folder from the user database. Started without pkexec we have no more
// rights than the caller, whose home is theirs to name. Either way the one Trash it
// moves into is the default one under that home, as the user's side reserves it.
std::optional<TrashOwner> takeOwner()
{
    const char *pkexecUid = std::getenv("PKEXEC_UID");
    std::optional<QByteArray> home;
    uid_t uid = ::getuid();
    if (pkexecUid) {
        const auto parsed = parseUserId(pkexecUid);
        if (!parsed)
            return std::nullopt;
        uid = *parsed;
        home = homeOf(uid);
        // The default places under that home, whatever the environment says.
        for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            ::unsetenv(variable);
    } else if (const char *own = std::getenv("HOME")) {
        home = QByteArray(own);
    }
    char resolved[PATH_MAX];
    if (!home || !::realpath(home->constData(), resolved))
        return std::nullopt;
    ::setenv("HOME", resolved, 1);
    return TrashOwner{uid, QFile::encodeName(Places::defaultTrash())};
}

// The bytes the guard judged must also lie below one managed folder as they stand.
bool underManagedRoot(const QByteArray &source)
{
    for (const QString &root : Places::managedRoots()) {
        if (source.startsWith(QFile::encodeName(root) + '/'))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    Places::useDefaultUserFolders();
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    const auto request = TrashMoveRequest::fromArguments(arguments);
    if (!request)
        return fail(TrashMoveStep::BadRequest,
                    QStringLiteral("usage: tovik-trash-move SOURCE DESTINATION DEVICE INODE BIRTH GENERATION CHANGE "
                                   "FOLDER-DEVICE FOLDER-INODE FOLDER-BIRTH FOLDER-GENERATION FOLDER-CHANGE"));
    const auto owner = takeOwner();
    if (!owner)
        return fail(TrashMoveStep::BadRequest, QStringLiteral("the calling user is unknown"));
    // What a run killed before it was done left in the user's Trash folder goes back
    // first, whatever becomes of this one.
    const TrashMoveStep step(*owner);
    for (const QString &line : step.recoverLeftovers())
        std::fprintf(stderr, "tovik-trash-move: %s\n", line.toLocal8Bit().constData());
    if (const auto reason = safetyProblem(request->source))
        return fail(TrashMoveStep::Refused, *reason);
    if (!underManagedRoot(request->source))
        return fail(TrashMoveStep::Refused, QStringLiteral("the path is outside the locations Tovik manages"));
    QString message;
    const TrashMoveStep::Status status = step.run(*request, &message);
    return status == TrashMoveStep::Moved ? 0 : fail(status, message);
}
