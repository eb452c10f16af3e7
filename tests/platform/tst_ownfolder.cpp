#include "platform/ownfolder.h"

#include "support/foldersetup.h"
#include "support/sentinel.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using tovik::test::Built;
using tovik::test::SentinelTree;
using tovik::test::treeLines;

// Tovik's own folders, reached through descriptors. "A" stands for a fresh folder of
// the test's own (root's, in the sticky temporary folder); "U" for another user. Run by
// root, as a start by root is what another user would turn against its owner.
class TestOwnFolder : public QObject
{
    Q_OBJECT

    QString m_area;
    uid_t m_other = 0;

    QByteArray inArea(const QString &text) const { return QFile::encodeName(tovik::test::inArea(text, m_area)); }

private slots:
    void init()
    {
        m_area = tovik::test::freshHome();
        m_other = tovik::test::unusedUid();
    }

    void takesOnlyTheUsersOwnFolder_data()
    {
        QTest::addColumn<QStringList>("setup"); // as tovik::test::buildFolders() reads it
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("make");         // else only opened
        QTest::addColumn<int>("error");         // 0: the folder is had

        const QString own = QStringLiteral("A/home/.local/state/tovik");
        QTest::addRow("made, with the folders on the way") << QStringList{"dir A/home"} << own << true << 0;
        QTest::addRow("there already, private") << QStringList{"dir A/t", "mode A/t 0700"} << "A/t" << true << 0;
        QTest::addRow("there, only opened") << QStringList{"dir A/t", "mode A/t 0755"} << "A/t" << false << 0;
        QTest::addRow("missing, only opened") << QStringList{"dir A/home"} << own << false << ENOENT;
        QTest::addRow("there, its group may write") << QStringList{"dir A/t", "mode A/t 0770"} << "A/t" << true << EPERM;
        QTest::addRow("another user's folder in its place") << QStringList{"dir A/t U"} << "A/t" << true << EPERM;
        QTest::addRow("in another user's folder") << QStringList{"dir A/u U"} << "A/u/st/tovik" << true << EPERM;
        QTest::addRow("a link on the way") << QStringList{"dir A/real", "link A/l A/real"} << "A/l/st/tovik" << true
                                           << EPERM;
        QTest::addRow("a link in its place") << QStringList{"dir A/real", "link A/t A/real"} << "A/t" << true << EPERM;
        QTest::addRow("a file in its place") << QStringList{"file A/t"} << "A/t" << true << EPERM;
        QTest::addRow("to be made in a folder all may write")
            << QStringList{"dir A/shared", "mode A/shared 1777"} << "A/shared/st/tovik" << true << EPERM;
        QTest::addRow("root's in a sticky folder all may write")
            << QStringList{"dir A/shared/st", "mode A/shared 1777"} << "A/shared/st/tovik" << true << 0;
        QTest::addRow("root's in a folder all may write, without the sticky bit")
            << QStringList{"dir A/shared/st", "mode A/shared 0777"} << "A/shared/st/tovik" << true << EPERM;
        QTest::addRow("dot-dot on the way") << QStringList{"dir A/home"} << "A/home/../home/tovik" << true << EINVAL;
    }

    void takesOnlyTheUsersOwnFolder()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, folder);
        QFETCH(bool, make);
        QFETCH(int, error);
        if (::geteuid() != 0)
            QSKIP("judged here as for root, who alone reaches the folder without any link");
        const Built built = tovik::test::buildFolders(setup, m_area, m_other);
        if (built == Built::NeedsRoot)
            QSKIP("needs to give a folder to another user (run as root)");
        QVERIFY(built == Built::All);
        const QStringList before = treeLines(m_area);

        errno = 0;
        const QByteArray path = inArea(folder);
        const UniqueFd fd = make ? OwnFolder::make(path) : OwnFolder::open(path);
        QCOMPARE(fd ? 0 : errno, error);
        if (error != 0) {
            QCOMPARE(treeLines(m_area), before); // nothing made anywhere
            return;
        }
        struct stat held;
        struct stat atPath;
        QCOMPARE(::fstat(fd.get(), &held), 0);
        QCOMPARE(::lstat(path.constData(), &atPath), 0);
        QVERIFY(held.st_dev == atPath.st_dev && held.st_ino == atPath.st_ino);
        QCOMPARE(held.st_uid, ::geteuid());
        if (folder.endsWith(QLatin1String("/tovik"))) // made here: private
            QCOMPARE(held.st_mode & 07777, mode_t(0700));
    }

    // Between the look at the folders and the first write, another user who may write
    // where a folder is made puts their own folder there, holding a link to a folder of
    // root's, or a link straight to it. Nothing is written there, and nothing is had.
    void aFolderSwappedInOnceMadeIsRefused_data()
    {
        QTest::addColumn<QString>("swapped"); // the folder replaced once it is made
        QTest::addColumn<QString>("with");    // "their folder" or "a link"
        for (const QString &swapped : {QStringLiteral("A/area/st"), QStringLiteral("A/area/st/tovik")}) {
            QTest::addRow("%s becomes another user's folder", qPrintable(swapped)) << swapped << "their folder";
            QTest::addRow("%s becomes a link", qPrintable(swapped)) << swapped << "a link";
        }
    }

    void aFolderSwappedInOnceMadeIsRefused()
    {
        QFETCH(QString, swapped);
        QFETCH(QString, with);
        if (::geteuid() != 0)
            QSKIP("needs to give a folder to another user (run as root)");
        SentinelTree rootOnly;
        QVERIFY(QDir().mkpath(m_area + QStringLiteral("/area")));
        const QByteArray target = inArea(swapped);
        const QByteArray sentinel = QFile::encodeName(rootOnly.path());
        bool swappedIn = false;
        const auto swap = [&](const QByteArray &made) {
            if (made != target)
                return;
            QCOMPARE(::rmdir(made.constData()), 0);
            if (with == u"a link") {
                QCOMPARE(::symlink(sentinel.constData(), made.constData()), 0);
            } else {
                QCOMPARE(::mkdir(made.constData(), 0755), 0);
                QCOMPARE(::symlink(sentinel.constData(), (made + "/tovik").constData()), 0);
                QCOMPARE(::lchown(made.constData(), m_other, ::getgid()), 0);
            }
            swappedIn = true;
        };

        errno = 0;
        const UniqueFd fd = OwnFolder::make(inArea(QStringLiteral("A/area/st/tovik")), swap);
        QVERIFY(swappedIn);
        QVERIFY(!fd);
        QCOMPARE(errno, EPERM);
        QVERIFY(rootOnly.intact());
    }
};

TOVIK_TEST_GUILESS_MAIN(TestOwnFolder)
#include "tst_ownfolder.moc"
