#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <utility>

// The host folders a Flatpak may use, worked out as Flatpak works out its permissions:
// the filesystems= list of the [Context] group of its metadata, then of each override
// file in turn. Each file is read as GLib reads a key file (core/keyfile.h), each list
// as GLib reads a string list. A file Flatpak would refuse (one GLib refuses, a list of
// its [Context] GLib cannot read, a path with a character that is not printable UTF-8)
// leaves Flatpak's answer to its version: the Flatpak then counts as given the whole
// host. Each entry is read as Flatpak reads it: a leading "!" withdraws the path, the
// first colon no backslash escapes ends the path (":ro", ":rw", ":create" are its modes,
// anything after is ignored), "//", "/./" and a trailing "/" go, a ".." that starts,
// ends or is inside what follows the first "/" leaves the entry out (a place's parent,
// "xdg-config/..", is taken), and so does an unknown kind of place. A later file says
// the last word on a path, whatever the mode either gives it, and "!host:reset"
// withdraws all that the earlier files gave.
class FlatpakFilesystems
{
public:
    // One key file: the metadata first, then each override.
    void add(const QByteArray &keyFile);

    // The folders given, as absolute paths, "/" for the whole host. What lies outside
    // the home ("host-os", "host-etc", "xdg-run/…") and the user folders are left out:
    // none of them holds an application's settings. A user folder's parent is "/".
    QStringList hostFolders() const;

private:
    QList<std::pair<QByteArray, bool>> m_paths; // each path once, and whether it is given
    bool m_everything = false;                  // a file was one Flatpak refuses
};
