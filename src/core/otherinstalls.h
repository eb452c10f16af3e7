#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The folders the leftovers scan looks at besides the application's own places: where
// programs installed another way live, and where the user's menu entries and icons are.
// From the table of places; tests point them at folders of their own.
struct InstallPlaces
{
    QStringList programs;    // executables of installed programs
    QStringList launchers;   // launcher entries of installed programs
    QStringList flatpaks;    // Flatpak applications, one folder per id
    QString userLaunchers;   // the user's own launcher entries
    QStringList userIcons;   // the user's own icons

    static InstallPlaces ofSystem();
};

// The program called `name` (letter case aside) as installed another way, named as
// the user knows it: "nvim (/usr/bin/nvim)" for an executable of that name, "Krita
// (Flatpak)" for a Flatpak whose id ends in ".krita", "Krita (<entry>)" for a launcher
// entry named so. Nothing when there is none.
std::optional<QString> installedElsewhere(const QString &name, const InstallPlaces &places);
