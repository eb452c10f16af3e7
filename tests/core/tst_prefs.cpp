/*
 * Tests Prefs, which reads and writes typed settings over a SettingsStore. Most rows plant a raw
 * value in a MemorySettingsStore or in an INI file and check what a getter returns after clamping,
 * defaulting and type checks. Stores over real files come from storeAt, which passes an opened
 * folder descriptor and a bare file name. Each such store is written and synced inside one scope,
 * then reopened to read back. Other tests check that a FIFO or symlink at the settings path is
 * neither waited on nor written through, and where the default folder falls under XDG_CONFIG_HOME.
 */
#include "core/prefs.h"

#include "platform/inisettingsstore.h"
#include "platform/memorysettingsstore.h"
#include "support/fifowait.h"
#include "support/sentinel.h"
#include "support/testhome.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The store over `file` as the application makes its own: the folder opened, the file
// named in it.
std::unique_ptr<IniSettingsStore> storeAt(const QString &file)
{
    const QFileInfo info(file);
    // O_DIRECTORY makes the open fail when the path is not a folder, and O_CLOEXEC keeps the
    // descriptor out of any child process.
    UniqueFd folder(::open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The store takes ownership of the folder descriptor and is given only the last path
    // component, so it names its file relative to that folder.
    return std::make_unique<IniSettingsStore>(std::move(folder), info.fileName());
}

} // namespace

class TestPrefs : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init before every test function and every data row, so each row starts from a
    // fresh home.
    void init() { tovik::test::freshHome(); }

    // Each row stores a raw value under one key, or nothing, and gives the value the getter must
    // return. The rows trace the clamps: for the poll interval, 0, -3 and a non-number read as 1,
    // while 500 and 2^40 read as 60. For the disk threshold, 0 reads as 1 and 150 as 100.
    void scalarReads_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored"); // invalid: absent
        QTest::addColumn<QVariant>("read");

        // Rows that store absent check each getter's default: 1 for poll, 80 for the threshold,
        // true for Touch ID and keep-in-trash, "system" for the theme, false for the intro and 0.0
        // for the update check.
        const QVariant absent;
        QTest::addRow("poll absent") << Prefs::pollIntervalKey << absent << QVariant(1);
        QTest::addRow("poll 0") << Prefs::pollIntervalKey << QVariant(0) << QVariant(1);
        QTest::addRow("poll 7") << Prefs::pollIntervalKey << QVariant(7) << QVariant(7);
        QTest::addRow("poll 500") << Prefs::pollIntervalKey << QVariant(500) << QVariant(60);
        QTest::addRow("poll negative") << Prefs::pollIntervalKey << QVariant(-3) << QVariant(1);
        QTest::addRow("poll huge") << Prefs::pollIntervalKey << QVariant(qint64(1) << 40) << QVariant(60);
        // Text holding a whole number is converted, as an INI file gives back text. Text that is
        // no number, or a list, falls back to 1.
        QTest::addRow("poll as text") << Prefs::pollIntervalKey << QVariant("12") << QVariant(12);
        QTest::addRow("poll not a number") << Prefs::pollIntervalKey << QVariant("soon") << QVariant(1);
        QTest::addRow("poll a list") << Prefs::pollIntervalKey << QVariant(QStringList{"5"}) << QVariant(1);
        QTest::addRow("threshold absent") << Prefs::diskThresholdKey << absent << QVariant(80);
        QTest::addRow("threshold 0") << Prefs::diskThresholdKey << QVariant(0) << QVariant(1);
        QTest::addRow("threshold 150") << Prefs::diskThresholdKey << QVariant(150) << QVariant(100);
        QTest::addRow("touch id absent") << Prefs::requireTouchIDKey << absent << QVariant(true);
        QTest::addRow("touch id false") << Prefs::requireTouchIDKey << QVariant(false) << QVariant(false);
        QTest::addRow("keep in trash absent") << Prefs::keepInTrashKey << absent << QVariant(true);
        QTest::addRow("keep in trash false") << Prefs::keepInTrashKey << QVariant(false) << QVariant(false);
        // The text "false" reads as false, but text that is no recognised Boolean reads as the
        // default true.
        QTest::addRow("keep in trash as INI text") << Prefs::keepInTrashKey << QVariant("false") << QVariant(false);
        QTest::addRow("keep in trash garbage") << Prefs::keepInTrashKey << QVariant("perhaps") << QVariant(true);
        QTest::addRow("theme absent") << Prefs::themeModeKey << absent << QVariant("system");
        QTest::addRow("theme dark") << Prefs::themeModeKey << QVariant("dark") << QVariant("dark");
        // Theme names match case-sensitively: "Dark", and a number, both fall back to "system".
        QTest::addRow("theme unknown") << Prefs::themeModeKey << QVariant("Dark") << QVariant("system");
        QTest::addRow("theme a number") << Prefs::themeModeKey << QVariant(2) << QVariant("system");
        QTest::addRow("intro absent") << Prefs::seenAccessIntroKey << absent << QVariant(false);
        QTest::addRow("update check absent") << Prefs::lastUpdateCheckKey << absent << QVariant(0.0);
        QTest::addRow("update check garbage") << Prefs::lastUpdateCheckKey << QVariant("x") << QVariant(0.0);
        // lastUpdateCheck gives seconds since the epoch as a double: 0.0 when the value is absent
        // or not a number.
        QTest::addRow("update check time") << Prefs::lastUpdateCheckKey << QVariant(1.7e9) << QVariant(1.7e9);
    }

    void scalarReads()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QVariant, read);
        // The memory store keeps each value's QVariant type, so these rows test typed values; the
        // INI cases are in uncleanValuesReadAlikeInBothStores.
        MemorySettingsStore store;
        store.setValue(key, stored);
        const Prefs prefs(store);
        // Picks the getter that matches the key, so one table serves every scalar. Any key not
        // named earlier falls to lastUpdateCheck.
        const QVariant value = key == Prefs::pollIntervalKey ? QVariant(prefs.pollInterval())
            : key == Prefs::diskThresholdKey                 ? QVariant(prefs.diskThreshold())
            : key == Prefs::requireTouchIDKey                ? QVariant(prefs.requireTouchID())
            : key == Prefs::keepInTrashKey                   ? QVariant(prefs.keepInTrash())
            : key == Prefs::themeModeKey                     ? QVariant(prefs.themeMode())
            : key == Prefs::seenAccessIntroKey               ? QVariant(prefs.seenAccessIntro())
                                                             : QVariant(prefs.lastUpdateCheck());
        QCOMPARE(value, read);
    }

    // The whitelist must be stored as a list of texts. Empty texts are dropped, but
    // whitespace-only texts and duplicates stay, in order. One non-text element, or a single plain
    // text instead of a list, makes the whole read an empty list.
    void whitelistReads_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("read");

        QTest::addRow("absent") << QVariant() << QStringList{};
        QTest::addRow("empty texts dropped, blanks kept")
            << QVariant(QStringList{"~/Projects", "", "/tmp/x", "  "})
            << QStringList{"~/Projects", "/tmp/x", "  "};
        QTest::addRow("duplicates kept in order")
            << QVariant(QVariantList{"/b", "/a", "/b"}) << QStringList{"/b", "/a", "/b"};
        QTest::addRow("a number poisons the list") << QVariant(QVariantList{"/tmp/x", 5}) << QStringList{};
        QTest::addRow("a single text") << QVariant("/tmp/x") << QStringList{};
    }

    void whitelistReads()
    {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, read);
        MemorySettingsStore store;
        store.setValue(Prefs::whitelistKey, stored);
        QCOMPARE(Prefs(store).whitelist(), read);
    }

    // Writes clamp as reads do: poll 0 is stored as 1, and threshold 101 as 100. The copy is read
    // after writes made through the original, which shows both reach the same store.
    void writesClampAndReplace()
    {
        MemorySettingsStore store;
        Prefs prefs(store);
        const Prefs copy = prefs; // copies share the store
        prefs.setWhitelist({QString(), QStringLiteral("~/a")});
        // The empty text is dropped on write, and the list is stored as a QVariantList.
        QCOMPARE(store.value(Prefs::whitelistKey), QVariant(QVariantList{QStringLiteral("~/a")}));
        prefs.setPollInterval(0);
        prefs.setDiskThreshold(101);
        QCOMPARE(copy.pollInterval(), 1);
        QCOMPARE(store.value(Prefs::diskThresholdKey), QVariant(100));
        // The extra 500 ms are kept: the time is stored as fractional seconds, 1700000000 + 0.5 =
        // 1700000000.5.
        prefs.setLastUpdateCheck(QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC).addMSecs(500));
        QCOMPARE(copy.lastUpdateCheck(), 1'700'000'000.5);
        prefs.setLastUpdateCheck(std::nullopt);
        // Clearing with nullopt stores the integer 0, which lastUpdateCheck gives back as 0.0, the
        // same as absent.
        QCOMPARE(store.value(Prefs::lastUpdateCheckKey), QVariant(0));
    }

    // QSettings alone gives a one-entry list back as a plain text and drops an empty
    // list; both must come back as lists through a real file.
    void whitelistSurvivesTheIniFile_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addRow("none") << QStringList{};
        QTest::addRow("one") << QStringList{"~/Projects"};
        QTest::addRow("several with awkward texts")
            << QStringList{"/tmp/a, b", "~/x=y", "  ", "/tmp/\"q\"", "/tmp/ü;#[s]"};
    }

    void whitelistSurvivesTheIniFile()
    {
        QFETCH(QStringList, entries);
        // Each test gets a fresh home, so this path holds no file from an earlier row.
        const QString file = QDir::homePath() + QStringLiteral("/settings.conf");
        {
            const auto store = storeAt(file);
            // A plain text stored under the key first checks that setWhitelist replaces a value of
            // another shape.
            store->setValue(Prefs::whitelistKey, QStringLiteral("an older plain value"));
            Prefs(*store).setWhitelist(entries);
            // sync writes to the file before the store is destroyed at the end of the scope, so
            // the reopened store reads only what reached the disk.
            store->sync();
        }
        const auto reopened = storeAt(file);
        // The key must exist even for the empty list, which plain QSettings would drop.
        QVERIFY(reopened->contains(Prefs::whitelistKey));
        QCOMPARE(Prefs(*reopened).whitelist(), entries);
    }

    // Something at the settings file's name that is not a file (here a FIFO, which a
    // reader waits on until someone writes to it) does not hold the start: the settings
    // start empty and are saved to a file of their own; a FIFO a link leads to stays.
    void fifoAtTheSettingsFileIsNotWaitedOn_data()
    {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("FIFO") << false;
        QTest::newRow("link to a FIFO") << true;
    }

    void fifoAtTheSettingsFileIsNotWaitedOn()
    {
        QFETCH(bool, throughLink);
        const QString file = QDir::homePath() + QStringLiteral("/settings.conf");
        // Through a link, the FIFO sits at another name and the settings path becomes a symlink to
        // it. Otherwise the FIFO itself takes the settings path.
        const QByteArray fifo = QFile::encodeName(throughLink ? QDir::homePath() + QStringLiteral("/elsewhere.fifo") : file);
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        if (throughLink)
            tovik::test::makeLink(QFile::decodeName(fifo), file);

        // The open, write and sync run under finishesBesideFifo, whose false result fails the test
        // when the block did not finish.
        const bool finished = tovik::test::finishesBesideFifo(fifo, [&] {
            const auto store = storeAt(file);
            Prefs(*store).setPollInterval(7);
            store->sync();
        });
        QVERIFY2(finished, "opening the settings waited on the FIFO");
        const auto reopened = storeAt(file);
        // Reading 7 back shows the save made a regular file at the settings path.
        QCOMPARE(Prefs(*reopened).pollInterval(), 7);
        struct stat st;
        // lstat does not follow links. Directly, the FIFO's name now holds the saved file, so it
        // must not be a FIFO. Through a link, elsewhere.fifo must still be one.
        QVERIFY(::lstat(fifo.constData(), &st) == 0 && S_ISFIFO(st.st_mode) == throughLink);
    }

    // A link planted at the settings file is replaced by the file on save, never
    // written through.
    void linkAtTheSettingsFileIsNotFollowed()
    {
        tovik::test::SentinelTree sentinel;
        const QString target = sentinel.path() + QStringLiteral("/owned-by-someone-else");
        tovik::test::writeFile(target, "theirs");
        const QString file = QDir::homePath() + QStringLiteral("/settings.conf");
        // The settings path is made a symlink to a file outside the home.
        tovik::test::makeLink(target, file);
        {
            const auto store = storeAt(file);
            Prefs(*store).setPollInterval(7);
            store->sync();
        }
        // The target keeps its content, so the save replaced the link instead of writing through
        // it.
        QCOMPARE(tovik::test::readFile(target), QByteArray("theirs"));
        QVERIFY(!QFileInfo(file).isSymLink());
        const auto reopened = storeAt(file);
        QCOMPARE(Prefs(*reopened).pollInterval(), 7);
    }

    void scalarsSurviveTheIniFile()
    {
        const QString file = QDir::homePath() + QStringLiteral("/settings.conf");
        {
            const auto store = storeAt(file);
            Prefs prefs(*store);
            prefs.setWhitelist({QStringLiteral("/a"), QStringLiteral("/b")});
            prefs.setWhitelist({QStringLiteral("/c")}); // a shorter list leaves no stale entries
            prefs.setPollInterval(7);
            prefs.setKeepInTrash(false);
            prefs.setThemeMode(QStringLiteral("light"));
            prefs.setLastUpdateCheck(QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
            store->sync();
        }
        const auto reopened = storeAt(file);
        const Prefs prefs(*reopened);
        QCOMPARE(prefs.whitelist(), QStringList{QStringLiteral("/c")});
        QCOMPARE(prefs.pollInterval(), 7);
        QCOMPARE(prefs.keepInTrash(), false);
        // requireTouchID was never written, so it must still read as its default, true, after the
        // round trip.
        QCOMPARE(prefs.requireTouchID(), true);
        QCOMPARE(prefs.themeMode(), QStringLiteral("light"));
        QCOMPARE(prefs.lastUpdateCheck(), 1'700'000'000.0);
        // The removal must be visible through the same store at once, without a sync.
        reopened->remove(Prefs::whitelistKey);
        QVERIFY(!reopened->contains(Prefs::whitelistKey));
    }

    // A value edited by hand, or kept as another type, reads the same from the INI file
    // (where it is text) as from the memory store (where it keeps its type).
    void uncleanValuesReadAlikeInBothStores_data()
    {
        // Each row gives one value twice: as the raw text of a hand-edited INI line, and as a
        // typed QVariant for the memory store. Fractions drop toward zero before clamping: 7.6
        // gives 7, 59.99 gives 59, and -0.5 gives 0, clamped to 1. A Boolean where a number is
        // expected reads as 1.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("iniText");
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<QVariant>("read");

        QTest::addRow("poll 7.6") << Prefs::pollIntervalKey << QByteArray("7.6") << QVariant(7.6) << QVariant(7);
        QTest::addRow("poll 59.99") << Prefs::pollIntervalKey << QByteArray("59.99") << QVariant(59.99) << QVariant(59);
        QTest::addRow("threshold -0.5") << Prefs::diskThresholdKey << QByteArray("-0.5") << QVariant(-0.5) << QVariant(1);
        QTest::addRow("threshold 1e2") << Prefs::diskThresholdKey << QByteArray("1e2") << QVariant(1e2) << QVariant(100);
        QTest::addRow("poll true") << Prefs::pollIntervalKey << QByteArray("true") << QVariant(true) << QVariant(1);
        // Boolean texts yes, no, true and false match in any letter case, "0" and "1" count, and
        // blanks around the INI text are ignored, as " No " shows. Other text such as "maybe"
        // gives false for the intro.
        QTest::addRow("keep in trash no") << Prefs::keepInTrashKey << QByteArray("no") << QVariant("no") << QVariant(false);
        QTest::addRow("keep in trash NO") << Prefs::keepInTrashKey << QByteArray("NO") << QVariant("NO") << QVariant(false);
        QTest::addRow("keep in trash False") << Prefs::keepInTrashKey << QByteArray("False") << QVariant(false)
                                             << QVariant(false);
        QTest::addRow("keep in trash 0") << Prefs::keepInTrashKey << QByteArray("0") << QVariant(0) << QVariant(false);
        QTest::addRow("touch id no") << Prefs::requireTouchIDKey << QByteArray(" No ") << QVariant("No") << QVariant(false);
        QTest::addRow("intro YES") << Prefs::seenAccessIntroKey << QByteArray("YES") << QVariant("YES") << QVariant(true);
        QTest::addRow("intro True") << Prefs::seenAccessIntroKey << QByteArray("True") << QVariant(true) << QVariant(true);
        QTest::addRow("intro 1") << Prefs::seenAccessIntroKey << QByteArray("1") << QVariant(1) << QVariant(true);
        QTest::addRow("intro maybe") << Prefs::seenAccessIntroKey << QByteArray("maybe") << QVariant("maybe")
                                     << QVariant(false);
    }

    void uncleanValuesReadAlikeInBothStores()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, iniText);
        QFETCH(QVariant, typed);
        QFETCH(QVariant, read);

        // A name of its own per row: QSettings keeps what it read of a file by the file's
        // path, and the folder's descriptor, so its path, comes back the same each row.
        const QString file = QDir::homePath() + QStringLiteral("/hand-edited %1.conf").arg(QTest::currentDataTag());
        // The file is written as raw text under [General], so the store reads exactly these bytes
        // rather than what QSettings would write.
        QFile ini(file);
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[General]\n" + key.toUtf8() + '=' + iniText + '\n');
        ini.close();
        const auto fromFile = storeAt(file);
        MemorySettingsStore inMemory;
        inMemory.setValue(key, typed);

        // Both stores go through the same Prefs reads, and a failure message names the store that
        // disagreed.
        for (SettingsStore *store : {static_cast<SettingsStore *>(fromFile.get()), static_cast<SettingsStore *>(&inMemory)}) {
            const Prefs prefs(*store);
            const QVariant value = key == Prefs::pollIntervalKey ? QVariant(prefs.pollInterval())
                : key == Prefs::diskThresholdKey                 ? QVariant(prefs.diskThreshold())
                : key == Prefs::requireTouchIDKey                ? QVariant(prefs.requireTouchID())
                : key == Prefs::keepInTrashKey                   ? QVariant(prefs.keepInTrash())
                                                                 : QVariant(prefs.seenAccessIntro());
            QVERIFY2(value == read, qPrintable(QStringLiteral("%1 store read %2")
                                                   .arg(store == fromFile.get() ? "INI" : "memory", value.toString())));
        }
    }

    // Only an absolute XDG_CONFIG_HOME counts; a relative one (taken from the working
    // folder, it could name anyone's folder) is ignored, as the XDG rules say.
    void defaultFileIsUnderTheConfigHome_data()
    {
        QTest::addColumn<QByteArray>("configHome");
        // An empty folder means configHome itself is the expected parent.
        QTest::addColumn<QString>("folder"); // under the home
        QTest::addRow("unset") << QByteArray() << QStringLiteral("/.config");
        QTest::addRow("absolute") << QByteArray("/elsewhere/conf") << QString();
        QTest::addRow("relative") << QByteArray("tmp/someone/.config") << QStringLiteral("/.config");
    }

    void defaultFileIsUnderTheConfigHome()
    {
        QFETCH(QByteArray, configHome);
        QFETCH(QString, folder);
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        // The scope guard writes back the saved value on every exit, including the early return of
        // a failed QCOMPARE, since the environment is shared by the whole process.
        const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", saved); });
        if (configHome.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", configHome);
        // For example, unset or "tmp/someone/.config" expects home + "/.config/tovik", and
        // "/elsewhere/conf" expects "/elsewhere/conf/tovik".
        const QByteArray expected = (folder.isEmpty() ? configHome : QFile::encodeName(QDir::homePath() + folder))
            + "/tovik";
        QCOMPARE(IniSettingsStore::defaultFolder(), expected);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestPrefs)
#include "tst_prefs.moc"
