#include "trashwatch.h"

#include <QDir>
#include <QSocketNotifier>

#include <cerrno>
#include <optional>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Entries made, removed, renamed or changed in the folder, and the folder itself going
// (removed, renamed or its file system unmounted: then its ancestor is waited at again).
constexpr uint32_t watchMask =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// The folder at `path`, as stat() reaches it now; none when it is no folder.
std::optional<std::pair<dev_t, ino_t>> folderAt(const QByteArray &path)
{
    struct stat st;
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return std::pair(st.st_dev, st.st_ino);
}

// The path without its last component; "/" stays "/".
QByteArray above(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArrayLiteral("/") : path.left(slash);
}

} // namespace

TrashWatch::TrashWatch(const QByteArray &folder, QObject *parent)
    : QObject(parent)
    // Each byte one Latin-1 character: cleaned without changing any of them.
    , m_folder(QDir::cleanPath(QString::fromLatin1(folder)).toLatin1())
    , m_inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_inotify) {
        m_notifier = new QSocketNotifier(m_inotify.get(), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &TrashWatch::readEvents);
    }
    arm();
}

TrashWatch::~TrashWatch()
{
    // The notifier goes before the descriptor it watches is closed.
    delete m_notifier;
}

void TrashWatch::unwatch()
{
    if (m_wd >= 0)
        ::inotify_rm_watch(m_inotify.get(), m_wd);
    m_wd = -1;
    m_watched.clear();
    m_watchedId = {};
}

void TrashWatch::arm()
{
    if (!m_inotify)
        return;
    // Settles on the deepest folder that exists. A level made between finding that
    // folder and watching it raises no event in either watch, so the search runs
    // again after each change of watch until it finds the same folder (bounded, for a
    // path whose levels keep coming and going). The folder is taken as it was found
    // before the watch was made: a mount in between makes the next look differ, and so
    // watch again, rather than keep a watch on the folder the mount hides.
    for (int round = 0; round < 32; ++round) {
        QByteArray target = m_folder;
        auto found = folderAt(target);
        while (!found && target != "/") {
            target = above(target);
            found = folderAt(target);
        }
        if (m_wd >= 0 && m_watched == target && found == m_watchedId)
            return;
        unwatch();
        m_wd = ::inotify_add_watch(m_inotify.get(), target.constData(), watchMask);
        if (m_wd < 0)
            return; // out of watches, or not allowed to read it: nothing more to try now
        m_watched = target;
        m_watchedId = found.value_or(std::pair<dev_t, ino_t>{});
        if (watchingFolder())
            return;
    }
}

bool TrashWatch::recheck()
{
    const QByteArray watched = m_watched;
    const auto watchedId = m_watchedId;
    const bool wasOnFolder = watchingFolder();
    arm();
    // The folder appeared since the last events were read: the events that said so were
    // the old watch's and go unread, so its appearance is told here.
    if (!wasOnFolder && watchingFolder())
        emit changed();
    return m_watched != watched || m_watchedId != watchedId;
}

void TrashWatch::readEvents()
{
    // Aligned as the events it holds.
    alignas(struct inotify_event) char buffer[16 * 1024];
    bool seen = false;
    bool onFolder = false;
    for (;;) {
        const ssize_t length = ::read(m_inotify.get(), buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            break;
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
            at += ssize_t(sizeof(struct inotify_event) + event->len);
            // Events were lost: any of them may have been the folder's.
            const bool overflow = event->mask & IN_Q_OVERFLOW;
            if (event->wd != m_wd && !overflow)
                continue; // of a watch dropped since
            seen = true;
            onFolder = onFolder || overflow || watchingFolder();
            // The kernel dropped the watch: the folder went, or its file system.
            if (event->mask & IN_IGNORED) {
                m_wd = -1;
                m_watched.clear();
                m_watchedId = {};
            }
        }
    }
    if (!seen)
        return;
    // A folder that was removed drops out of the watch; wait for it to come back.
    arm();
    // Its appearance is a change too, however many levels appeared at once.
    if (onFolder || watchingFolder())
        emit changed();
}
