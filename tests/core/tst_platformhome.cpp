/*
 * Lays out a fresh home per test as a user of this platform has it, with files of set sizes under
 * .cache, .npm, Downloads, Desktop, Applications, .config, .local and the Trash. It then runs the
 * clean, installer, leftover and storage scans and checks what each offers, spelled with "~".
 * Sizes are logical, so the byte counts written are what the scans measure. Nothing in the Trash
 * may be offered, and Tovik's own run marker must go under .local/state without a Library folder
 * being made.
 */
#include "core/cleanscan.h"
#include "core/installerscan.h"
#include "core/leftoverscan.h"
#include "core/otherinstalls.h"
#include "core/pathsafety.h"
#include "core/runmarker.h"
#include "core/sizes.h"
#include "platform/pathtext.h"
#include "core/storageanalysis.h"
#include "support/agedhome.h"
#include "support/appfixture.h"
#include "support/filetree.h"
#include "support/testhome.h"

#include <QDir>
#include <QTest>

using namespace tovik::test;

// A home laid out as a user of this platform has it, spelled out here as such a home
// is on disk, run through every scan: what each finds, and that nothing in the Trash
// is ever offered.
class TestPlatformHome : public QObject
{
    Q_OBJECT

    QString m_home;

    // Joins a path relative to the home, e.g. "Downloads/notes.txt" becomes m_home +
    // "/Downloads/notes.txt".
    QString at(const char *relative) const { return m_home + u'/' + QLatin1String(relative); }

    // Collects the shown paths of every category with this name, in scan order; an empty list if
    // no category has it.
    static QStringList shown(const QList<Category> &categories, const QString &name)
    {
        QStringList paths;
        for (const Category &category : categories)
            if (category.name == name)
                for (const CatPath &path : category.paths)
                    paths << path.p();
        return paths;
    }

private slots:
    // Set once for all tests, so sizes count bytes written, not blocks used.
    void initTestCase() { setSizeSource(SizeSource::Logical); }

    void init()
    {
        m_home = freshHome();
        writeSized(at(".cache/mozilla/firefox/cache2/entries/a"), 5'000'000);
        writeSized(at(".cache/pip/http/b"), 2'000'000);
        writeSized(at(".cache/thumbnails/small"), 400'000);
        writeSized(at(".cache/go-build/00/a-d"), 3'000'000);
        // This hidden folder, the thumbnails folder and Tovik's own crash log must not show up in
        // the clean categories.
        writeSized(at(".cache/.hidden/x"), 9'000'000);
        writeSized(at(".npm/_cacache/index/x"), 1'500'000);
        writeSized(at(".local/state/tovik/crashes.log"), 2'000'000);
        writeSized(at("Downloads/tool_1.2_amd64.deb"), 8'000);
        writeSized(at("Downloads/tool-1.2.x86_64.rpm"), 7'000);
        writeSized(at("Downloads/notes.txt"), 7'000);
        writeSized(at("Desktop/org.example.Tool.flatpakref"), 600);
        writeSized(at("Applications/Tool-1.0-x86_64.AppImage"), 90'000);
        writeSized(at(".config/Tool/settings.json"), 3'000);
        writeSized(at(".local/share/Tool/library.db"), 40'000);
        writeSized(at(".cache/Tool/blob"), 1'200'000);
        // A package file and a folder in the Trash, large enough to be noticed if any scan looked
        // there.
        writeSized(at(".local/share/Trash/files/old_1.0_amd64.deb"), 6'000'000);
        writeSized(at(".local/share/Trash/info/old_1.0_amd64.deb.trashinfo"), 100);
        writeSized(at(".local/share/Trash/files/cache-copy/x"), 3'000'000);
    }

    void cleanListsTheCacheFolderAndGoSeparately()
    {
        const QList<Category> categories = scanCleanCategories();
        // Of the .cache children, only mozilla, pip and Tool are application caches; go-build gets
        // its own category. Exactly three categories come back, so nothing else in the home, the
        // Trash included, is offered.
        QCOMPARE(shown(categories, "Application caches"),
                 (QStringList{"~/.cache/mozilla", "~/.cache/pip", "~/.cache/Tool"}));
        QCOMPARE(shown(categories, "Go build cache"), QStringList{"~/.cache/go-build"});
        QCOMPARE(shown(categories, "npm cache"), QStringList{"~/.npm/_cacache"});
        QCOMPARE(categories.size(), 3);
    }

    void installersListThePackageFiles()
    {
        QStringList paths;
        for (const InstallerItem &item : InstallerScanner::scan(fixedClock()))
            paths << item.p();
        // Only the package files are listed, in this order; the text file, the AppImage and the
        // package in the Trash are not.
        QCOMPARE(paths, (QStringList{"~/Downloads/tool_1.2_amd64.deb", "~/Downloads/tool-1.2.x86_64.rpm",
                                     "~/Desktop/org.example.Tool.flatpakref"}));
    }

    void anAppImageLeavesItsFoldersBehind()
    {
        // An app known only by its AppImage file: its leftovers are found by the name "Tool" under
        // the cache, data and configuration folders, with the AppImage itself as the application
        // file.
        const UninstallApp tool = appFixture("Tool", QString(), at("Applications/Tool-1.0-x86_64.AppImage"));
        QStringList rows;
        for (const ResidueRow &row : residueRowsIn(tool, {tool}, InstallPlaces()))
            rows << row.loc + u' ' + row.p();
        QCOMPARE(rows, (QStringList{"Cache ~/.cache/Tool", "Application file ~/Applications/Tool-1.0-x86_64.AppImage",
                                    "Data ~/.local/share/Tool", "Configuration ~/.config/Tool"}));
    }

    void nothingInTheTrashIsOffered()
    {
        const QString trash = at(".local/share/Trash");
        for (const QString &path : {trash, trash + "/files", trash + "/info"})
            QCOMPARE(safetyProblem(pathBytesOf(path)), std::optional<QString>(path + " is a protected container"));
        const QString item = trash + "/files/old_1.0_amd64.deb";
        QCOMPARE(safetyProblem(pathBytesOf(item)), std::optional<QString>(item + " is in the Trash"));

        // Neither the large-file overview nor a folder scan of .local/share shows the Trash or
        // anything below it.
        const AnalyzeResult overview = AnalyzeScanner::scanOverview(fixedClock()).result;
        for (const LargeFile &file : overview.largeFiles)
            QVERIFY2(!file.path().startsWith(trash + u'/'), qPrintable(file.path()));
        const AnalyzeResult share = AnalyzeScanner::scanFolder(at(".local/share"));
        for (const AnalyzeEntry &entry : share.entries)
            QVERIFY2(entry.path() != trash, qPrintable(entry.path()));
    }

    // Our own files go to the state folder; nothing named Library appears.
    void tovikMakesNoLibraryFolder()
    {
        // The run marker lands under .local/state/tovik, not in a Library folder.
        markRunStarted(QStringLiteral("clean"), 2);
        QVERIFY(QFileInfo::exists(at(".local/state/tovik/in-progress.txt")));
        markRunFinished();
        scanCleanCategories();
        InstallerScanner::scan(fixedClock());
        AnalyzeScanner::scanOverview(fixedClock());
        // Running the scans too must not create a Library folder in the home.
        QVERIFY(!QFileInfo::exists(at("Library")));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestPlatformHome)
#include "tst_platformhome.moc"
