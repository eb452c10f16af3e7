/*
 * Checks, as root, that settleRootEnvironment() leaves each folder variable either as given or
 * unset, with the runtime folder replaced by a private one of root's. Each row builds a folder
 * layout in a fresh home, with a fresh uid standing for the other user, and sets the variables. It
 * then compares the environment, the home's tree and the top of the system before and after the
 * call. The variables in m_variables are saved once at the start and put back after every row, so
 * no row's settings reach the next.
 */
#include "platform/rootenvironment.h"

#include "support/foldersetup.h"
#include "support/sentinel.h"
#include "support/testhome.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// The folders Qt makes and follows at a start as root, settled before it reads them.
// "A/" stands for a fresh folder of the test's own, "U" for another user, who owns the
// folders marked with it. A value kept is the one given; one not kept is gone (TMPDIR,
// the plugin folders) or replaced by a private folder of root's (the runtime folder).
class TestRootEnvironment : public QObject
{
    Q_OBJECT

    QString m_area;
    // The uid written as U in a row's setup, taken anew by init() for each row.
    uid_t m_other = 0;
    // Values seen before any row ran; cleanup() treats an empty value here as unset, so it never
    // leaves a variable set to an empty string.
    QHash<QByteArray, QByteArray> m_saved;
    // Every variable a row sets or checks; cleanup() restores just these, and no others.
    const QList<QByteArray> m_variables{"TMPDIR",
                                        "XDG_RUNTIME_DIR",
                                        "QT_PLUGIN_PATH",
                                        "__EGL_VENDOR_LIBRARY_DIRS",
                                        "__EGL_VENDOR_LIBRARY_FILENAMES",
                                        "LIBGL_DRIVERS_PATH",
                                        "MESA_SHADER_CACHE_DIR",
                                        "FONTCONFIG_FILE",
                                        "XDG_CONFIG_DIRS"};

    // Turns a row's text into a path under this row's home.
    QString inArea(const QString &text) const { return tovik::test::inArea(text, m_area); }
    void set(const char *variable, const QString &value) const
    {
        // An empty value is how a row says "not set", so the variable is removed rather than set
        // empty; otherwise the expanded path is stored as the bytes the file system uses.
        if (value.isEmpty())
            qunsetenv(variable);
        else
            qputenv(variable, QFile::encodeName(inArea(value)));
    }

private slots:
    void initTestCase()
    {
        // Read once, before any row changes the environment, so later rows restore the caller's
        // values and not those of an earlier row.
        for (const QByteArray &variable : m_variables)
            m_saved.insert(variable, qgetenv(variable.constData()));
    }
    void init()
    {
        // Each row gets a home of its own, so the tree compared before and after holds only that
        // row's folders.
        m_area = tovik::test::freshHome();
        m_other = tovik::test::unusedUid();
    }
    void cleanup()
    {
        // Reads the runtime folder the row ended with, which may be the replacement rather than
        // the value the row gave.
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        // Only a folder named tovik-runtime- is removed, so a folder a row named itself is left
        // alone; rmdir removes nothing that is not empty.
        if (QFileInfo(QFile::decodeName(runtime)).fileName().startsWith(QLatin1String("tovik-runtime-")))
            ::rmdir(runtime.constData());
        // Runs even when a row failed or was skipped, so the next row starts from the saved
        // environment.
        for (const QByteArray &variable : m_variables) {
            if (m_saved.value(variable).isEmpty())
                qunsetenv(variable.constData());
            else
                qputenv(variable.constData(), m_saved.value(variable));
        }
    }

    void foldersAreRootsOrReplaced_data()
    {
        // Each entry is a step such as "dir", "mode" or "link", applied in order.
        QTest::addColumn<QStringList>("setup"); // as tovik::test::buildFolders() takes it
        QTest::addColumn<QString>("tmpdir");    // empty: not set
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("plugins");
        QTest::addColumn<bool>("tmpdirKept");
        QTest::addColumn<bool>("runtimeKept");
        QTest::addColumn<bool>("pluginsKept");

        // Root's own folders: the temporary one sticky and writable by all (1777), the runtime one
        // closed to others (0700). All three values are kept.
        const QStringList own{"dir A/tmp", "mode A/tmp 1777", "dir A/run", "mode A/run 0700", "dir A/plugins"};
        QTest::addRow("root's own folders") << own << "A/tmp" << "A/run" << "A/plugins" << true << true << true;
        // An unset TMPDIR or QT_PLUGIN_PATH must stay unset; only the runtime value, under a
        // folder anyone may write, is replaced.
        QTest::addRow("runtime folder missing in a folder all may write")
            << QStringList{"dir A/shared", "mode A/shared 1777"} << "" << "A/shared/run" << "" << false << false
            << false;
        QTest::addRow("runtime folder missing in another user's folder")
            << QStringList{"dir A/u U"} << "" << "A/u/run" << "" << false << false << false;
        QTest::addRow("runtime folder another user's")
            << QStringList{"dir A/u U", "mode A/u 0700"} << "" << "A/u" << "" << false << false << false;
        // Kept would mean following a link; the row expects a replacement even though the target
        // is private and root's.
        QTest::addRow("runtime folder a link to a private folder of root's")
            << QStringList{"dir A/private", "mode A/private 0700", "link A/run A/private"} << "" << "A/run" << ""
            << false << false << false;
        QTest::addRow("runtime folder others may read")
            << QStringList{"dir A/run", "mode A/run 0755"} << "" << "A/run" << "" << false << false << false;
        // Without a runtime folder Qt would take $TMPDIR/runtime-root, here a link
        // another user planted to a folder of root's.
        QTest::addRow("runtime-root planted in the temporary folder")
            << QStringList{"dir A/tmp", "mode A/tmp 1777", "dir A/target", "mode A/target 0700",
                           "link A/tmp/runtime-root A/target"}
            << "A/tmp" << "" << "" << true << false << false;
        // An empty setup builds nothing, so A/missing does not exist.
        QTest::addRow("temporary folder missing") << QStringList{} << "A/missing" << "" << "" << false << false << false;
        QTest::addRow("temporary folder another user's")
            << QStringList{"dir A/u U", "mode A/u 1777"} << "A/u" << "" << "" << false << false << false;
        QTest::addRow("temporary folder all may write, without the sticky bit")
            << QStringList{"dir A/t", "mode A/t 0777"} << "A/t" << "" << "" << false << false << false;
        QTest::addRow("temporary folder a link")
            << QStringList{"dir A/tmp", "mode A/tmp 1777", "link A/t A/tmp"} << "A/t" << "" << "" << false << false
            << false;
        // One folder of another user's in the list drops the whole value, root's folder included.
        QTest::addRow("plugins from another user's folder among root's")
            << QStringList{"dir A/plugins", "dir A/u U"} << "" << "" << "A/plugins:A/u" << false << false << false;
    }

    // Nothing is made in the folders named, nor at the top of the system: Qt's runtime
    // folder is one root alone may read, and Qt takes it.
    void foldersAreRootsOrReplaced()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, tmpdir);
        QFETCH(QString, runtime);
        QFETCH(QString, plugins);
        QFETCH(bool, tmpdirKept);
        QFETCH(bool, runtimeKept);
        QFETCH(bool, pluginsKept);
        // The rules apply to root alone, so without root the row has nothing to check.
        if (::geteuid() != 0)
            QSKIP("the folders are settled for root alone");
        const tovik::test::Built built = tovik::test::buildFolders(setup, m_area, m_other);
        // A partly built layout would test a different case, so the row stops here.
        QVERIFY(built == tovik::test::Built::All);
        set("TMPDIR", tmpdir);
        set("XDG_RUNTIME_DIR", runtime);
        set("QT_PLUGIN_PATH", plugins);
        // Snapshot of the home, to prove the call made or changed nothing in any folder a row
        // named.
        const QStringList before = tovik::test::treeLines(m_area);
        // Whether /runtime-root already existed, so the row checks only that the call did not
        // create it.
        const bool topHadOne = QFileInfo::exists(QStringLiteral("/runtime-root"));

        // std::nullopt is what a call that found nothing to refuse returns.
        QCOMPARE(settleRootEnvironment(), std::nullopt);

        QCOMPARE(qgetenv("TMPDIR"), tmpdirKept ? QFile::encodeName(inArea(tmpdir)) : QByteArray());
        QCOMPARE(qgetenv("QT_PLUGIN_PATH"), pluginsKept ? QFile::encodeName(inArea(plugins)) : QByteArray());
        const QByteArray settled = qgetenv("XDG_RUNTIME_DIR");
        if (runtimeKept) {
            QCOMPARE(settled, QFile::encodeName(inArea(runtime)));
        } else {
            // A replacement may not lie anywhere under the row's home; the path is printed if it
            // does.
            QVERIFY2(!settled.startsWith(QFile::encodeName(m_area)), settled.constData());
            struct stat st;
            // lstat, not stat, so a link at the settled path fails even if it points to a private
            // folder.
            QVERIFY(::lstat(settled.constData(), &st) == 0);
            // Masking with 0077 keeps the group and other bits: 0700 gives 0 and passes, 0755
            // gives 055 and fails.
            QVERIFY(S_ISDIR(st.st_mode) && st.st_uid == 0 && (st.st_mode & 0077) == 0);
        }
        // Qt must take the settled folder as its runtime location rather than fall back to one of
        // its own.
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), QFile::decodeName(settled));
        QCOMPARE(tovik::test::treeLines(m_area), before);
        QCOMPARE(QFileInfo::exists(QStringLiteral("/runtime-root")), topHadOne);
    }

    // The drivers, configuration and caches the libraries under Qt load or write as root.
    void libraryFoldersAreRoots_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("kept");

        // Root's folder with a vendor file, beside another user's folder holding a file of the
        // same name.
        const QStringList own{"dir A/lib", "file A/lib/vendor.json", "dir A/u U", "file A/u/vendor.json"};
        QTest::addRow("EGL vendors from root's folder") << own << QByteArray("__EGL_VENDOR_LIBRARY_DIRS") << "A/lib" << true;
        QTest::addRow("EGL vendors from another user's folder")
            << own << QByteArray("__EGL_VENDOR_LIBRARY_DIRS") << "A/lib:A/u" << false;
        QTest::addRow("EGL vendor file of root's")
            << own << QByteArray("__EGL_VENDOR_LIBRARY_FILENAMES") << "A/lib/vendor.json" << true;
        QTest::addRow("EGL vendor file in another user's folder")
            << own << QByteArray("__EGL_VENDOR_LIBRARY_FILENAMES") << "A/u/vendor.json" << false;
        // The file is root's and in root's folder, but mode 0666 lets anyone change it, so it is
        // dropped.
        QTest::addRow("EGL vendor file all may change")
            << (own + QStringList{"mode A/lib/vendor.json 0666"}) << QByteArray("__EGL_VENDOR_LIBRARY_FILENAMES")
            << "A/lib/vendor.json" << false;
        QTest::addRow("drivers from another user's folder") << own << QByteArray("LIBGL_DRIVERS_PATH") << "A/u" << false;
        QTest::addRow("shader cache missing in a folder all may write")
            << QStringList{"dir A/shared", "mode A/shared 1777"} << QByteArray("MESA_SHADER_CACHE_DIR")
            << "A/shared/cache" << false;
        // A link is dropped even when it leads to root's own file, so the value never rests on
        // where a link points.
        QTest::addRow("font configuration a link to root's")
            << (own + QStringList{"link A/lib/fonts.conf A/lib/vendor.json"}) << QByteArray("FONTCONFIG_FILE")
            << "A/lib/fonts.conf" << false;
        QTest::addRow("system configuration in another user's folder")
            << own << QByteArray("XDG_CONFIG_DIRS") << "A/u" << false;
    }

    void libraryFoldersAreRoots()
    {
        QFETCH(QStringList, setup);
        QFETCH(QByteArray, variable);
        QFETCH(QString, value);
        QFETCH(bool, kept);
        if (::geteuid() != 0)
            QSKIP("the folders are settled for root alone");
        // Each row sets a single variable; the others keep the values cleanup() restored.
        QVERIFY(tovik::test::buildFolders(setup, m_area, m_other) == tovik::test::Built::All);
        set(variable.constData(), value);
        const QStringList before = tovik::test::treeLines(m_area);

        QCOMPARE(settleRootEnvironment(), std::nullopt);

        // A value not kept must be gone, not replaced.
        QCOMPARE(qgetenv(variable.constData()), kept ? QFile::encodeName(inArea(value)) : QByteArray());
        QCOMPARE(tovik::test::treeLines(m_area), before);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestRootEnvironment)
#include "tst_rootenvironment.moc"
