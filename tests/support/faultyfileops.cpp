/*
 * Wraps each overridden system call of FileOps in three steps. First the before hook runs, then
 * the call is checked against the registered faults, then the real call is made. A matching fault
 * sets errno and returns -1 instead of the real call. A successful unlink or rename then runs the
 * after hook. Both rename forms share one template, so faults and hooks behave alike for them.
 */
#include "faultyfileops.h"

#include <cerrno>

namespace tovik::test {

// The first matching fault wins. Names are compared exactly, so a fault on a bare name does not
// match a path that contains folders.
bool FaultyFileOps::fails(Call call, const char *name) const
{
    for (const Fault &fault : m_faults) {
        if (fault.call == call && fault.name == name) {
            errno = fault.error;
            return true;
        }
    }
    return false;
}

int FaultyFileOps::sysOpenAt(int dirFd, const char *name, int flags, mode_t mode) const
{
    if (before)
        before(Call::Open, QByteArray(name));
    return fails(Call::Open, name) ? -1 : FileOps::sysOpenAt(dirFd, name, flags, mode);
}

int FaultyFileOps::sysStatAt(int dirFd, const char *name, struct stat *st, int flags) const
{
    if (before)
        before(Call::Stat, QByteArray(name));
    return fails(Call::Stat, name) ? -1 : FileOps::sysStatAt(dirFd, name, st, flags);
}

int FaultyFileOps::sysUnlinkAt(int dirFd, const char *name, int flags) const
{
    if (before)
        before(Call::Unlink, QByteArray(name));
    if (fails(Call::Unlink, name))
        return -1;
    const int result = FileOps::sysUnlinkAt(dirFd, name, flags);
    if (result == 0 && after)
        after(Call::Unlink, QByteArray(name));
    return result;
}

template<typename Rename>
int FaultyFileOps::renamed(const char *from, const char *to, Rename rename) const
{
    if (before)
        before(Call::Rename, QByteArray(from));
    if (fails(Call::Rename, from) || fails(Call::Rename, to))
        return -1;
    const int result = rename();
    if (result == 0 && after)
        after(Call::Rename, QByteArray(from));
    return result;
}

int FaultyFileOps::sysRenameAt(int fromDirFd, const char *from, int toDirFd, const char *to) const
{
    // This returns before any hook or fault check, so neither before nor after sees this rename.
    if (withoutNoReplace) {
        errno = EINVAL;
        return -1;
    }
    return renamed(from, to, [&] { return FileOps::sysRenameAt(fromDirFd, from, toDirFd, to); });
}

int FaultyFileOps::sysRenameReplacing(int fromDirFd, const char *from, int toDirFd, const char *to) const
{
    return renamed(from, to, [&] { return FileOps::sysRenameReplacing(fromDirFd, from, toDirFd, to); });
}

} // namespace tovik::test
