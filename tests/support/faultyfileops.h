#pragma once

#include "platform/fileops.h"

#include <QByteArray>
#include <QList>

#include <functional>

namespace tovik::test {

// FileOps whose system calls fail on demand: tests run as root, where permissions
// cannot make a removal fail. Set it up before handing it over; it is then only read.
class FaultyFileOps : public FileOps
{
public:
    enum class Call { Open, Unlink, Rename, Stat };

    // Makes every call of that kind on an item named `name` fail with `error`
    // (for a rename, the name it is renamed from or to).
    void failOn(Call call, const QByteArray &name, int error) { m_faults.append({call, name, error}); }

    // Refuses every rename with RENAME_NOREPLACE by EINVAL, as ntfs-3g, fusefat and the
    // other FUSE file systems do, before any hook runs; the plain rename that stands in
    // for it then goes through the faults and hooks below as each rename does.
    bool withoutNoReplace = false;

    // Runs just before each call, with the kind and the item's name.
    std::function<void(Call, const QByteArray &)> before;
    // Runs just after each rename or unlink that succeeded, with the name it was renamed
    // from or unlinked.
    std::function<void(Call, const QByteArray &)> after;

protected:
    int sysOpenAt(int dirFd, const char *name, int flags, mode_t mode) const override;
    int sysStatAt(int dirFd, const char *name, struct stat *st, int flags) const override;
    int sysUnlinkAt(int dirFd, const char *name, int flags) const override;
    int sysRenameAt(int fromDirFd, const char *from, int toDirFd, const char *to) const override;
    int sysRenameReplacing(int fromDirFd, const char *from, int toDirFd, const char *to) const override;

private:
    struct Fault
    {
        Call call;
        QByteArray name;
        int error;
    };
    bool fails(Call call, const char *name) const;
    template<typename Rename>
    int renamed(const char *from, const char *to, Rename rename) const;

    QList<Fault> m_faults;
};

} // namespace tovik::test
