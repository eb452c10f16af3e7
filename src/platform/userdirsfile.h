#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

// user-dirs.dirs, the file that names the desktop's user folders (Downloads, Documents,
// Desktop, …), read as GLib 2.74 reads it: the desktop's file chooser and file manager
// take their folders from that reading, so those are the folders to protect and to look
// in. Paths are bytes, whatever their encoding.
namespace UserDirsFile {

// The file's bytes up to its first NUL, where GLib's reading stops. Only a regular file
// is read (a FIFO would hold the open), through a link as GLib goes; the first 64 KiB,
// as the file is a few lines by nature.
QByteArray text(const QByteArray &path);

// What one line sets: the index of its key in `keys`, and the path. GLib takes blanks
// and tabs before the key, around "=" and before the opening double quote, then "$HOME"
// (the home folder, whatever follows) or a "/"; the value runs to the line's last double
// quote, nothing in it is unescaped or expanded, and it loses one trailing slash. Any
// other line sets nothing, so a key's earlier line stands.
struct Line
{
    int index = 0;
    QByteArray path;
};
std::optional<Line> readLine(QByteArrayView line, const QList<QByteArrayView> &keys, const QByteArray &home);

// The folder an absolute path leads to, "", "." and ".." worked out. The desktop is
// handed the path as written, ".." and all, and the kernel walks it: each ".." leaves
// the folder reached so far, which is the parent its text shows unless a link was on
// the way; then the folder the link leads to counts.
QByteArray reachedFolder(const QByteArray &path);

} // namespace UserDirsFile
