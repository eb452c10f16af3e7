#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <utility>

// The host folders a Flatpak may use, worked out as Flatpak works out its permissions:
// the filesystems= list of the [Context] group of its metadata, then of each override
// file in turn. Each list is read as GLib reads a key file's string list: blanks after
// "=" go, "\s", "\n", "\t", "\r", "\\" and "\;" are undone, and a value with any other
// escape, or that is not UTF-8, gives no list at all. Each entry is read as Flatpak reads
// it: a leading "!" withdraws the path, the first colon no backslash escapes ends the path
// (":ro", ":rw", ":create" are its modes, anything after is ignored), "//", "/./" and a
// trailing "/" go, and a ".." after the first "/" or an unknown kind of place leaves the
// entry out. A later file says the last word on a path, whatever the mode either gives
// it, and "!host:reset" withdraws all that the earlier files gave.
class FlatpakFilesystems
{
public:
    // One key file: the metadata first, then each override.
    void add(const QByteArray &keyFile);

    // The folders given, as absolute paths, "/" for the whole host. What lies outside
    // the home ("host-os", "host-etc", "xdg-run/…") and the user folders are left out:
    // none of them holds an application's settings.
    QStringList hostFolders() const;

private:
    QList<std::pair<QByteArray, bool>> m_paths; // each path once, and whether it is given
};
