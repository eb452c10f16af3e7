#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The keys of a launcher entry (a freedesktop .desktop file) that tell which program
// it starts and what it is called, read as GLib (and so the desktop) reads them: a file
// GLib refuses is unreadable, a group given twice is one, a key given twice says its
// last value. The file is the user's to write: only a small regular file is read, only
// its [Desktop Entry] group, only these keys (never a translated variant).
//
// The entry is read as bytes: the program it starts is kept as the bytes of its path,
// so that it names exactly one file whatever the encoding of that file's name; the
// texts are pathShown() of their bytes, so that a name compares with a file name
// made of the same bytes.
struct DesktopEntry
{
    QString name;
    QString icon;           // a theme icon's name, or an absolute path to the image
    QByteArray exec;        // the command line, string escapes undone
    QByteArray tryExec;     // the program whose presence the entry depends on
    QString startupWMClass; // the window class the program's windows carry

    bool operator==(const DesktopEntry &) const = default;
};

std::optional<DesktopEntry> readDesktopEntry(const QByteArray &path);

// How far below a folder of launcher entries they are looked for: menus nest entries in
// subfolders ("wine/Programs/…") no deeper.
constexpr int maxLauncherDepth = 3;
// The same from bytes already read.
std::optional<DesktopEntry> parseDesktopEntry(const QByteArray &bytes);
// The bytes of the file an entry is read from: none for a link, anything but a
// regular file, a file too large to be an entry, or one that cannot be read.
std::optional<QByteArray> readLauncherFile(const QByteArray &path);

// The program a command line starts, as GLib starts it with no file to open: field
// codes expanded ("%%" is "%", a file's code is nothing), then the line split as
// g_shell_parse_argv splits it (blanks between arguments; '…' literal; "…" where a
// backslash escapes only " ` $ \ and a line feed; a backslash escaping anything
// elsewhere; quoted and bare pieces of one argument joined), and its first argument.
// Empty when GLib could not split the line, or when the program's own name would
// come from the entry's name, icon or file (%c, %i, %k).
QByteArray execProgram(const QByteArray &exec);
// Every argument of the command line split the same way, quotes undone; none when GLib
// could not split it. An argument from the entry's own texts holds a NUL byte.
QList<QByteArray> execArguments(const QByteArray &exec);

// The name an entry's Icon goes by: an image given by path by its file's name, and either
// without the image's type, as GLib drops ".png", ".svg" and ".xpm" from a name too.
QString iconName(const QString &icon);

// The entry names exactly this program (the bytes of an absolute path) in Exec or TryExec.
bool startsProgram(const DesktopEntry &entry, const QByteArray &program);
