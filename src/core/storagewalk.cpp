/*
 * Walks one place for the storage analysis. walkPath stats the root, skips the Trash, counts a
 * non-folder as one file, and otherwise runs a parallel FileWalker whose workers each fill their
 * own totals, merged afterwards and cut back to the largest hits. TrashFolder knows the Trash by
 * device and inode, so a linked way to it is recognised too.
 */
#include "storagewalk.h"

#include "platform/longpath.h"
#include "platform/parallelfor.h"
#include "platform/pathtext.h"
#include "platform/places.h"

#include <QDir>

#include <cstdlib>

#include <fcntl.h>

namespace StorageDetail {

void sortHits(std::vector<Hit> &hits)
{
    // Largest first; stable, so files of equal size keep the order they were found in.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit &a, const Hit &b) { return a.size > b.size; });
}

void keepLargest(WalkTotals &walk)
{
    sortHits(walk.largest);
    // After sorting, the resize drops only the smallest hits.
    if (qsizetype(walk.largest.size()) > maxLargeFiles)
        walk.largest.resize(size_t(maxLargeFiles));
}

QByteArray bytesOf(const QString &path)
{
    return pathBytesOf(QDir::cleanPath(path));
}

TrashFolder::TrashFolder()
{
    const QByteArray path = bytesOf(Places::trash());
    m_name = path.mid(path.lastIndexOf('/') + 1);
    struct stat st;
    // When the Trash is missing or is not a folder, m_id stays empty and every check answers
    // false.
    if (stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        m_id = {st.st_dev, st.st_ino};
}

bool TrashFolder::is(const struct stat &st) const
{
    return m_id && S_ISDIR(st.st_mode) && m_id->first == st.st_dev && m_id->second == st.st_ino;
}

bool TrashFolder::is(const FileWalker::Entry &entry) const
{
    if (!m_id || entry.type != FileWalker::Type::Directory || entry.name != QByteArrayView(m_name))
        return false;
    struct stat st;
    const QByteArray name = entry.name.toByteArray();
    // AT_SYMLINK_NOFOLLOW judges a link named like the Trash as the link itself, not its target.
    return fstatat(entry.dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && is(st);
}

bool TrashFolder::holds(const QByteArray &path) const
{
    if (!m_id)
        return false;
    // Resolving first judges a way through links by the real folders; an unresolvable path becomes
    // empty text and so answers false.
    char *resolved = realpath(path.constData(), nullptr);
    QByteArray at = resolved ? QByteArray(resolved) : QByteArray();
    free(resolved);
    // Cuts one component per step: /a/b/c, /a/b, /a; cutting /a gives empty text, which ends the
    // loop.
    for (; !at.isEmpty(); at.truncate(at.lastIndexOf('/'))) {
        struct stat st;
        if (stat(at.constData(), &st) == 0 && is(st))
            return true;
    }
    return false;
}

WalkTotals walkPath(const QByteArray &raw, bool followRoot, LinkedFiles &linked, LinkedFiles *sum,
                    const FileWalker::Refusal &refuse)
{
    WalkTotals walk;
    struct stat st;
    // followRoot picks stat, which follows a link at the root, or lstat, which measures the link
    // itself; a failed call gives empty totals.
    if ((followRoot ? statLong(raw, &st) : lstatLong(raw, &st)) != 0)
        return walk;
    const TrashFolder trash;
    if (trash.is(st))
        return walk;
    if (!S_ISDIR(st.st_mode)) {
        if (linked.firstSight(st)) {
            // inSum also decides whether the file may be listed, so a file the sum has already
            // counted is not offered again.
            const bool inSum = walk.addToSum(statBytes(st), st, sum);
            walk.add(statBytes(st), [&] { return raw; }, inSum);
        }
        return walk;
    }
    FileWalker::Options options;
    options.workers = diskWidth();
    options.followRoot = followRoot;
    options.refuse = refuse;
    // One part per worker, indexed by the worker number passed to visit; the 64-byte alignment of
    // WalkTotals keeps neighbouring parts off a shared cache line.
    std::vector<WalkTotals> parts(size_t(options.workers));
    const auto visit = [&](int worker, const FileWalker::Entry &entry, quint32 &) {
        if (trash.is(entry))
            return FileWalker::Action::Skip;
        // Entries without stat data are not counted but are still descended into.
        if (entry.st && linked.firstSight(*entry.st)) {
            WalkTotals &part = parts[size_t(worker)];
            const bool inSum = part.addToSum(statBytes(*entry.st), *entry.st, sum);
            part.add(statBytes(*entry.st), [&] { return entry.path(); }, inSum);
        }
        return FileWalker::Action::Descend;
    };
    const FileWalker::Result walked = FileWalker::walk(raw, options, visit);
    for (const WalkTotals &part : parts)
        walk.merge(part);
    walk.complete = walked.complete;
    // Each merged part may carry maxLargeFiles hits, so four workers can give 80; keepLargest
    // brings them back to 20.
    keepLargest(walk);
    return walk;
}

WalkTotals walkPath(const QByteArray &raw, bool followRoot)
{
    // A fresh LinkedFiles means files with several names are counted once within this walk only,
    // with no sum kept.
    LinkedFiles linked;
    return walkPath(raw, followRoot, linked);
}

} // namespace StorageDetail
