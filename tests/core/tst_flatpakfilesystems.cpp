/*
 * Checks that FlatpakFilesystems reports the host folders an application is given once its
 * metadata and then each override are passed to add() in order. Each data row lists those files
 * and the expected folders, written with "H" for the home. The test function replaces "H" with the
 * real home and cleans each path before comparing it with hostFolders(). The rows cover
 * withdrawals, files Flatpak refuses (these widen the result to "/"), unusual key-file syntax that
 * is still valid, and ".." entries.
 */
#include "core/flatpakfilesystems.h"
#include "platform/places.h"
#include "support/testhome.h"

#include <QDir>
#include <QTest>

using namespace tovik::test;

// The host folders a Flatpak is given, from its metadata and overrides as Flatpak
// reads them: a file Flatpak refuses never takes a grant away, it counts as the whole host.
class TestFlatpakFilesystems : public QObject
{
    Q_OBJECT

    static QByteArray obsMetadata(const QByteArray &filesystems)
    {
        // Only the filesystems value changes between rows, and it is spliced in verbatim, so each
        // row decides whether there is a trailing semicolon.
        return "[Application]\nname=com.obsproject.Studio\nruntime=org.kde.Platform/x86_64/6.6\n\n"
               "[Context]\nshared=network;ipc;\nsockets=x11;wayland;pulseaudio;\nfilesystems="
            + filesystems + "\n";
    }

private slots:
    void hostFoldersAsFlatpakReadsThem_data()
    {
        QTest::addColumn<QByteArrayList>("files"); // the metadata, then each override
        QTest::addColumn<QStringList>("folders");  // "H": the home

        // Both places are granted, yet the rows that use this expect only the settings folder, so
        // the xdg-videos grant adds no folder to the result.
        const QByteArray granted = obsMetadata("xdg-config/obs-studio;xdg-videos;");
        const QStringList settings{"H/.config/obs-studio"};
        QTest::addRow("OBS given its settings") << QByteArrayList{granted} << settings;
        // A "!" entry in a later override removes the earlier grant, which leaves an empty list.
        QTest::addRow("withdrawn by the user's override")
            << QByteArrayList{granted, "[Context]\nfilesystems=!xdg-config/obs-studio;\n"} << QStringList();
        // Flatpak refuses these files; Tovik never lets them take the folder away.
        QTest::addRow("withdrawing override with a stray line")
            << QByteArrayList{granted, "[Context]\nfilesystems=!xdg-config/obs-studio;\nobs\n"} << QStringList{"/"};
        // The C++ text puts a backslash and "q" in the file, an escape key files do not define.
        QTest::addRow("withdrawing override with an unknown escape")
            << QByteArrayList{granted, "[Context]\nfilesystems=!xdg-config/obs-studio;\\q\n"} << QStringList{"/"};
        // The single byte 0xE9 on its own is not valid UTF-8.
        QTest::addRow("withdrawing override not UTF-8")
            << QByteArrayList{granted, "[Context]\nfilesystems=!xdg-config/obs-studio;!caf\xe9;\n"} << QStringList{"/"};
        // The socket value ends in a lone backslash with nothing left to escape.
        QTest::addRow("withdrawing override with a bad socket list")
            << QByteArrayList{granted, "[Context]\nsockets=x11\\\nfilesystems=!xdg-config/obs-studio;\n"}
            << QStringList{"/"};
        // The key comes before any group header, so it belongs to no group.
        QTest::addRow("withdrawing override with a key before its group")
            << QByteArrayList{granted, "filesystems=!xdg-config/obs-studio;\n[Context]\n"} << QStringList{"/"};
        // The "\t" escape decodes to a real tab inside the path.
        QTest::addRow("withdrawing override with a tab in a path")
            << QByteArrayList{granted, "[Context]\nfilesystems=!xdg-config/obs-studio;!xdg-config/a\\tb;\n"}
            << QStringList{"/"};
        // The metadata itself has a group line with no "=", so the refusal does not need an
        // override.
        QTest::addRow("metadata with a stray line")
            << QByteArrayList{obsMetadata("xdg-videos;") + "[Extension org.x]\n?\n"} << QStringList{"/"};
        // A later "!host:reset" does not win the folders back, because once a file is refused the
        // result stays "/".
        QTest::addRow("a refused file stays refused after a reset")
            << QByteArrayList{granted, "[Context]\nfilesystems=!xdg-config/obs-studio;\nobs\n",
                              "[Context]\nfilesystems=!host:reset;\n"}
            << QStringList{"/"};
        // What GLib reads although it is written unusually.
        QTest::addRow("group given twice, the key's last line counts")
            << QByteArrayList{"[Context]\nfilesystems=xdg-data/obs;\n# by hand\n\n[Session Bus Policy]\norg.x=talk\n"
                              "[Context]\r\n  filesystems = xdg-config/obs-studio;\r\n"}
            << settings;
        // The vertical tab is not stripped, so the key is not "filesystems" and the withdrawal
        // does nothing. The file is not refused either, because the result is the settings folder
        // and not "/".
        QTest::addRow("a vertical tab is no blank")
            << QByteArrayList{granted, "[Context]\n\vfilesystems=!xdg-config/obs-studio;\n"} << settings;
        // A place's parent is what Flatpak gives: the folder above.
        QTest::addRow("the settings folder's parent") << QByteArrayList{obsMetadata("xdg-config/..;")} << QStringList{"H"};
        // The ":ro" suffix does not change which folder is given, so ~/.cache/.. gives the home.
        QTest::addRow("the cache folder's parent") << QByteArrayList{obsMetadata("xdg-cache/..:ro;")} << QStringList{"H"};
        // With no trailing semicolon, the parent of ~/.local/share is still read and gives
        // ~/.local.
        QTest::addRow("the data folder's parent") << QByteArrayList{obsMetadata("xdg-data/..")} << QStringList{"H/.local"};
        // The test function's cleanPath turns "H/.." into the folder that holds the home.
        QTest::addRow("the home's parent") << QByteArrayList{obsMetadata("~/..;")} << QStringList{"H/.."};
        QTest::addRow("the root's parent") << QByteArrayList{obsMetadata("/..;")} << QStringList{"/"};
        // Unlike the settings, cache and data folders, a user folder's parent gives the whole
        // host.
        QTest::addRow("a user folder's parent") << QByteArrayList{obsMetadata("xdg-download/..;")} << QStringList{"/"};
        QTest::addRow("the runtime folder's parent") << QByteArrayList{obsMetadata("xdg-run/..;")} << QStringList();
        // The withdrawal must be spelled the same as the grant, ".." included, to remove it.
        QTest::addRow("the parent withdrawn")
            << QByteArrayList{obsMetadata("xdg-config/..;"), "[Context]\nfilesystems=!xdg-config/..;\n"} << QStringList();
        // Ways up Flatpak refuses: the entry is left out, the rest of the list counts.
        QTest::addRow("ways up further in")
            << QByteArrayList{obsMetadata("xdg-config/obs-studio/..;xdg-config/../.config;xdg-config//..;"
                                          "xdg-config/./..;xdg-videos/..;")}
            << QStringList{"/"};
        // Without xdg-videos/.., the refused entries leave nothing, so they add no folder of their
        // own.
        QTest::addRow("ways up further in, alone")
            << QByteArrayList{obsMetadata("xdg-config/obs-studio/..;xdg-config/../.config;xdg-config//..;xdg-config/./..")}
            << QStringList();
    }

    void hostFoldersAsFlatpakReadsThem()
    {
        QFETCH(QByteArrayList, files);
        QFETCH(QStringList, folders);
        FlatpakFilesystems filesystems;
        // Files are added in list order, so each override acts on what the metadata and the
        // earlier overrides gave.
        for (const QByteArray &file : std::as_const(files))
            filesystems.add(file);
        // Expected paths are cleaned the same way, so "H/.." and "/" can compare equal to the
        // reported folders.
        for (QString &folder : folders)
            folder = QDir::cleanPath(withHome(folder, Places::home()));
        QCOMPARE(filesystems.hostFolders(), folders);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestFlatpakFilesystems)
#include "tst_flatpakfilesystems.moc"
