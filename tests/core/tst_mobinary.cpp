/*
 * Tests MoBinary::resolve, sourceLabel, detectToolVersion and userMessage on their own, building
 * each case as files inside a fresh QTemporaryDir. resolve is given a resources folder and an
 * ordered list of package-manager paths. Rows show that an executable own copy at mo/bin/mo under
 * the resources folder wins, then the first executable package-manager path. With nothing
 * executable, the first package-manager path is still reported, as NotFound. Version detection
 * reads a VERSION file for the own copy, or the version piece of a symlink's target for a
 * package-manager copy.
 */
#include "core/mobinary.h"
#include "core/moerror.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Creates missing parent folders and, when asked, adds only the owner's execute bit; a failed
// QVERIFY here returns from this helper alone, so the test is marked failed but the caller keeps
// running.
void makeFile(const QString &path, const QByteArray &content, bool executable)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner);
}
} // namespace

class TestMoBinary : public QObject
{
    Q_OBJECT

private slots:
    void resolve_data()
    {
        QTest::addColumn<QStringList>("present");     // relative paths made executable
        QTest::addColumn<QStringList>("plain");       // relative paths made, not executable
        QTest::addColumn<QString>("expectedPath");    // relative
        QTest::addColumn<int>("expectedSource");
        const int app = int(MoBinary::Source::AppBundle);
        const int brew = int(MoBinary::Source::Homebrew);
        const int none = int(MoBinary::Source::NotFound);
        QTest::addRow("own copy first") << QStringList{"res/mo/bin/mo", "opt/mo"} << QStringList{} << "res/mo/bin/mo" << app;
        QTest::addRow("first package manager wins") << QStringList{"opt/mo", "usr/mo"} << QStringList{} << "opt/mo" << brew;
        QTest::addRow("second package manager") << QStringList{"usr/mo"} << QStringList{} << "usr/mo" << brew;
        // A non-executable own copy is skipped, so resolve falls through to the package-manager
        // list.
        QTest::addRow("own copy not executable") << QStringList{"usr/mo"} << QStringList{"res/mo/bin/mo"} << "usr/mo" << brew;
        // With no executable candidate, resolve still reports the first package-manager path, here
        // opt/mo, as Source::NotFound.
        QTest::addRow("nothing") << QStringList{} << QStringList{"opt/mo"} << "opt/mo" << none;
    }
    void resolve()
    {
        QFETCH(QStringList, present);
        QFETCH(QStringList, plain);
        QFETCH(QString, expectedPath);
        QFETCH(int, expectedSource);
        QTemporaryDir dir;
        for (const QString &p : present)
            makeFile(dir.filePath(p), "#!/bin/sh\n", true);
        for (const QString &p : plain)
            makeFile(dir.filePath(p), "#!/bin/sh\n", false);
        // The candidates are in priority order, opt/mo before usr/mo, which is why the "first
        // package manager wins" row expects opt/mo.
        const MoBinary found = MoBinary::resolve(dir.filePath("res"), {dir.filePath("opt/mo"), dir.filePath("usr/mo")});
        QCOMPARE(found.path, dir.filePath(expectedPath));
        QCOMPARE(int(found.source), expectedSource);
    }

    void resolveWithoutResources()
    {
        QTemporaryDir dir;
        makeFile(dir.filePath("opt/mo"), "", true);
        // An empty resources path skips the own-copy check and leaves only the package-manager
        // lookup.
        QCOMPARE(MoBinary::resolve(QString(), {dir.filePath("opt/mo")}).source, MoBinary::Source::Homebrew);
        QCOMPARE(MoBinary::resolve(QString(), {}).source, MoBinary::Source::NotFound);
        // packageManagerPaths() starts with the folder that sourceLabels labels "Homebrew".
        QCOMPARE(MoBinary::packageManagerPaths().first(), QStringLiteral("/opt/homebrew/bin/mo"));
    }

    // A copy outside Tovik is named by where it lies; only Homebrew's own folder is
    // "Homebrew".
    void sourceLabels_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("label");
        QTest::addRow("own copy") << "/x/share/tovik/mo/bin/mo" << int(MoBinary::Source::AppBundle) << "Bundled";
        QTest::addRow("Homebrew's folder") << "/opt/homebrew/bin/mo" << int(MoBinary::Source::Homebrew) << "Homebrew";
        // A Source::Homebrew copy outside that folder is labelled with its folder, i.e. the path
        // without "/mo".
        QTest::addRow("local folder") << "/usr/local/bin/mo" << int(MoBinary::Source::Homebrew) << "/usr/local/bin";
        // NotFound wins over the path: even the first package-manager path reads "Not found".
        QTest::addRow("none") << "/opt/homebrew/bin/mo" << int(MoBinary::Source::NotFound) << "Not found";
    }

    void sourceLabels()
    {
        QFETCH(QString, path);
        QFETCH(int, source);
        QFETCH(QString, label);
        QCOMPARE(sourceLabel(MoBinary{path, MoBinary::Source(source)}), label);
    }

    void ownCopyVersion_data()
    {
        QTest::addColumn<QByteArray>("content"); // "-" for no file
        QTest::addColumn<QString>("version");    // "-" for none
        // The VERSION file is trimmed, so "2.0\n" gives "2.0"; a blank file, the "bundled"
        // placeholder or a missing file gives no version.
        QTest::addRow("plain") << QByteArray("2.0\n") << "2.0";
        QTest::addRow("bundled placeholder") << QByteArray("bundled\n") << "-";
        QTest::addRow("blank") << QByteArray(" \n") << "-";
        QTest::addRow("no file") << QByteArray("-") << "-";
    }
    void ownCopyVersion()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, version);
        QTemporaryDir dir;
        if (content != "-")
            makeFile(dir.filePath("mo/VERSION"), content, false);
        // The binary itself need not exist: for an AppBundle source, the version comes from
        // mo/VERSION under the folder passed as the second argument.
        const MoBinary binary{dir.filePath("mo/bin/mo"), MoBinary::Source::AppBundle};
        const std::optional<QString> found = detectToolVersion(binary, dir.path());
        QCOMPARE(found.value_or(QStringLiteral("-")), version);
    }

    void packageManagerVersion_data()
    {
        QTest::addColumn<QString>("target"); // empty: a plain file
        QTest::addColumn<QString>("version");
        // For a package-manager copy, the version is the piece after a "mo" piece in the link's
        // target, whether the target is relative or absolute, and a doubled slash still gives
        // "1.4.2". No "mo" piece, nothing after it, or a plain file gives no version.
        QTest::addRow("relative link") << "../pkg/mo/2.0/bin/mo" << "2.0";
        QTest::addRow("absolute link") << "/opt/cellar//mo/1.4.2/bin/mo" << "1.4.2";
        QTest::addRow("no mo piece") << "../pkg/tool/2.0/bin/tool" << "-";
        QTest::addRow("mo is the last piece") << "../pkg/mo" << "-";
        QTest::addRow("not a link") << "" << "-";
    }
    void packageManagerVersion()
    {
        QFETCH(QString, target);
        QFETCH(QString, version);
        QTemporaryDir dir;
        const QString link = dir.filePath("bin/mo");
        QDir().mkpath(dir.filePath("bin"));
        if (target.isEmpty())
            makeFile(link, "", true);
        else
            QVERIFY(QFile::link(target, link));
        // No resources folder is passed, because this copy's version comes from the link alone.
        const std::optional<QString> found = detectToolVersion({link, MoBinary::Source::Homebrew}, QString());
        QCOMPARE(found.value_or(QStringLiteral("-")), version);
    }

    void notFoundHasNoVersion()
    {
        QVERIFY(!detectToolVersion({QStringLiteral("/opt/homebrew/bin/mo"), MoBinary::Source::NotFound}, QString()));
    }

    void userMessage_data()
    {
        QTest::addColumn<MoError>("error");
        QTest::addColumn<QString>("shown");
        // Exit text is trimmed ("  boom\n" shows "boom") and falls back to a fixed sentence when
        // blank; a platform error's text is shown as it is.
        QTest::addRow("not found") << MoError::binaryNotFound("/x") << QStringLiteral("mo isn\u2019t installed");
        QTest::addRow("exit with text") << MoError::nonZeroExit(3, "  boom\n") << QStringLiteral("boom");
        QTest::addRow("exit, blank text") << MoError::nonZeroExit(3, " \n") << QStringLiteral("mo exited with an error");
        QTest::addRow("decoding") << MoError::decodingFailure("bad") << QStringLiteral("Couldn\u2019t read mo output (bad)");
        QTest::addRow("cancelled") << MoError::cancelled() << QStringLiteral("Cancelled");
        QTest::addRow("platform") << MoError::platform("No such file") << QStringLiteral("No such file");
    }
    void userMessage()
    {
        QFETCH(MoError, error);
        QFETCH(QString, shown);
        // The leading :: selects the free function userMessage rather than this slot of the same
        // name.
        QCOMPARE(::userMessage(error), shown);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestMoBinary)
#include "tst_mobinary.moc"
