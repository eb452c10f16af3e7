#pragma once

#include "core/installation.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct UninstallApp; // core/uninstallapp.h

// The folders the leftovers scan looks at besides the application's own places: where
// programs installed another way live, and where the user's menu entries and icons are.
// From the table of places; tests point them at folders of their own.
struct InstallPlaces
{
    QStringList programs;    // executables of installed programs, the home's own too
    QStringList launchers;   // launcher entries of installed programs
    QStringList flatpaks;    // Flatpak applications, one folder per id
    QString userLaunchers;   // the user's own launcher entries
    QStringList userIcons;   // the user's own icons
    QStringList appImages;   // where one-file applications are kept by hand

    static InstallPlaces ofSystem();
};

// Everything installed besides the application being uninstalled, read once for one
// scan, and the names each goes by (Installation):
// - the other applications of the list, by their names;
// - a file in a program folder, by its file name, while it is an executable;
// - a launcher entry, the system's or the user's (other than the application's own), by
//   its file name, Name, StartupWMClass, Icon and the programs it starts; one that
//   cannot be read, by any name its bytes hold;
// - an AppImage wherever one is kept, a second copy of this one included;
// - a Flatpak by its id and its exported entries' names; but a Flatpak keeps its files in
//   its own ~/.var/app/<id>, so it uses a folder of the host only when its permissions
//   (FlatpakFilesystems) open that folder, a folder above it or one inside it.
// A link to the application itself (on PATH, in a launcher entry) is no other
// installation: it goes with it.
class OtherInstalls
{
public:
    OtherInstalls(const InstallPlaces &places, const UninstallApp &app, const QList<const UninstallApp *> &others);

    // The installation that may use the leftover at `path`, found for an application
    // that goes by `names` (folded, foldedName()), named as the user knows it: "nvim
    // (/usr/bin/nvim)", "VSCodium (/usr/share/applications/codium.desktop)", "Krita
    // (Flatpak)". Nothing when none does.
    std::optional<QString> user(const QStringList &names, const QByteArray &path) const;

private:
    QList<Installation> m_installations; // in the order they are asked
    QByteArray m_appReal;
};
