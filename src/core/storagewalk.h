#pragma once

#include "core/filewalker.h"
#include "core/sizes.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

// What the overview and the folder analysis behind AnalyzeScanner share: the walk of
// one place and what it gave. Not for other callers.
namespace StorageDetail {

constexpr qsizetype maxLargeFiles = 20;

struct Hit
{
    QByteArray path;
    qint64 size = 0;
};

// What walking one place gave: at most maxLargeFiles hits, in no particular order.
struct alignas(64) WalkTotals
{
    qint64 bytes = 0;
    qint64 files = 0;
    std::vector<Hit> largest;
    // What this walk adds to a sum over several walks (a folder's total over its
    // children), where a file with several names counts once in all of them.
    qint64 sumBytes = 0;
    qint64 sumFiles = 0;
    // False when something could not be counted (see FileWalker::Result::complete).
    bool complete = true;

    // Replaces the smallest hit (the first among equals), so that among files of one
    // size the first found stay; the path is copied only for a file that stays.
    // `offer`: whether the file may be listed among the largest (a file already
    // listed under another name is not).
    template<typename PathFn>
    void add(qint64 size, PathFn &&path, bool offer = true)
    {
        bytes += size;
        ++files;
        if (!offer)
            return;
        auto smallest = largest.end();
        if (qsizetype(largest.size()) >= maxLargeFiles) {
            smallest = std::min_element(largest.begin(), largest.end(),
                                        [](const Hit &a, const Hit &b) { return a.size < b.size; });
            if (smallest->size >= size)
                return;
        }
        if (smallest == largest.end())
            largest.push_back({path(), size});
        else
            *smallest = {path(), size};
    }

    // Counts the file toward the sum unless the sum has it already; whether it did.
    bool addToSum(qint64 size, const struct stat &st, LinkedFiles *sum)
    {
        if (sum && !sum->firstSight(st))
            return false;
        sumBytes += size;
        ++sumFiles;
        return true;
    }

    void merge(const WalkTotals &other)
    {
        bytes += other.bytes;
        files += other.files;
        sumBytes += other.sumBytes;
        sumFiles += other.sumFiles;
        complete = complete && other.complete;
        largest.insert(largest.end(), other.largest.begin(), other.largest.end());
    }
};

void sortHits(std::vector<Hit> &hits);
void keepLargest(WalkTotals &walk);

// A folder to analyse comes back from the screen as the text it was shown by: a name
// that is not UTF-8 is found again by the bytes that text stands for, never by the
// text encoded anew, which names another folder.
QByteArray bytesOf(const QString &path);

// The Trash folder, known by its identity so that a linked way to it is known too.
// No walk enters it: what lies there is counted by the Trash figure, and nothing in
// it may be offered again.
class TrashFolder
{
public:
    TrashFolder();

    bool is(const struct stat &st) const;
    // Only folders carrying the Trash's name are looked at twice.
    bool is(const FileWalker::Entry &entry) const;
    // Whether the path is the Trash or lies in it, judged by the folders on its way.
    bool holds(const QByteArray &path) const;

private:
    QByteArray m_name;
    std::optional<std::pair<dev_t, ino_t>> m_id;
};

// A folder is walked whole; anything else (a link included) is one file. `linked`
// holds the files with several names this measure has counted already; with `sum`,
// the walk also counts what it adds to a sum over several walks.
WalkTotals walkPath(const QByteArray &raw, bool followRoot, LinkedFiles &linked, LinkedFiles *sum = nullptr,
                    const FileWalker::Refusal &refuse = {});
WalkTotals walkPath(const QByteArray &raw, bool followRoot);

} // namespace StorageDetail
