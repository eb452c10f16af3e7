#include "platform/homeowner.h"

#include "support/foldersetup.h"
#include "support/sentinel.h"
#include "support/testhome.h"

#include <QDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>


// Which folders Tovik takes to be its user's, and so may write in. "A" stands for a
// fresh folder of the test's own; "U" for another user, who owns the folders marked
// with it; "self" is root (the test runs as root), judged by the whole way.
class TestHomeOwner : public QObject
{
    Q_OBJECT

    QString m_area;
    uid_t m_other = 0;

    QString inArea(const QString &text) const { return tovik::test::inArea(text, m_area); }

private slots:
    void init()
    {
        m_area = tovik::test::freshHome();
        m_other = tovik::test::unusedUid();
    }

    void judgesTheWholeWay_data()
    {
        QTest::addColumn<QStringList>("setup"); // "dir P", "dir P U" (owned by U), "file P", "link P T", "mode P 1777"
        QTest::addColumn<QStringList>("places"); // HOME, then the configuration, state, data, cache folders
        QTest::addColumn<QString>("user");       // "self" or "U"
        QTest::addColumn<int>("refused");        // the index of the first place refused; -1: none

        const QStringList ownMissing{"A/home", "A/home/.config", "A/home/.local/state", "A/home/.local/share",
                                     "A/home/.cache"};
        QTest::addRow("own home, folders not made yet") << QStringList{"dir A/home"} << ownMissing << "self" << -1;
        QTest::addRow("own home, folders made") << QStringList{"dir A/home", "dir A/home/.config", "dir A/home/.cache"}
                                                << ownMissing << "self" << -1;
        QTest::addRow("linked configuration folder")
            << QStringList{"dir A/home", "dir A/cfg", "link A/home/.config A/cfg"} << ownMissing << "self" << 1;
        QTest::addRow("link among the ancestors")
            << QStringList{"dir A/home", "dir A/cfg", "link A/home/.config A/cfg"}
            << QStringList{"A/home", "A/home/.config/sub", "A/home/.local/state", "A/home/.local/share", "A/home/.cache"}
            << "self" << 1;
        QTest::addRow("linked home") << QStringList{"dir A/real", "link A/home A/real"} << ownMissing << "self" << 0;
        QTest::addRow("a file in the way")
            << QStringList{"dir A/home", "file A/home/state"}
            << QStringList{"A/home", "A/home/.config", "A/home/state/x", "A/home/.local/share", "A/home/.cache"}
            << "self" << 2;
        QTest::addRow("missing folders in another user's home")
            << QStringList{"dir A/home", "dir A/u U"}
            << QStringList{"A/home", "A/u/.config", "A/u/.local/state", "A/home/.local/share", "A/home/.cache"}
            << "self" << 1;
        QTest::addRow("another user's home") << QStringList{"dir A/home U"} << ownMissing << "self" << 0;
        QTest::addRow("another user's folder in the own home")
            << QStringList{"dir A/home", "dir A/home/.cache U"} << ownMissing << "self" << 4;
        QTest::addRow("another user's configuration folder, linked")
            << QStringList{"dir A/home", "dir A/u U", "dir A/cfg", "link A/u/.config A/cfg"}
            << QStringList{"A/home", "A/u/.config", "A/home/.local/state", "A/home/.local/share", "A/home/.cache"}
            << "self" << 1;
        QTest::addRow("own home in another user's folder")
            << QStringList{"dir A/u U", "dir A/u/home"}
            << QStringList{"A/u/home", "A/u/home/.config", "A/u/home/.local/state", "A/u/home/.local/share",
                           "A/u/home/.cache"}
            << "self" << 0;
        // A folder others may write is not root's: what is missing in it they may make
        // first, and without the sticky bit they may rename what is there.
        QTest::addRow("state folder to be made in a folder all may write, as /tmp")
            << QStringList{"dir A/home", "dir A/shared", "mode A/shared 1777"}
            << QStringList{"A/home", "A/home/.config", "A/shared/st", "A/home/.local/share", "A/home/.cache"}
            << "self" << 2;
        QTest::addRow("state folder to be made deep in a folder all may write")
            << QStringList{"dir A/home", "dir A/shared", "mode A/shared 1777"}
            << QStringList{"A/home", "A/home/.config", "A/shared/st/deeper", "A/home/.local/share", "A/home/.cache"}
            << "self" << 2;
        QTest::addRow("configuration folder to be made in a group-writable folder")
            << QStringList{"dir A/home", "mode A/home 0770"} << ownMissing << "self" << 0;
        QTest::addRow("root's folder in a sticky folder all may write")
            << QStringList{"dir A/home", "dir A/shared", "dir A/shared/st", "mode A/shared 1777"}
            << QStringList{"A/home", "A/home/.config", "A/shared/st", "A/home/.local/share", "A/home/.cache"}
            << "self" << -1;
        QTest::addRow("root's folder in a folder all may write, without the sticky bit")
            << QStringList{"dir A/home", "dir A/shared", "dir A/shared/st", "mode A/shared 0777"}
            << QStringList{"A/home", "A/home/.config", "A/shared/st", "A/home/.local/share", "A/home/.cache"}
            << "self" << 2;
        // Written with "..", a folder of root's own is reached through whatever stands
        // before it: here another user's link in a folder all may write.
        QTest::addRow("root's data folder named through another user's link")
            << QStringList{"dir A/home", "dir A/data", "dir A/shared", "mode A/shared 1777", "dir A/u U",
                           "dir A/u/v U", "link A/shared/m A/u/v"}
            << QStringList{"A/home", "A/home/.config", "A/home/.local/state", "A/shared/m/../../data", "A/home/.cache"}
            << "self" << 3;
        QTest::addRow("a cache folder all may write")
            << QStringList{"dir A/home", "dir A/home/.cache", "mode A/home/.cache 1777"} << ownMissing << "self" << 4;
        // A user's home in a folder of homes that root owns, as every home is.
        QTest::addRow("a user's home in root's folder of homes")
            << QStringList{"dir A/homes", "dir A/homes/u U"}
            << QStringList{"A/homes/u", "A/homes/u/.config", "A/homes/u/.local/state", "A/homes/u/.local/share",
                           "A/homes/u/.cache"}
            << "U" << -1;
        // Any other user writes with their own rights only: a folder not made yet is
        // fine wherever it would be made, and their links lead to what they judge.
        QTest::addRow("a user's folder to be made in root's folder")
            << QStringList{"dir A/homes", "dir A/homes/u U"}
            << QStringList{"A/homes/u", "A/homes/u/.config", "A/homes/u/.local/state", "A/homes/u/.local/share",
                           "A/homes/cache"}
            << "U" << -1;
        QTest::addRow("a user's own linked configuration folder")
            << QStringList{"dir A/homes", "dir A/homes/u U", "dir A/homes/cfg U", "link A/homes/u/.config A/homes/cfg"}
            << QStringList{"A/homes/u", "A/homes/u/.config", "A/homes/u/.local/state", "A/homes/u/.local/share",
                           "A/homes/u/.cache"}
            << "U" << -1;
        QTest::addRow("a user's link to root's folder")
            << QStringList{"dir A/homes", "dir A/homes/u U", "dir A/homes/cfg", "link A/homes/u/.config A/homes/cfg"}
            << QStringList{"A/homes/u", "A/homes/u/.config", "A/homes/u/.local/state", "A/homes/u/.local/share",
                           "A/homes/u/.cache"}
            << "U" << 1;
        QTest::addRow("root's folder in a user's home")
            << QStringList{"dir A/homes", "dir A/homes/u U", "dir A/homes/u/.cache"}
            << QStringList{"A/homes/u", "A/homes/u/.config", "A/homes/u/.local/state", "A/homes/u/.local/share",
                           "A/homes/u/.cache"}
            << "U" << 4;
    }

    void judgesTheWholeWay()
    {
        QFETCH(QStringList, setup);
        QFETCH(QStringList, places);
        QFETCH(QString, user);
        QFETCH(int, refused);
        const tovik::test::Built built = tovik::test::buildFolders(setup, m_area, m_other);
        if (built == tovik::test::Built::NeedsRoot)
            QSKIP("needs to give a folder to another user (run as root)");
        QVERIFY(built == tovik::test::Built::All);
        if (::geteuid() != 0)
            QSKIP(user == u"U" ? "the area above the test's folders is root's only when the test runs as root"
                               : "the whole way is judged for root alone");
        const char *variables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
        for (int i = 0; i < 5; ++i)
            qputenv(variables[i], QFile::encodeName(inArea(places.at(i))));
        const QStringList before = tovik::test::treeLines(m_area);

        const std::optional<QString> found = folderOfAnotherUser(user == u"U" ? m_other : ::geteuid());
        QCOMPARE(found, refused < 0 ? std::nullopt : std::optional<QString>(inArea(places.at(refused))));
        QCOMPARE(tovik::test::treeLines(m_area), before);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestHomeOwner)
#include "tst_homeowner.moc"
