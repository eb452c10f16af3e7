#pragma once

#include <QByteArray>
#include <QList>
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

// The programs installed another way than the application being uninstalled, read
// once for one scan, and the names each goes by:
// - an executable in the program folders, by its file name;
// - a launcher entry in the system's application folders (Snap's exports among them),
//   by its file name ("org.kde.krita" names krita), its Name, the file name of the
//   program its Exec starts and its StartupWMClass, each also without the version and
//   platform parts an AppImage's name drops ("MuseScore 3" is also "MuseScore");
// - a Flatpak application, by its id and by its exported entry's Name and
//   StartupWMClass likewise; but a Flatpak keeps its files in its own ~/.var/app/<id>,
//   so it uses a folder of the host only when its permissions (its metadata, then the
//   system's and the user's overrides, FlatpakFilesystems) open that folder, a folder
//   above it or one inside it.
// Names compare as people write them, letter case, blanks, hyphens, underscores and dots
// aside (foldedName()): "OBS Studio" is the program of the folder "obs-studio".
class OtherInstalls
{
public:
    explicit OtherInstalls(const InstallPlaces &places);

    // The program that uses the leftover at `path`, found under the application's
    // name `name`, named as the user knows it: "nvim (/usr/bin/nvim)", "VSCodium
    // (/usr/share/applications/codium.desktop)", "Krita (Flatpak)". Nothing when none does.
    std::optional<QString> user(const QString &name, const QByteArray &path) const;

private:
    struct Known
    {
        QString id;        // an entry's file name without ".desktop", or a Flatpak's id
        QStringList names; // folded
        QString label;
        QStringList grants; // a Flatpak's host folders; unused for an entry
    };
    struct Program
    {
        QString folded; // the file's name, folded
        QString file;
        QString path;
    };

    std::optional<QString> executable(const QString &folded) const;

    QList<Program> m_programs;
    QList<Known> m_entries;
    QList<Known> m_flatpaks;
};
