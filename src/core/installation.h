#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// One program installed another way than the application being uninstalled, and the
// names it goes by, each folded (foldedName()) and also without the version, platform
// and edition parts an AppImage's name drops (appImageName()).
struct Installation
{
    enum class Kind {
        Listed,     // another application of the list
        Program,    // an executable file: it counts only while it is one
        Entry,      // a launcher entry, read
        Unreadable, // a launcher entry that cannot be read: it may name anything it holds
        AppImage,   // a one-file application kept by hand
        Flatpak,    // it counts only for the host folders it may reach
    };
    Kind kind = Kind::Entry;
    QStringList names;
    QString label;       // as the user knows it: "nvim (/usr/bin/nvim)", "Krita (Flatpak)"
    QByteArray path;     // a program's file
    QStringList grants;  // a Flatpak's host folders, "/" for all of them
    QString text;        // an unreadable entry's bytes, case folded
    QString bareText;    // the same without blanks, hyphens, underscores and dots

    // An unreadable entry of these bytes.
    void setText(const QString &shown);

    // Adds each name, and each without its version and edition, folded, once.
    void addNames(const QStringList &given);
    // An id such as "org.kde.krita" names the program krita too: the id, and what follows each of its dots.
    void addIdNames(const QString &id);
    // One of the folded names is this installation's, or appears in its unread bytes as a word.
    bool goesBy(const QString &folded) const;
};
