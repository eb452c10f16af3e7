#include "model/trashsteps.h"
#include "platform/inplacedeletion.h"
#include "platform/trashbin.h"
#include "platform/trashes.h"

#include "support/overlaymount.h"
#include "support/sentinel.h"
#include "support/testhome.h"
#include "support/tmpfsmount.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <stdlib.h>
#include <sys/stat.h>

using tovik::test::makeLink;
using tovik::test::OverlayMount;
using tovik::test::present;
using tovik::test::readFile;
using tovik::test::SentinelTree;
using tovik::test::TmpfsMount;
using tovik::test::treeLines;
using tovik::test::writeFile;
using Kind = TrashOutcome::Kind;

Q_DECLARE_METATYPE(TrashOutcome::Kind)

// A home on overlayfs, its files in the lower layer, as live sessions and containers
// give one: a folder there cannot be renamed at all, and every item shows the birth time
// of its copy in the upper layer once anything in it or its folder changes. Items go to
// the Trash and are deleted for good all the same, nothing outside is touched, and an
// item the scan found is still that item after its folder changed.
class TestLayeredHome : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<TmpfsMount> m_lowerDisk;
    std::unique_ptr<OverlayMount> m_mount;
    std::unique_ptr<SentinelTree> m_sentinel;

    QString lower(const QString &relative) const { return m_root->path() + "/lower/home/" + relative; }
    QString home(const QString &relative) const { return m_root->path() + "/merged/home/" + relative; }
    static QByteArray bytes(const QString &path) { return QFile::encodeName(path); }

    static void pointHomeAt(const QString &home)
    {
        const QByteArray h = QFile::encodeName(home);
        setenv("HOME", h.constData(), 1);
        setenv("XDG_DATA_HOME", (h + "/.local/share").constData(), 1);
        setenv("XDG_CONFIG_HOME", (h + "/.config").constData(), 1);
        setenv("XDG_CACHE_HOME", (h + "/.cache").constData(), 1);
        setenv("XDG_STATE_HOME", (h + "/.local/state").constData(), 1);
    }

    TrashAttempt attempt(const QString &path, const std::optional<ScanId> &scanned, bool deleteIfNotTaken = false)
    {
        return trashAttempt(RemovalItem{bytes(path), scanned.value_or(ScanId())}, Trashes(), deleteIfNotTaken);
    }

    // The lower layer on the upper's file system, or on one of its own (a live session's
    // image), where every file shows its layer's device and every folder the mount's.
    void mountLayers(bool lowerOnOwnDisk)
    {
        if (lowerOnOwnDisk) {
            m_lowerDisk = std::make_unique<TmpfsMount>(m_root->path() + "/lower");
            if (!m_lowerDisk->mounted())
                QSKIP(qPrintable(m_lowerDisk->why()));
        }
        writeFile(lower("Downloads/setup.run"), "installer bytes");
        writeFile(lower("Downloads/other.run"), "another installer");
        writeFile(lower("project/build/obj/a.o"), "object code");
        writeFile(lower("project/build/report.txt"), "report");
        makeLink(m_sentinel->path(), lower("project/build/outside"));
        QDir().mkpath(lower(".local/share"));
        m_mount = std::make_unique<OverlayMount>(m_root->path() + "/lower", m_root->path() + "/scratch",
                                                 m_root->path() + "/merged");
        if (!m_mount->mounted())
            QSKIP(qPrintable(m_mount->why()));
        pointHomeAt(m_root->path() + "/merged/home");
    }
    static void addLayouts(const char *tag, const QString &name)
    {
        QTest::addRow("%s", tag) << name << false;
        QTest::addRow("%s, lower layer on its own disk", tag) << name << true;
    }

private slots:
    void init()
    {
        m_sentinel = std::make_unique<SentinelTree>();
        m_root = std::make_unique<QTemporaryDir>(tovik::test::freshHome() + "/layers-XXXXXX");
    }
    void cleanup()
    {
        m_mount.reset();
        m_lowerDisk.reset();
        tovik::test::freshHome();
        QVERIFY(m_sentinel->intact());
    }

    void trashTakesLowerItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("lowerOnOwnDisk");
        addLayouts("folder", "project/build");
        addLayouts("file", "Downloads/setup.run");
    }
    void trashTakesLowerItems()
    {
        QFETCH(QString, name);
        QFETCH(bool, lowerOnOwnDisk);
        mountLayers(lowerOnOwnDisk);
        const QStringList before = treeLines(lower(name));
        const QByteArray content = readFile(lower(name));
        const TrashAttempt moved = attempt(home(name), FileOps().scanId(bytes(home(name))));
        QCOMPARE(moved.outcome.kind, Kind::moved);
        QVERIFY(moved.landed);
        QVERIFY(!present(home(name)));
        const QString landed = QFile::decodeName(moved.landed->path);
        QCOMPARE(treeLines(landed), before);
        QCOMPARE(readFile(landed), content);
        QCOMPARE(FileOps().identify(moved.landed->path), std::optional<FileId>(moved.landed->id));
        QCOMPARE(QDir(QFile::decodeName(TrashBin().location())).entryList(QDir::AllEntries | QDir::Hidden
                                                                            | QDir::NoDotAndDotDot),
                 QStringList({"files", "info"}));
        const QString lister = QStandardPaths::findExecutable(QStringLiteral("trash-list"));
        if (!lister.isEmpty()) {
            QProcess list;
            list.start(lister, {});
            QVERIFY(list.waitForFinished(20'000));
            QVERIFY2(list.readAllStandardOutput().contains(bytes(home(name))), "trash-list does not list it");
        }
        // Deleted for good by the identity the move recorded, as a run with the Trash off does.
        const PurgeResult purged = purgeFromTrash({*moved.landed}, Trashes());
        QCOMPARE(purged.purged, 1);
        QVERIFY(!present(landed));
        QCOMPARE(treeLines(lower(name)), before); // the lower layer itself is never written
    }

    void deletionInPlaceTakesLowerItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("lowerOnOwnDisk");
        addLayouts("folder", "project/build");
        addLayouts("file", "Downloads/setup.run");
    }
    void deletionInPlaceTakesLowerItems()
    {
        QFETCH(QString, name);
        QFETCH(bool, lowerOnOwnDisk);
        mountLayers(lowerOnOwnDisk);
        const QByteArray path = bytes(home(name));
        const auto scanned = FileOps().scanId(path);
        QVERIFY(scanned);
        // As a run launched with the Trash off and still off does it: a folder no rename
        // can move is deleted where it is; a file the system renames (copying it up), the
        // run deletes from the Trash afterwards.
        const TrashAttempt attempted = attempt(home(name), scanned, true);
        QVERIFY(!present(home(name)));
        if (name == "project/build") {
            QCOMPARE(attempted.outcome.kind, Kind::deleted);
            QCOMPARE(TrashBin().list(), std::optional<QList<TrashEntry>>(QList<TrashEntry>()));
        } else {
            QCOMPARE(attempted.outcome.kind, Kind::moved);
        }
        // The same by the deletion itself, on the other item.
        const QByteArray other = bytes(home(name == "project/build" ? "Downloads" : "Downloads/other.run"));
        QCOMPARE(InPlaceDeletion::remove(FileOps(), other, *FileOps().scanId(other)).status,
                 InPlaceDeletion::Status::Deleted);
        QVERIFY(!present(QFile::decodeName(other)));
        QCOMPARE(QDir(home(name + "/..")).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
                     .filter(".tovik-"),
                 QStringList());
        QCOMPARE(QDir(home("")).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot).filter(".tovik-"),
                 QStringList());
    }

    // What changes on overlayfs as the layers work (copies up) is no change of the item;
    // another item at its name still is one.
    void scannedItemStaysItself_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("lowerOnOwnDisk");
        for (const bool own : {false, true}) {
            const char *const disk = own ? ", lower layer on its own disk" : "";
            QTest::addRow("neighbour trashed first%s", disk) << "neighbour" << Kind::moved << own;
            QTest::addRow("item copied up%s", disk) << "copy up" << Kind::moved << own;
            QTest::addRow("folder copied up%s", disk) << "folder" << Kind::moved << own;
            QTest::addRow("another item at its name%s", disk) << "replace" << Kind::changed << own;
            QTest::addRow("another folder at its name%s", disk) << "replace folder" << Kind::changed << own;
        }
    }
    void scannedItemStaysItself()
    {
        QFETCH(QString, change);
        QFETCH(Kind, kind);
        QFETCH(bool, lowerOnOwnDisk);
        mountLayers(lowerOnOwnDisk);
        const QString item = home(change == "replace folder" ? "project/build" : "Downloads/setup.run");
        const auto scanned = FileOps().scanId(bytes(item));
        QVERIFY(scanned);
        if (change == "neighbour")
            QCOMPARE(attempt(home("Downloads/other.run"), FileOps().scanId(bytes(home("Downloads/other.run"))))
                         .outcome.kind,
                     Kind::moved);
        if (change == "copy up")
            QCOMPARE(::chmod(bytes(item).constData(), 0640), 0);
        if (change == "folder")
            writeFile(home("Downloads/new"), "a new file");
        if (change == "replace folder") {
            QVERIFY(QDir(item).removeRecursively());
            writeFile(item + "/report.txt", "report");
        }
        if (change == "replace") {
            QVERIFY(QFile::remove(item));
            writeFile(item, "installer bytes");
        }
        QCOMPARE(attempt(item, scanned).outcome.kind, kind);
        QCOMPARE(present(item), kind != Kind::moved);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestLayeredHome)

#include "tst_layeredhome.moc"
