#include "platform/inplacedeletion.h"
#include "platform/setaside.h"
#include "platform/uniquefd.h"

#include "support/faultyfileops.h"
#include "support/sentinelhome.h"
#include "support/testhome.h"
#include "support/vfatmount.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using tovik::test::FaultyFileOps;
using tovik::test::makeLink;
using tovik::test::present;
using tovik::test::readFile;
using tovik::test::SentinelHome;
using tovik::test::treeLines;
using tovik::test::VfatMount;
using tovik::test::writeFile;
using Status = InPlaceDeletion::Status;

Q_DECLARE_METATYPE(InPlaceDeletion::Status)

// Deleting the scanned item where it is: it goes, whatever it is, links unfollowed;
// anything else is left whole under its own name, and nothing of the private folder
// stays behind.
class TestInPlaceDeletion : public QObject, private SentinelHome
{
    Q_OBJECT

    QStringList entries(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

private slots:
    void init() { resetHome(); }
    void cleanup() { QVERIFY(m_sentinel->intact()); }

    void onlyTheScannedItem_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<Status>("status");
        QTest::addColumn<int>("error");
        QTest::addColumn<QStringList>("left"); // the folder's entries afterwards
        const QStringList neighbourOnly{"neighbour"};
        const QStringList both{"item", "neighbour"};
        QTest::addRow("file") << "file" << Status::Deleted << 0 << neighbourOnly;
        QTest::addRow("folder holding links out") << "folder" << Status::Deleted << 0 << neighbourOnly;
        QTest::addRow("link to a folder outside") << "link" << Status::Deleted << 0 << neighbourOnly;
        QTest::addRow("gone since the scan") << "gone" << Status::Absent << ENOENT << neighbourOnly;
        QTest::addRow("another item since the scan") << "rescanned" << Status::Changed << ESTALE << both;
        QTest::addRow("another item after the check") << "swapped" << Status::Changed << ESTALE << both;
        QTest::addRow("deletion refused midway") << "stuck" << Status::Failed << EACCES << both;
    }
    void onlyTheScannedItem()
    {
        QFETCH(QString, layout);
        QFETCH(Status, status);
        QFETCH(int, error);
        QFETCH(QStringList, left);
        const QString item = home("place/item");
        writeFile(home("place/neighbour"), "stays");
        if (layout == "link") {
            makeLink(m_sentinel->path(), item);
        } else if (layout == "folder" || layout == "stuck") {
            writeFile(item + "/own.txt");
            writeFile(item + "/keep-me");
            makeLink(m_sentinel->path(), item + "/sub/out");
        } else {
            writeFile(item, "ours");
        }
        const QByteArray path = QFile::encodeName(item);
        const std::optional<ScanId> scanned = FileOps().scanId(path);
        QVERIFY(scanned);
        FaultyFileOps ops;
        if (layout == "stuck")
            ops.failOn(FaultyFileOps::Call::Unlink, "keep-me", EACCES);
        if (layout == "gone")
            QVERIFY(QFile::remove(item));
        const auto swapForAStranger = [&] {
            QVERIFY(QFile::rename(item, home("ours-kept")));
            writeFile(item, "stranger");
        };
        if (layout == "rescanned")
            swapForAStranger();

        InPlaceDeletion::Result result;
        if (layout == "swapped") {
            // Checked through its pin, then swapped before the rename: what arrives in the
            // private folder is the stranger, which goes back.
            const UniqueFd parent(ops.openFolder(QFile::encodeName(home("place"))));
            const UniqueFd pinned(FileOps::pinAt(parent.get(), QByteArray("item")));
            QVERIFY(parent && pinned);
            swapForAStranger();
            result = InPlaceDeletion::removePinned(ops, parent.get(), "item", pinned.get());
        } else {
            result = InPlaceDeletion::remove(ops, path, *scanned);
        }
        QCOMPARE(result.status, status);
        QCOMPARE(result.error.error, error);
        QCOMPARE(entries(home("place")), left);
        QCOMPARE(readFile(home("place/neighbour")), QByteArray("stays"));
        if (layout == "rescanned" || layout == "swapped") {
            QCOMPARE(readFile(item), QByteArray("stranger"));
            QCOMPARE(readFile(home("ours-kept")), QByteArray("ours"));
        }
        if (layout == "stuck") // what could not go is back at its place
            QCOMPARE(entries(item), QStringList{"keep-me"});
    }

    // On FAT every folder shows the mount's modes (here 0755), so the private folder
    // cannot shut others out; the item still goes through it, and only the item goes.
    void onAFileSystemWithoutModes_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addRow("file") << false;
        QTest::addRow("folder") << true;
    }
    void onAFileSystemWithoutModes()
    {
        QFETCH(bool, folder);
        VfatMount stick(home("stick"));
        if (!stick.mounted())
            QSKIP(qPrintable(stick.why()));
        const QString item = home("stick/place/item");
        if (folder) {
            writeFile(item + "/a.txt");
            writeFile(item + "/sub/b.txt");
        } else {
            writeFile(item, "ours");
        }
        writeFile(home("stick/place/neighbour"), "stays");
        writeFile(home("stick/other/kept"), "kept");
        const QStringList other = treeLines(home("stick/other"));
        const QByteArray path = QFile::encodeName(item);
        const std::optional<ScanId> scanned = FileOps().scanId(path);
        QVERIFY(scanned);
        const InPlaceDeletion::Result result = InPlaceDeletion::remove(FileOps(), path, *scanned);
        QCOMPARE(result.status, Status::Deleted);
        QCOMPARE(entries(home("stick/place")), QStringList{"neighbour"});
        QCOMPARE(readFile(home("stick/place/neighbour")), QByteArray("stays"));
        QCOMPARE(treeLines(home("stick/other")), other);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestInPlaceDeletion)
#include "tst_inplacedeletion.moc"
