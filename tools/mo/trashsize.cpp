#include "trashsize.h"

#include "platform/places.h"

#include <QFile>
#include <sys/stat.h>

namespace {

constexpr auto refreshEvery = std::chrono::seconds(30);

} // namespace

TrashSize::TrashSize(FileWalker::Refusal refuse) : m_refuse(std::move(refuse)) {}

TrashSize::Figure TrashSize::current(std::chrono::steady_clock::time_point now)
{
    if (m_measured && now - m_measuredAt < refreshEvery)
        return m_figure;
    m_figure = measure(QFile::encodeName(Places::trash() + QStringLiteral("/files")));
    m_measuredAt = now;
    m_measured = true;
    return m_figure;
}

// Regular files by their allocated bytes, links not followed, a file with several
// names as often as it is met; a folder that could not be read makes the figure
// approximate. A file gone between its folder's listing and its stat is not there.
TrashSize::Figure TrashSize::measure(const QByteArray &files) const
{
    Figure figure;
    struct stat root;
    // A Trash that does not exist yet is an empty one.
    if (::lstat(files.constData(), &root) != 0)
        return figure;
    FileWalker::Options options;
    options.refuse = m_refuse;
    long long entries = 1; // the folder itself
    const FileWalker::Result walked =
        FileWalker::walk(files, options, [&](int, const FileWalker::Entry &entry, quint32 &) {
            if (++entries > maxEntries) {
                figure.approximate = true;
                return FileWalker::Action::Stop;
            }
            if (entry.st)
                figure.bytes += (long long)(entry.st->st_blocks) * 512;
            return FileWalker::Action::Descend;
        });
    if (!walked.opened)
        figure.approximate = S_ISDIR(root.st_mode); // there, but it could not be opened
    else if (!walked.complete || walked.skipped)
        figure.approximate = true;
    return figure;
}
