#include "model/trashwatch.h"
#include "support/testhome.h"
#include "support/tmpfsmount.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool makeFolder(const QByteArray &path)
{
    return ::mkdir(path.constData(), 0700) == 0;
}

bool makeFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    return fd >= 0 && ::close(fd) == 0;
}

} // namespace

// A Trash's files/ folder watched by the bytes of its path: a disk mounted at a name that
// is not UTF-8 has its Trash under that name, which no text stands for.
class TestTrashWatch : public QObject
{
    Q_OBJECT

    QByteArray m_root;

private slots:
    void init()
    {
        m_root = QFile::encodeName(tovik::test::freshHome());
    }

    void aFolderIsWaitedForAndWatchedByItsBytes_data()
    {
        QTest::addColumn<QByteArray>("top");
        QTest::addColumn<QByteArray>("lookAlike"); // what the name becomes decoded to text and back
        QTest::addRow("UTF-8") << QByteArray("usb caf\xc3\xa9") << QByteArray("usb caf\xc3\xa9 other");
        QTest::addRow("not UTF-8") << QByteArray("usb \xff\xfe") << QByteArray("usb \xef\xbf\xbd\xef\xbf\xbd");
    }

    void aFolderIsWaitedForAndWatchedByItsBytes()
    {
        QFETCH(QByteArray, top);
        QFETCH(QByteArray, lookAlike);
        const QByteArray trash = m_root + '/' + top + "/.Trash-1000";
        TrashWatch watch(trash + "/files");
        QSignalSpy changed(&watch, &TrashWatch::changed);
        QCOMPARE(watch.folder(), trash + "/files");
        QVERIFY(!watch.watchingFolder());

        // A folder of the same name as text would have it is another folder.
        QVERIFY(makeFolder(m_root + '/' + lookAlike));
        QVERIFY(makeFolder(m_root + '/' + lookAlike + "/.Trash-1000"));
        QVERIFY(makeFolder(m_root + '/' + lookAlike + "/.Trash-1000/files"));
        QVERIFY(makeFile(m_root + '/' + lookAlike + "/.Trash-1000/files/x"));
        QTest::qWait(100);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!watch.watchingFolder());

        // Its levels made at once: its appearance is a change, then each new entry.
        QVERIFY(makeFolder(m_root + '/' + top));
        QVERIFY(makeFolder(trash));
        QVERIFY(makeFolder(trash + "/files"));
        QTRY_VERIFY(watch.watchingFolder());
        QTRY_VERIFY(changed.count() >= 1);
        changed.clear();
        QVERIFY(makeFile(trash + "/files/a"));
        QTRY_VERIFY(changed.count() >= 1);

        // Removed, it is waited for again, and its return is a change.
        QCOMPARE(::unlink((trash + "/files/a").constData()), 0);
        QCOMPARE(::rmdir((trash + "/files").constData()), 0);
        QTRY_VERIFY(!watch.watchingFolder());
        changed.clear();
        QVERIFY(makeFolder(trash + "/files"));
        QTRY_VERIFY(watch.watchingFolder());
        QTRY_VERIFY(changed.count() >= 1);
    }

    // A file system mounted over a folder on the way hides the folder the watch is held
    // on, and no event says so: a recheck watches what the path reaches now.
    void aMountOverTheWayIsFollowedOnRecheck()
    {
        const QByteArray disk = m_root + "/disk";
        const QByteArray trash = disk + "/.Trash-1000";
        QVERIFY(makeFolder(disk));
        QVERIFY(makeFolder(trash));
        QVERIFY(makeFolder(trash + "/files"));
        TrashWatch watch(trash + "/files");
        QSignalSpy changed(&watch, &TrashWatch::changed);
        QVERIFY(watch.watchingFolder());
        QVERIFY(!watch.recheck());

        tovik::test::TmpfsMount mount(disk);
        if (!mount.mounted())
            QSKIP(qPrintable(mount.why()));
        QVERIFY(watch.recheck());
        QVERIFY(!watch.watchingFolder()); // nothing there yet on the new file system
        QVERIFY(makeFolder(trash));
        QVERIFY(makeFolder(trash + "/files"));
        QTRY_VERIFY(watch.watchingFolder());
        changed.clear();
        QVERIFY(makeFile(trash + "/files/a"));
        QTRY_VERIFY(changed.count() >= 1);
        QVERIFY(!watch.recheck());
    }

    // The folder and an item in it made while the mounts changed: the recheck that comes
    // first finds the folder and moves the watch there, and the events of its making,
    // left on the watch it drops, are never read. Its appearance is still a change.
    void aFolderFoundByARecheckIsAChange()
    {
        const QByteArray trash = m_root + "/disk/.Trash-1000";
        QVERIFY(makeFolder(m_root + "/disk"));
        TrashWatch watch(trash + "/files");
        QSignalSpy changed(&watch, &TrashWatch::changed);
        QVERIFY(!watch.watchingFolder());
        QVERIFY(makeFolder(trash));
        QVERIFY(makeFolder(trash + "/files"));
        QVERIFY(makeFile(trash + "/files/a"));
        QVERIFY(watch.recheck());
        QVERIFY(watch.watchingFolder());
        QCOMPARE(changed.count(), 1);
        QTest::qWait(50); // the dropped watch's events, if any come, are not counted twice
        changed.clear();
        QVERIFY(!watch.recheck());
        QCOMPARE(changed.count(), 0);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestTrashWatch)
#include "tst_trashwatch.moc"
