/*
 * Tests TrashSize's figure for the Trash. Each row builds files and links under a fresh home's
 * Trash. It can also make one folder refuse to be read, or vanish, through the callback handed to
 * TrashSize. The reported bytes and the approximate flag are then checked against allocated(),
 * which sums lstat's allocated blocks for the files expected to count. init gives every row its
 * own home, so rows never see each other's files.
 */
#include "mo/trashsize.h"

#include "platform/places.h"
#include "support/filetree.h"
#include "support/testhome.h"

#include <QDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tovik::test;

class TestTrashSize : public QObject
{
    Q_OBJECT

    QString m_files; // the Trash's files/ folder

    // The allocated bytes of the files named, below files/.
    qint64 allocated(const QStringList &names) const
    {
        qint64 bytes = 0;
        for (const QString &name : names) {
            struct stat st;
            // st_blocks is in 512-byte units. A name that no longer exists adds nothing, which is
            // how files under a removed folder drop out of the expected sum.
            if (::lstat(QFile::encodeName(m_files + u'/' + name).constData(), &st) == 0)
                bytes += qint64(st.st_blocks) * 512;
        }
        return bytes;
    }

private slots:
    void init()
    {
        const QString home = freshHome();
        m_files = Places::trash() + QStringLiteral("/files");
        // The Trash must resolve inside the fresh home, so the test writes only below it.
        QVERIFY(m_files.startsWith(home));
    }

    // The figure: regular files at any depth by their allocated bytes, no link
    // followed; approximate when a folder could not be read or the walk stopped early.
    void figure_data()
    {
        QTest::addColumn<QString>("folder"); // below the Trash, what `happens` happens to
        QTest::addColumn<QString>("happens");
        QTest::addColumn<QStringList>("counted");
        QTest::addColumn<bool>("approximate");

        const QStringList all{"a", "dir/b", "dir/deeper/c"};
        // "no Trash" creates nothing, so the expected figure is 0 and it is exact.
        QTest::addRow("no Trash yet") << QString() << "no Trash" << QStringList{} << false;
        QTest::addRow("every file") << QString() << QString() << all << false;
        // Refusing files/ itself counts nothing but marks the figure approximate.
        QTest::addRow("a Trash it may not read") << "files" << "refused" << QStringList{} << true;
        QTest::addRow("a folder it may not read") << "files/dir" << "refused" << QStringList{"a"} << true;
        // The folder is removed at the moment the walk goes to open it, so only "a" is left to
        // count.
        QTest::addRow("a folder gone before it is read") << "files/dir" << "gone" << QStringList{"a"} << true;
        QTest::addRow("a deeper folder it may not read")
            << "files/dir/deeper" << "refused" << QStringList{"a", "dir/b"} << true;
        // counted is not used for this row; the figure is checked by bounds below.
        QTest::addRow("more entries than a walk takes") << QString() << "crowded" << QStringList{} << true;
    }

    void figure()
    {
        QFETCH(QString, folder);
        QFETCH(QString, happens);
        QFETCH(QStringList, counted);
        QFETCH(bool, approximate);
        const QString outside = QFileInfo(Places::trash()).path() + QStringLiteral("/outside");
        // A 1 MiB file outside the Trash is reached from inside only through a file link and a
        // folder link. If either link were followed, the figure would grow by at least 1 MiB and
        // the exact comparisons would fail.
        writeSized(outside + "/big", 1 << 20);
        if (happens != u"no Trash") {
            writeSized(m_files + "/a", 10'000);
            writeSized(m_files + "/dir/b", 20'000);
            writeSized(m_files + "/dir/deeper/c", 30'000);
            makeLink(outside + "/big", m_files + "/big");
            makeLink(outside, m_files + "/dir/more");
        }
        if (happens == u"crowded") {
            makeDir(m_files + "/crowd");
            const QByteArray crowd = QFile::encodeName(m_files + "/crowd/");
            // The crowd folder gets TrashSize::maxEntries empty files and then 50 folders, so
            // listing it alone goes past the walk's entry limit.
            for (long long i = 0; i < TrashSize::maxEntries; ++i)
                ::close(::open(crowd + QByteArray::number(i), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
            for (int i = 0; i < 50; ++i)
                QCOMPARE(::mkdir(crowd + "folder" + QByteArray::number(i), 0755), 0);
        }
        const QString target = Places::trash() + u'/' + folder;
        // Counts every callback call, which means every folder the walk goes to open.
        int opened = 0; // folders the walk went to open
        // The callback gets each folder path before it is read. The "refused" rows show that
        // returning true marks the folder as unreadable. For "gone" it removes the folder tree and
        // returns false when the removal succeeds, so the walk then finds the folder missing.
        TrashSize size([&](QByteArrayView path) {
            ++opened;
            // Paths are compared as encoded bytes. Every folder except the target goes ahead
            // normally.
            if (folder.isEmpty() || path != QFile::encodeName(target))
                return false;
            if (happens == u"gone")
                return !QDir(target).removeRecursively();
            return true;
        });
        const TrashSize::Figure figure = size.current(std::chrono::steady_clock::now());
        QCOMPARE(figure.approximate, approximate);
        if (happens == u"crowded") {
            // It stopped while listing the crowd: none of the crowd's folders was opened.
            QVERIFY(figure.bytes <= allocated({"a", "dir/b", "dir/deeper/c"}));
            // The tree outside the crowd holds only a few folders. Had the walk entered the
            // crowd's 50 folders, opened would be far above 10.
            QVERIFY2(opened < 10, qPrintable(QString::number(opened)));
        } else {
            // In all other rows the figure must match the expected files' allocated bytes exactly.
            QCOMPARE(figure.bytes, allocated(counted));
        }
    }
};

TOVIK_TEST_GUILESS_MAIN(TestTrashSize)
#include "tst_trashsize.moc"
