#include "platform/fileops.h"
#include "platform/trashbin.h"
#include "support/faultyfileops.h"
#include "support/sentinelhome.h"
#include "support/testhome.h"
#include "support/trashinfo.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using tovik::test::FaultyFileOps;
using tovik::test::recordedPathValue;
using tovik::test::SentinelHome;
using tovik::test::strictlyDecoded;
using tovik::test::writeFile;

// The .trashinfo beside each item: its Path= names the item's place exactly as another
// Trash client reads it back, whatever bytes the name holds, and the start's tidy
// takes away only the records whose item is known to be gone.
class TestTrashRecords : public QObject, private SentinelHome
{
    Q_OBJECT

    QStringList infoFiles() const
    {
        return QDir(TrashBin().infoDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // The content of the file at `path`, by its bytes; none when nothing can be read there.
    static std::optional<QByteArray> contentAt(const QByteArray &path)
    {
        QFile file;
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            if (fd >= 0)
                ::close(fd);
            return std::nullopt;
        }
        return file.readAll();
    }
    // The names in the home's folder `folder`, by their bytes.
    QList<QByteArray> namesIn(const QByteArray &folder) const
    {
        QList<QByteArray> names;
        DIR *dir = ::opendir((QFile::encodeName(m_home) + '/' + folder).constData());
        if (!dir)
            return names;
        while (const struct dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(dir);
        return names;
    }
    // Moves the file `folder/name` of the home, holding its own name, to the Trash.
    QByteArray trashed(const QByteArray &folder, const QByteArray &name, TrashMove *move)
    {
        const QByteArray path = QFile::encodeName(m_home) + '/' + folder + '/' + name;
        ::mkdir((QFile::encodeName(m_home) + '/' + folder).constData(), 0700); // by its bytes: not UTF-8 in a row
        writeFile(path, name);
        *move = TrashBin().moveToTrash(path);
        return path;
    }

    static void addNameRows()
    {
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QByteArray>("name");
        QTest::addRow("a bare percent") << QByteArray("docs") << QByteArray("100% sure.txt");
        QTest::addRow("an escaped percent") << QByteArray("docs") << QByteArray("%25");
        QTest::addRow("an escaped slash") << QByteArray("docs") << QByteArray("a%2Fb");
        QTest::addRow("escaped letters") << QByteArray("docs") << QByteArray("%41%42");
        QTest::addRow("a percent in the folder") << QByteArray("50% off") << QByteArray("notes.txt");
        QTest::addRow("spaces") << QByteArray("docs") << QByteArray(" two  words ");
        QTest::addRow("URI delimiters") << QByteArray("docs") << QByteArray("a#b<c>\"d{e}|f\\g^h[i]`j");
    }

private slots:
    void init() { resetHome(); }
    void cleanup() { QVERIFY(m_sentinel->intact()); }

    // Path= holds only what a URI may hold, each other byte (and each "%") escaped, so
    // that it decodes to exactly the bytes of the place; putting the item back where
    // the record says brings it back under its own name.
    void thePathRecordLeadsBackToTheSameName_data()
    {
        addNameRows();
        QTest::addRow("a newline") << QByteArray("docs") << QByteArray("line\nbreak");
        QTest::addRow("control characters") << QByteArray("docs") << QByteArray("tab\tbell\x07");
        QTest::addRow("not UTF-8") << QByteArray("caf\xe9") << QByteArray("na\xefve %e9");
    }

    void thePathRecordLeadsBackToTheSameName()
    {
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, name);
        TrashMove move;
        const QByteArray path = trashed(folder, name, &move);
        QCOMPARE(move.status, TrashMove::Status::Moved);
        const auto entries = TrashBin().list();
        QVERIFY(entries && entries->size() == 1);

        const QByteArray value = recordedPathValue(TrashBin(), entries->first());
        const auto decoded = strictlyDecoded(value);
        QVERIFY2(decoded, value.constData());
        QCOMPARE(*decoded, path);

        QVERIFY(TrashBin().putBack(move.landed, move.id, *decoded).ok());
        QCOMPARE(contentAt(path), std::optional(name));
        QVERIFY(infoFiles().isEmpty());
        QCOMPARE(namesIn(folder), QList<QByteArray>{name});
    }

    // Another client restores from the record alone.
    void anotherClientPutsItBackUnderTheSameName_data() { addNameRows(); }

    void anotherClientPutsItBackUnderTheSameName()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("trash-restore")).isEmpty())
            QSKIP("trash-cli is not installed (scripts/setup installs it)");
        QFETCH(QByteArray, folder);
        QFETCH(QByteArray, name);
        TrashMove move;
        const QByteArray path = trashed(folder, name, &move);
        QCOMPARE(move.status, TrashMove::Status::Moved);

        QProcess restore;
        restore.setWorkingDirectory(m_home);
        restore.start(QStringLiteral("trash-restore"), {QFile::decodeName(QFile::encodeName(m_home) + '/' + folder)});
        restore.write("0\n");
        restore.closeWriteChannel();
        QVERIFY(restore.waitForFinished(tovik::test::patience));
        QCOMPARE(contentAt(path), std::optional(name));
        QCOMPARE(namesIn(folder), QList<QByteArray>{name});
        QVERIFY(infoFiles().isEmpty());
    }

    // An item of files/ that cannot be read (its folder closed to the reader, a failing
    // disk) is still there: its record stays, beside a record whose item is gone, which goes.
    void anUnreadableItemKeepsItsRecord_data()
    {
        QTest::addColumn<int>("error");
        QTest::addRow("permission denied") << EACCES;
        QTest::addRow("input/output error") << EIO;
    }

    void anUnreadableItemKeepsItsRecord()
    {
        QFETCH(int, error);
        TrashMove kept;
        TrashMove gone;
        trashed("docs", "kept", &kept);
        trashed("docs", "gone", &gone);
        QCOMPARE(kept.status, TrashMove::Status::Moved);
        QCOMPARE(gone.status, TrashMove::Status::Moved);
        QVERIFY(QFile::remove(QFile::decodeName(gone.landed)));

        auto ops = std::make_shared<FaultyFileOps>();
        ops->failOn(FaultyFileOps::Call::Stat, "kept", error);
        const TrashBin::PhantomTidy tidy = TrashBin({}, ops).removePhantomInfo(std::chrono::milliseconds(0));
        QCOMPARE(tidy.removed, 1);
        QCOMPARE(infoFiles(), QStringList{"kept.trashinfo"});
        QCOMPARE(contentAt(kept.landed), std::optional(QByteArray("kept")));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestTrashRecords)
#include "tst_trashrecords.moc"
