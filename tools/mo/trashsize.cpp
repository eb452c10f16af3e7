#include "trashsize.h"

#include "platform/places.h"

#include <QDir>
#include <QFile>
#include <ftw.h>
#include <sys/stat.h>

namespace {

constexpr auto refreshEvery = std::chrono::seconds(30);
constexpr long long maxEntries = 20'000;

thread_local TrashSize::Figure t_walk;
thread_local long long t_entries = 0;

int addEntry(const char *, const struct stat *info, int type, FTW *)
{
    if (++t_entries > maxEntries) {
        t_walk.approximate = true;
        return FTW_STOP;
    }
    if (type == FTW_DNR || type == FTW_NS)
        t_walk.approximate = true;
    else if (type == FTW_F && S_ISREG(info->st_mode))
        t_walk.bytes += (long long)(info->st_blocks) * 512;
    return FTW_CONTINUE;
}

QString trashFiles()
{
    return Places::trash() + QStringLiteral("/files");
}

} // namespace

TrashSize::Figure TrashSize::current(std::chrono::steady_clock::time_point now)
{
    if (m_measured && now - m_measuredAt < refreshEvery)
        return m_figure;
    t_walk = {};
    t_entries = 0;
    const QByteArray path = QFile::encodeName(trashFiles());
    struct stat root;
    // A Trash that does not exist yet is an empty one.
    if (::lstat(path.constData(), &root) == 0)
        nftw(path.constData(), addEntry, 16, FTW_PHYS | FTW_ACTIONRETVAL);
    m_figure = t_walk;
    m_measuredAt = now;
    m_measured = true;
    return m_figure;
}
