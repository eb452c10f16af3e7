#pragma once

#include <QString>

#include <optional>

// The keys of a launcher entry (a freedesktop .desktop file) that tell which program
// it starts and what it is called. The file is the user's to write: only a small
// regular file is read, only its [Desktop Entry] group, only these four keys (never
// a translated variant), and a key given twice makes the entry unreadable.
struct DesktopEntry
{
    QString name;
    QString icon;    // a theme icon's name, or an absolute path to the image
    QString exec;    // the command line, string escapes undone
    QString tryExec; // the program whose presence the entry depends on

    bool operator==(const DesktopEntry &) const = default;
};

std::optional<DesktopEntry> readDesktopEntry(const QString &path);
// The same from text already read.
std::optional<DesktopEntry> parseDesktopEntry(const QByteArray &text);

// The program a command line starts: its first argument, unquoted by the entry's
// rules; empty when the line is malformed.
QString execProgram(const QString &exec);

// The entry names exactly this program (an absolute path) in Exec or TryExec.
bool startsProgram(const DesktopEntry &entry, const QString &program);
