// tovik-trash-move SOURCE DESTINATION DEVICE INODE BIRTH GENERATION CHANGE
//
// Moves one item into the user's Trash with root's rights, as TrashMoveStep describes;
// the exit status says how it went. It runs as root after the password prompt, so it
// trusts nothing it is given: the arguments are read strictly, the source must pass
// the same path guard as every removal, and the user is the one pkexec names.

#include "core/pathsafety.h"
#include "platform/trashmovestep.h"

#include <QFile>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

namespace {

int fail(int status, const QString &message)
{
    std::fprintf(stderr, "tovik-trash-move: %s\n", message.toLocal8Bit().constData());
    return status;
}

// The user the move is for. Through pkexec that is the caller pkexec names (it
// starts us with an environment of its own, so the variable cannot be forged), and
// their home folder from the user database is what the guard judges by. Started
// without pkexec we have no more rights than the caller, whose home is theirs to name.
std::optional<uid_t> takeOwner()
{
    const char *pkexecUid = std::getenv("PKEXEC_UID");
    if (!pkexecUid)
        return ::getuid();
    char *end = nullptr;
    const unsigned long uid = std::strtoul(pkexecUid, &end, 10);
    if (!*pkexecUid || *end)
        return std::nullopt;
    const struct passwd *user = ::getpwuid(uid_t(uid));
    if (!user || !user->pw_dir || user->pw_dir[0] != '/')
        return std::nullopt;
    ::setenv("HOME", user->pw_dir, 1);
    return uid_t(uid);
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    const auto request = TrashMoveRequest::fromArguments(arguments);
    if (!request)
        return fail(TrashMoveStep::BadRequest,
                    QStringLiteral("usage: tovik-trash-move SOURCE DESTINATION DEVICE INODE BIRTH GENERATION CHANGE"));
    const auto owner = takeOwner();
    if (!owner)
        return fail(TrashMoveStep::BadRequest, QStringLiteral("the calling user is unknown"));
    if (const auto reason = safetyProblem(request->source))
        return fail(TrashMoveStep::Refused, *reason);
    QString message;
    const TrashMoveStep::Status status = TrashMoveStep(*owner).run(*request, &message);
    return status == TrashMoveStep::Moved ? 0 : fail(status, message);
}
