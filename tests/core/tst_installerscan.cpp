#include "core/installerscan.h"
#include "core/sizes.h"
#include "support/agedhome.h"
#include "support/filetree.h"
#include "support/testhome.h"

#include <QTest>

using namespace tovik::test;

namespace {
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
        result.append({item.name, item.src, item.b, item.age, item.p});
    return result;
}
} // namespace

class TestInstallerScan : public QObject, private AgedHome
{
    Q_OBJECT

private slots:
    // Thresholds are met to the byte, whatever the file system's block size.
    void initTestCase() { setSizeSource(SizeSource::Logical); }
    void init() { resetHome(); }

    void findsInstallerFilesOnly()
    {
        file("Downloads/Setup.DMG", 3'000, 40 * 86'400 + 7'200);
        file("Downloads/.hidden.dmg", 5'000);
        file("Downloads/old/Setup.dmg", 5'000);
        file("Downloads/dmg", 5'000);
        file("Downloads/notes.txt", 5'000);
        file("Downloads/Broken.iso", 0);
        file("Downloads/Bundle.pkg/Contents/x", 5'000);
        file("Desktop/Tool.pkg", 2'000, -86'400);
        file("Library/Caches/Homebrew/downloads/abc--thing.xip", 1'000);
        makeLink(m_home + "/Downloads/Setup.DMG", m_home + "/Desktop/Alias.dmg");
        QCOMPARE(scanned(), (QList<Shown>{
                                {"Setup.DMG", "Downloads", 3'000, 40, "~/Downloads/Setup.DMG"},
                                {"Tool.pkg", "Desktop", 2'000, 0, "~/Desktop/Tool.pkg"},
                                {"abc--thing.xip", "Homebrew cache", 1'000, 0,
                                 "~/Library/Caches/Homebrew/downloads/abc--thing.xip"},
                            }));
    }

    void equalSizesKeepSourceOrder()
    {
        file("Library/Mobile Documents/com~apple~CloudDocs/Downloads/c.iso", 1'000);
        file("Desktop/b.iso", 1'000);
        file("Downloads/a.iso", 1'000);
        QStringList sources;
        for (const Shown &item : scanned())
            sources << item.src;
        QCOMPARE(sources, (QStringList{"Downloads", "Desktop", "iCloud Drive"}));
    }

    void missingFoldersAreSkipped()
    {
        QCOMPARE(scanned(), QList<Shown>{});
        file("Desktop/x.dmg", 10);
        QCOMPARE(scanned().size(), 1);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestInstallerScan)
#include "tst_installerscan.moc"
