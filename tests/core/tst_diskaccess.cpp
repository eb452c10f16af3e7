/*
 * Checks DiskAccess's table of home folders and its report of those that exist as folders yet
 * cannot be listed. blockedIds feeds blockedLocations a lister that pretends chosen ids are
 * unlistable, so refused access is simulated without changing permissions. Each test starts from a
 * fresh home, which the table's paths follow.
 */
#include "core/diskaccess.h"
#include "support/filetree.h"
#include "support/testhome.h"

#include <QFile>

#include <QTest>

using namespace tovik::test;

class TestDiskAccess : public QObject
{
    Q_OBJECT

    QString m_home;

    // Ids named in withheld are reported as unlistable, and every other path goes to the real
    // DiskAccess::listable. Ids come back in the table's order, not withheld's.
    QStringList blockedIds(const QStringList &withheld)
    {
        QStringList ids;
        const auto lister = [&](const QByteArray &path) {
            for (const Location &l : DiskAccess::locations())
                if (l.url == path && withheld.contains(l.id))
                    return false;
            return DiskAccess::listable(path);
        };
        for (const Location &location : DiskAccess::blockedLocations(lister))
            ids << location.id;
        return ids;
    }
    using Location = DiskAccess::Location;

private slots:
    void init() { m_home = freshHome(); }

    void tableFollowsTheHomeFolder()
    {
        const QList<Location> locations = DiskAccess::locations();
        // The table holds five rows: Downloads first, iCloud Drive fourth and the trash under
        // .local/share last.
        QCOMPARE(locations.size(), 5);
        QCOMPARE(locations[0], (Location{"downloads", "Downloads", QFile::encodeName(m_home + "/Downloads")}));
        QCOMPARE(locations[3].label, QStringLiteral("iCloud Drive"));
        QCOMPARE(locations[4].url, QFile::encodeName(m_home + "/.local/share/Trash"));
    }

    void reportsOnlyExistingFoldersThatCannotBeListed_data()
    {
        QTest::addColumn<QStringList>("withheld");
        QTest::addColumn<QStringList>("blocked");
        QTest::addRow("all readable") << QStringList{} << QStringList{};
        QTest::addRow("desktop and documents withheld")
            << QStringList{"documents", "desktop"} << QStringList{"desktop", "documents"};
        // iCloud's folder is never made and the trash is a file, so only Downloads is reported.
        QTest::addRow("missing or not a folder never counts")
            << QStringList{"icloud", "trash", "downloads"} << QStringList{"downloads"};
    }

    void reportsOnlyExistingFoldersThatCannotBeListed()
    {
        QFETCH(QStringList, withheld);
        QFETCH(QStringList, blocked);
        makeDir(m_home + "/Downloads"); // empty but readable
        makeDir(m_home + "/Desktop");
        writeFile(m_home + "/Documents/a");
        writeFile(m_home + "/.local/share/Trash"); // a file where a folder belongs
        QCOMPARE(blockedIds(withheld), blocked);
        // With the real lister nothing is blocked, because every folder made here is readable.
        QCOMPARE(DiskAccess::blockedLocations(), QList<Location>{});
    }
};

TOVIK_TEST_GUILESS_MAIN(TestDiskAccess)
#include "tst_diskaccess.moc"
