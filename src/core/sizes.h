#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

struct stat;

// Item count and bytes of a path, as measure() counts them.
struct Measured
{
    qint64 items = 0;
    qint64 bytes = 0;

    bool operator==(const Measured &) const = default;
};

// The on-disk size of one file (its allocated size), 0 when it cannot be read.
// A symbolic link is measured as the link itself.
qint64 fileBytes(const QString &path);

// Regular files and their bytes under a path: a missing path gives (0, 0), anything
// that is not a folder (a link included) (1, fileBytes), a folder is walked without
// following links, counting regular files only, with at least 1 item.
Measured measure(const QString &path);

// The bytes a stat record stands for: its allocated size. Tests switch to the
// logical size so that a threshold can be met to the byte, whatever the block size.
enum class SizeSource { Allocated, Logical };
void setSizeSource(SizeSource source);
qint64 statBytes(const struct stat &st);

// Whole days from `modified` to `now`, truncated toward zero; never negative. A
// missing date counts as `now`.
int ageInDays(const QDateTime &now, const std::optional<QDateTime> &modified);
// The content modification time of a path itself (a link is not followed).
std::optional<QDateTime> modifiedAt(const QString &path);
std::optional<QDateTime> modifiedAt(const struct stat &st);
