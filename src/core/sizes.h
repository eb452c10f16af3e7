#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <mutex>
#include <optional>
#include <unordered_map>

struct stat;

// Item count and bytes of a path, as measure() counts them.
struct Measured
{
    qint64 items = 0;
    qint64 bytes = 0;
    // False when the walk could not count everything (folders it could not open for
    // lack of descriptors or memory, or could not read): the figures are then at least
    // what they say, never the whole.
    bool complete = true;

    bool operator==(const Measured &) const = default;
};

// The files of one measure that have several names (hard links), so that each counts
// once, as du counts them: the first name met counts, the others add nothing. A
// measure is one call that sums a place; a list of places (rows) makes one measure
// per row. Shared by the threads of one measure; a file with one name never takes
// the lock.
class LinkedFiles
{
public:
    // Which of `places` (bits of the places a measure sums at once) have not counted
    // the file yet; they are recorded as having counted it now.
    quint32 uncounted(const struct stat &st, quint32 places = 1);
    bool firstSight(const struct stat &st) { return uncounted(st) != 0; }

private:
    struct Key
    {
        quint64 dev;
        quint64 ino;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash
    {
        size_t operator()(const Key &k) const { return size_t(k.ino * 0x9E3779B97F4A7C15ull ^ k.dev); }
    };
    struct alignas(64) Shard
    {
        std::mutex mutex;
        std::unordered_map<Key, quint32, KeyHash> counted;
    };
    std::array<Shard, 16> m_shards;
};

// The on-disk size of one file (its allocated size), 0 when it cannot be read.
// A symbolic link is measured as the link itself.
qint64 fileBytes(const QByteArray &path);

// Regular files and their bytes under a path: a missing path gives (0, 0), anything
// that is not a folder (a link included) (1, fileBytes), a folder is walked without
// following links, counting regular files only (a file with several names once),
// with at least 1 item; a walk that could not count everything says so (`complete`).
Measured measure(const QByteArray &path);

// The bytes a stat record stands for: its allocated size. setSizeSource() is a seam
// for tests alone, never called by the application: with the logical size a test
// meets a threshold to the byte, whatever the file system's block size.
enum class SizeSource { Allocated, Logical };
void setSizeSource(SizeSource source);
qint64 statBytes(const struct stat &st);

// Whole days from `modified` to `now`, truncated toward zero; never negative. A
// missing date counts as `now`.
int ageInDays(const QDateTime &now, const std::optional<QDateTime> &modified);
// The content modification time of a path itself (a link is not followed).
std::optional<QDateTime> modifiedAt(const QByteArray &path);
std::optional<QDateTime> modifiedAt(const struct stat &st);
