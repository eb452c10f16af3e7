#include "model/trashwatches.h"
#include "platform/trashes.h"
#include "support/testhome.h"
#include "support/tmpfsmount.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace tovik::test;

// The Trashes watched follow the mounts as they come and go while the program runs.
class TestTrashWatches : public QObject
{
    Q_OBJECT

    QByteArray m_home;

    bool trashOn(const Trashes &trashes, const QByteArray &item)
    {
        const int fd = ::open(item.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 || ::close(fd) != 0)
            return false;
        const Trashes::Choice choice = trashes.trashFor(item);
        return choice.bin && choice.bin->moveToTrash(item).status == TrashMove::Status::Moved;
    }

private slots:
    void init()
    {
        m_home = QFile::encodeName(freshHome());
    }

    // Mounted after the start: watched. Another file system mounted over it: what the
    // path reaches now is watched, not the hidden Trash. Unmounted: no longer watched.
    void aTrashIsWatchedWhileItsFileSystemIsMounted()
    {
        const QByteArray trashName = "/.Trash-" + QByteArray::number(qulonglong(::getuid()));
        // One there from the start: once its Trash is watched, the first reading is in.
        TmpfsMount early(m_home + "/early");
        if (!early.mounted())
            QSKIP(qPrintable(early.why()));
        const auto trashes = std::make_shared<Trashes>(TrashBin(), mountsInHome());
        TrashWatches watches(trashes);
        QSignalSpy changed(&watches, &TrashWatches::changed);
        QSignalSpy trashesChanged(&watches, &TrashWatches::trashesChanged);
        const QList<QByteArray> atStart{TrashBin().filesDir(), m_home + "/early" + trashName + "/files"};
        QTRY_COMPARE(watches.folders(), atStart);

        const QByteArray top = m_home + "/usb";
        const QByteArray files = top + trashName + "/files";
        auto disk = std::make_unique<TmpfsMount>(top);
        QVERIFY(disk->mounted());
        QTRY_VERIFY(watches.folders().contains(files));
        QVERIFY(trashesChanged.count() >= 1);
        QVERIFY(trashOn(*trashes, top + "/a"));
        QTRY_VERIFY(changed.count() >= 1);

        trashesChanged.clear();
        auto over = std::make_unique<TmpfsMount>(top);
        QVERIFY(over->mounted());
        QTRY_VERIFY(trashesChanged.count() >= 1);
        changed.clear();
        QVERIFY(trashOn(*trashes, top + "/b"));
        QTRY_VERIFY(changed.count() >= 1);

        over.reset();
        disk.reset();
        QTRY_VERIFY(!watches.folders().contains(files));
        QCOMPARE(watches.folders(), atStart);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestTrashWatches)
#include "tst_trashwatches.moc"
