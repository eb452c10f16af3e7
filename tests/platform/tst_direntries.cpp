#include "platform/direntries.h"
#include "platform/uniquefd.h"
#include "support/testhome.h"

#include <QFile>
#include <QTest>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The one way a folder is listed: every name as the bytes the system gives, from the
// folder's first entry, however many reads it takes.
class TestDirEntries : public QObject
{
    Q_OBJECT

private slots:
    void namesAreEveryEntryAsBytes_data()
    {
        QTest::addColumn<int>("count");
        QTest::addRow("empty") << 0;
        QTest::addRow("a few") << 3;
        QTest::addRow("more than one read holds") << 2000; // names of ~100 bytes: over 64 KiB
    }

    void namesAreEveryEntryAsBytes()
    {
        QFETCH(int, count);
        const QByteArray folder = QFile::encodeName(tovik::test::freshHome()) + "/listed";
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        QList<QByteArray> made;
        for (int i = 0; i < count; ++i) {
            // Not UTF-8, and long enough that the entries fill several reads.
            const QByteArray name = "caf\xe9 " + QByteArray::number(i) + ' ' + QByteArray(90, 'n');
            const UniqueFd file(::open((folder + '/' + name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            QVERIFY(file);
            made.append(name);
        }
        std::sort(made.begin(), made.end());

        const UniqueFd fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        QVERIFY(fd);
        QList<QByteArray> listed = DirEntries::names(fd.get());
        std::sort(listed.begin(), listed.end());
        QCOMPARE(listed, made);
        // A descriptor read to its end before is listed again from the start.
        listed = DirEntries::names(fd.get());
        QCOMPARE(listed.size(), made.size());

        // One that cannot be read lists nothing, and says why.
        const UniqueFd path(::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        QVERIFY(DirEntries::names(path.get()).isEmpty());
        DirEntries entries;
        QVERIFY(!entries.read(path.get()));
        QCOMPARE(entries.error(), EBADF);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestDirEntries)
#include "tst_direntries.moc"
