#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The keys of a launcher entry (a freedesktop .desktop file) that tell which program
// it starts and what it is called. The file is the user's to write: only a small
// regular file is read, only its [Desktop Entry] group, only these keys (never a
// translated variant), and a key given twice makes the entry unreadable.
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
// The same from bytes already read.
std::optional<DesktopEntry> parseDesktopEntry(const QByteArray &bytes);

// The program a command line starts: its first argument, unquoted by the entry's
// rules; empty when the line is malformed.
QByteArray execProgram(const QByteArray &exec);

// The entry names exactly this program (the bytes of an absolute path) in Exec or TryExec.
bool startsProgram(const DesktopEntry &entry, const QByteArray &program);
