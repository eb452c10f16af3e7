/*
 * Checks InstallerScanner::scan on a fake home that AgedHome builds from files with a given size
 * and age. Scanning uses fixedClock(), so ages in days do not depend on when the test runs. Each
 * result is reduced to a Shown record, so a whole list can be compared at once. The tests cover
 * which files count, result order, this platform's package types, a download folder read from
 * user-dirs.dirs, and absent folders.
 */
#include "core/installerscan.h"
#include "core/sizes.h"
#include "support/agedhome.h"
#include "support/filetree.h"
#include "support/testhome.h"
#include "platform/places.h"

#include <QDir>

#include <QTest>

using namespace tovik::test;

namespace {
// Holds the item fields the tests check: the path comes from item.p(), and the defaulted == lets
// QCOMPARE compare whole lists.
struct Shown
{
    QString name;
    QString src;
    qint64 b;
    int age;
    QString p;
    bool operator==(const Shown &) const = default;
};

QList<Shown> scanned()
{
    QList<Shown> result;
    for (const InstallerItem &item : InstallerScanner::scan(fixedClock()))
        result.append({item.name, item.src, item.b, item.age, item.p()});
    return result;
}
} // namespace

class TestInstallerScan : public QObject, private AgedHome
{
    Q_OBJECT

    // A place of the table as a path relative to the home folder.
    QString under(const QString &place) const { return QDir(m_home).relativeFilePath(place); }

private slots:
    // Thresholds are met to the byte, whatever the file system's block size.
    void initTestCase() { setSizeSource(SizeSource::Logical); }
    // Each test starts from a fresh home, so files from one test never reach another's scan.
    void init() { resetHome(); }

    void findsInstallerFilesOnly()
    {
        // 40 days plus two hours reads as age 40, so ages are counted in whole days.
        file("Downloads/Setup.DMG", 3'000, 40 * 86'400 + 7'200);
        // A hidden file, a file one folder down, a name with no dot, a non-installer extension, an
        // empty file, a folder named like a package and a link are all left out.
        file("Downloads/.hidden.dmg", 5'000);
        file("Downloads/old/Setup.dmg", 5'000);
        file("Downloads/dmg", 5'000);
        file("Downloads/notes.txt", 5'000);
        file("Downloads/Broken.iso", 0);
        file("Downloads/Bundle.pkg/Contents/x", 5'000);
        // A modification time one day in the future gives age 0.
        file("Desktop/Tool.pkg", 2'000, -86'400);
        file(under(Places::homebrewDownloads()) + "/abc--thing.xip", 1'000);
        makeLink(m_home + "/Downloads/Setup.DMG", m_home + "/Desktop/Alias.dmg");
        // Results come largest first: 3000, 2000, then 1000.
        QCOMPARE(scanned(), (QList<Shown>{
                                {"Setup.DMG", "Downloads", 3'000, 40, "~/Downloads/Setup.DMG"},
                                {"Tool.pkg", "Desktop", 2'000, 0, "~/Desktop/Tool.pkg"},
                                {"abc--thing.xip", "Homebrew cache", 1'000, 0,
                                 "~/" + under(Places::homebrewDownloads()) + "/abc--thing.xip"},
                            }));
    }

    // When sizes tie, order follows the sources (Downloads, Desktop, iCloud Drive) and not the
    // order the files were created.
    void equalSizesKeepSourceOrder()
    {
        file(under(Places::iCloudDownloads()) + "/c.iso", 1'000);
        file("Desktop/b.iso", 1'000);
        file("Downloads/a.iso", 1'000);
        QStringList sources;
        for (const Shown &item : scanned())
            sources << item.src;
        QCOMPARE(sources, (QStringList{"Downloads", "Desktop", "iCloud Drive"}));
    }

    void findsThisPlatformsPackageFiles()
    {
        file("Downloads/tool_1.2_amd64.deb", 6'000);
        file("Downloads/tool-1.2.x86_64.RPM", 5'000);
        file("Downloads/tool_1.2.snap", 4'000);
        file("Desktop/org.example.Tool.flatpak", 3'000);
        file("Desktop/org.example.Tool.flatpakref", 2'000);
        // The AppImage and the tarball are left out even though they are the largest files.
        file("Downloads/Tool-1.2-x86_64.AppImage", 9'000); // an application, not an installer
        file("Downloads/tool.tar.gz", 9'000);
        QStringList names;
        for (const Shown &item : scanned())
            names << item.name;
        QCOMPARE(names, (QStringList{"tool_1.2_amd64.deb", "tool-1.2.x86_64.RPM", "tool_1.2.snap",
                                     "org.example.Tool.flatpak", "org.example.Tool.flatpakref"}));
    }

    // The download folder is the one the user's folder list names; when it names the
    // desktop as well, that folder is listed once.
    void downloadsAreWhereTheUserKeepsThem()
    {
        // file() creates the .config folder, and the empty file is then overwritten with the
        // folder list.
        file(".config/user-dirs.dirs", 0);
        QFile dirs(m_home + "/.config/user-dirs.dirs");
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        // Both keys name the same folder, which must still give one result and not two.
        dirs.write("XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\nXDG_DESKTOP_DIR=\"$HOME/Téléchargements\"\n");
        dirs.close();
        file("Téléchargements/setup.deb", 1'000);
        file("Downloads/other.deb", 1'000);
        // The result keeps the "Downloads" source label for the renamed folder, and the default
        // Downloads folder is no longer scanned.
        QCOMPARE(scanned(), (QList<Shown>{{"setup.deb", "Downloads", 1'000, 0, "~/Téléchargements/setup.deb"}}));
    }

    void missingFoldersAreSkipped()
    {
        // Folders that do not exist give an empty list and not an error.
        QCOMPARE(scanned(), QList<Shown>{});
        file("Desktop/x.dmg", 10);
        QCOMPARE(scanned().size(), 1);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestInstallerScan)
#include "tst_installerscan.moc"
