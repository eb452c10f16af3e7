/*
 * Reads the user-dirs file and works out which folder each of its paths reaches. text() takes the
 * file's bytes, and readLine() parses one line against a list of keys. reachedFolder() normalises
 * a path by text and asks the file system only when a ".." might have crossed a link. The helpers
 * work on text alone, except sameFile(), which stats both paths.
 */
#include "platform/userdirsfile.h"

#include "platform/plainfile.h"

#include <stdlib.h>
#include <sys/stat.h>

namespace UserDirsFile {

namespace {

// By text alone, as the kernel walks a path where no link is on the way: ".." at the
// root stays there.
QByteArray cleaned(const QByteArray &path)
{
    QList<QByteArray> kept;
    // Splitting on '/' gives empty parts for leading and doubled slashes; these are dropped like
    // ".", so "/a//b/../c/." keeps a and c and gives "/a/c".
    for (const QByteArray &part : path.split('/')) {
        if (part == "..") {
            if (!kept.isEmpty())
                kept.removeLast();
        } else if (!part.isEmpty() && part != ".") {
            kept.append(part);
        }
    }
    // When nothing is kept (the root, or an empty input), the result is "/".
    return '/' + kept.join('/');
}

// The end of the last ".." component of a path, or -1.
qsizetype endOfLastDotDot(QByteArrayView path)
{
    // Walks back over every ".." occurrence, including overlapping ones, and takes the first that
    // is a whole component. For "/x/../y..z", the one at 7 is skipped (preceded by 'y') and the
    // one at 3 returns 5.
    for (qsizetype at = path.lastIndexOf(".."); at >= 0; at = at > 0 ? path.lastIndexOf("..", at - 1) : -1) {
        if ((at == 0 || path[at - 1] == '/') && (at + 2 == path.size() || path[at + 2] == '/'))
            return at + 2;
    }
    return -1;
}

bool sameFile(const QByteArray &a, const QByteArray &b)
{
    struct stat first;
    struct stat second;
    return ::stat(a.constData(), &first) == 0 && ::stat(b.constData(), &second) == 0
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace

QByteArray text(const QByteArray &path)
{
    // A read that yields nothing counts as an empty text, so no line sets anything.
    QByteArray bytes = readPlainFile(path, 64 * 1024).value_or(QByteArray());
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        bytes.truncate(nul);
    return bytes;
}

std::optional<Line> readLine(QByteArrayView line, const QList<QByteArrayView> &keys, const QByteArray &home)
{
    qsizetype at = 0;
    const auto skipBlanks = [&] {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
    };
    const auto next = [&](char c) { return at < line.size() && line[at] == c; };
    skipBlanks();
    std::optional<Line> read;
    // Keys are tried in list order and the first prefix match wins, with no boundary check after
    // it. With keys "XDG_A" and then "XDG_AB", a line "XDG_AB=…" matches "XDG_A", then fails on
    // 'B' where "=" is needed, and sets nothing.
    for (qsizetype i = 0; i < keys.size() && !read; ++i) {
        if (line.sliced(at).startsWith(keys.at(i))) {
            read = Line{int(i), {}};
            at += keys.at(i).size();
        }
    }
    skipBlanks();
    if (!read || !next('='))
        return std::nullopt;
    ++at;
    skipBlanks();
    if (!next('"'))
        return std::nullopt;
    ++at;
    const bool inHome = line.sliced(at).startsWith("$HOME");
    if (inHome)
        at += 5;
    else if (!next('/'))
        return std::nullopt;
    // This is the line's last quote, so inner quotes stay in the value. With only the opening
    // quote, close falls before at and the line is refused. A value of "/" chops to an empty path.
    const qsizetype close = line.lastIndexOf('"');
    if (close < at)
        return std::nullopt;
    QByteArray value = line.sliced(at, close - at).toByteArray();
    if (value.endsWith('/'))
        value.chop(1);
    read->path = inHome ? home + '/' + value : value;
    return read;
}

QByteArray reachedFolder(const QByteArray &path)
{
    // If the realpath of the prefix up to the last ".." is the same file as its textual cleaning,
    // no link changed the walk and the text stands. Otherwise the rest is appended to the resolved
    // prefix.
    const qsizetype end = endOfLastDotDot(path);
    if (end < 0)
        return cleaned(path);
    char *real = ::realpath(path.first(end).constData(), nullptr);
    if (!real)
        return cleaned(path); // nothing there to lead anywhere else
    const QByteArray resolved(real);
    ::free(real);
    if (sameFile(cleaned(path.first(end)), resolved))
        return cleaned(path);
    return cleaned(resolved + path.sliced(end));
}

} // namespace UserDirsFile
