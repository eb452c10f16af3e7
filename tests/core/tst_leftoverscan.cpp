/*
 * Checks what residueRowsIn lists for a bundle-style application. Each test writes files of chosen
 * sizes into the bundle and into the data places that Places::appData gives for each kind, then
 * compares the rows, in order, with expected values. Rows are reduced to Shown values so that
 * whole lists compare with one QCOMPARE. scan passes an empty InstallPlaces, so only the
 * applications handed in as `among` can make a place shared. init gives every test a fresh home,
 * and initTestCase sets the logical size source once; the expected byte counts rely on it.
 */
#include "core/leftoverscan.h"
#include "core/otherinstalls.h"
#include "core/pathsafety.h"
#include "core/sizes.h"
#include "platform/pathtext.h"
#include "core/uninstallapp.h"
#include "support/appfixture.h"
#include "support/filetree.h"
#include "support/testhome.h"
#include "platform/places.h"
#include "platform/platformwords.h"

#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace tovik::test;

namespace {
// The comparable form of a ResidueRow. The defaulted operator== compares every field, so a list
// mismatch in content or order fails QCOMPARE.
struct Shown
{
    QString loc;
    qint64 n;
    qint64 b;
    QString p;
    // std::nullopt when the place is offered. Otherwise it holds the other application's name, as
    // "A copy" in sharedPlacesNameTheOtherApplication.
    std::optional<QString> sharedWith;
    bool operator==(const Shown &) const = default;
};

// Converts the rows in their given order, because the tests also check the order.
QList<Shown> shown(const QList<ResidueRow> &rows)
{
    QList<Shown> result;
    for (const ResidueRow &row : rows) {
        // A row flagged shared but naming no one, or the reverse, stops the whole run with qFatal
        // instead of comparing as if it were consistent.
        if (row.shared != row.sharedWith.has_value())
            qFatal("shared and sharedWith disagree");
        result.append({row.loc, row.n, row.b, row.p(), row.sharedWith});
    }
    return result;
}

using Kind = Places::AppData;

// Where the application keeps one kind of data, from the table of places.
QString at(Kind kind, const UninstallApp &app)
{
    const Places::AppDataPlace place = Places::appData(kind);
    // A place named by bundle ID gives folder + "/com.example.editor" + suffix. Any other place
    // uses the application's name, for example "Editor".
    return place.folder + u'/' + (place.namedByBundleId ? app.bundleID : app.name) + place.suffix;
}

QString shownAt(Kind kind, const UninstallApp &app)
{
    // The path as a row shows it. The text goes to bytes, the home is shortened and the result is
    // rendered back as text, so expected values match even for an ID whose bytes are not UTF-8.
    return pathShown(abbreviatingHome(pathBytesOf(at(kind, app))));
}

// No program is installed any other way: only the applications listed count.
QList<ResidueRow> scan(const UninstallApp &app, const QList<UninstallApp> &among)
{
    // The empty InstallPlaces gives no folders to search for other installations.
    return residueRowsIn(app, among, InstallPlaces());
}

// Labels that depend on the platform. The expected rows use them for caches, support, containers
// and logs, and literal strings for the rest.
const PlatformWords &words = platformWords();
} // namespace

class TestLeftoverScan : public QObject
{
    Q_OBJECT

    QString m_home;

private slots:
    void initTestCase() { setSizeSource(SizeSource::Logical); }

    void init()
    {
        // A new home for every test, so files written by one test never reach the next.
        m_home = freshHome();
    }

    // Bundle and saved state tie at 40'000 bytes, and the bundle is expected first. The two cache
    // files add up to one row with a count of 2 and 5'000 bytes.
    void listsPlacesThatHoldSomethingLargestFirst()
    {
        const QString bundle = m_home + "/Applications/Editor.app";
        const UninstallApp editor = appFixture("Editor", "com.example.editor", bundle);
        writeSized(bundle + "/Contents/MacOS/editor", 40'000);
        writeSized(at(Kind::Caches, editor) + "/a", 3'000);
        writeSized(at(Kind::Caches, editor) + "/b", 2'000);
        // Preferences holds only an empty file, so it is expected to produce no row.
        writeSized(at(Kind::Preferences, editor) + "/empty", 0);
        writeSized(at(Kind::SavedState, editor) + "/w", 40'000);
        // Cookies is a single file rather than a folder, and it still gives a row with a count of
        // 1.
        writeSized(at(Kind::Cookies, editor), 700);
        writeSized(at(Kind::Support, editor) + "/db", 900);
        // An existing but empty folder likewise yields no row, whereas an empty bundle still does
        // (see anEmptyBundleIsStillListed).
        makeDir(at(Kind::Logs, editor)); // exists, but empty
        QCOMPARE(shown(scan(editor, {editor})),
                 (QList<Shown>{
                     {"Application bundle", 1, 40'000, "~/Applications/Editor.app", std::nullopt},
                     {"Saved application state", 1, 40'000, shownAt(Kind::SavedState, editor), std::nullopt},
                     {words.leftoverCaches, 2, 5'000, shownAt(Kind::Caches, editor), std::nullopt},
                     {words.leftoverSupport, 1, 900, shownAt(Kind::Support, editor), std::nullopt},
                     {"Cookies", 1, 700, shownAt(Kind::Cookies, editor), std::nullopt},
                 }));
    }

    // An id that is not UTF-8 travels as text from our tool; its file is the one its
    // bytes name, never the look-alike that encoding the text anew would name.
    void anIdNotInUtf8FindsItsOwnFile()
    {
        const QString bundle = m_home + "/Applications/Caf.app";
        // The bundle ID holds a byte that is not valid UTF-8, converted to text by pathShown.
        const UninstallApp app = appFixture("Caf", pathShown(QByteArray("org.caf\xe9")), bundle);
        writeSized(bundle + "/Contents/MacOS/caf", 100);
        // pathBytesOf turns the text back into the original bytes; this is the file the scan must
        // measure.
        const QByteArray real = pathBytesOf(at(Kind::Cookies, app));
        // Writing through the QString path encodes the text anew and names a different file of
        // 9'000 bytes.
        writeSized(at(Kind::Cookies, app), 9'000); // the look-alike
        QVERIFY(QFile::encodeName(at(Kind::Cookies, app)) != real);
        // Raw POSIX open on the exact bytes. O_EXCL fails if the look-alike had landed on the same
        // name, so the two files are shown to be distinct.
        const int fd = ::open(real.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        // The real file is 3'000 bytes. Only that size may appear, and it ranks above the 100-byte
        // bundle.
        QCOMPARE(::ftruncate(fd, 3'000), 0);
        ::close(fd);
        QCOMPARE(shown(scan(app, {app})),
                 (QList<Shown>{
                     {"Cookies", 1, 3'000, shownAt(Kind::Cookies, app), std::nullopt},
                     {"Application bundle", 1, 100, "~/Applications/Caf.app", std::nullopt},
                 }));
    }

    void anEmptyBundleIsStillListed()
    {
        makeDir(m_home + "/Applications/Empty.app");
        const UninstallApp empty = appFixture("Empty", "com.example.empty", m_home + "/Applications/Empty.app");
        // `among` is empty here and the bundle holds nothing, yet the bundle row is expected, with
        // 0 bytes.
        QCOMPARE(shown(scan(empty, {})),
                 (QList<Shown>{{"Application bundle", 1, 0, "~/Applications/Empty.app", std::nullopt}}));
    }

    void sharedPlacesNameTheOtherApplication()
    {
        writeSized(m_home + "/Applications/A.app/x", 100);
        writeSized(m_home + "/Applications/Copy/A.app/x", 100);
        // copy shares first's bundle ID and namesake shares first's name. The place keyed by the
        // shared key is expected to name that application, while the bundle row stays unshared.
        const UninstallApp first = appFixture("A", "com.example.a", m_home + "/Applications/A.app");
        const UninstallApp copy = appFixture("A copy", "com.example.a", m_home + "/Applications/Copy/A.app");
        const UninstallApp namesake = appFixture("A", "org.other.a", m_home + "/Applications/Other.app");
        writeSized(at(Kind::Containers, first) + "/x", 300);
        writeSized(at(Kind::Logs, first) + "/x", 200);
        QCOMPARE(shown(scan(first, {first, copy, namesake})),
                 (QList<Shown>{
                     {words.leftoverContainers, 1, 300, shownAt(Kind::Containers, first), QStringLiteral("A copy")},
                     {words.leftoverLogs, 1, 200, shownAt(Kind::Logs, first), QStringLiteral("A")},
                     {"Application bundle", 1, 100, "~/Applications/A.app", std::nullopt},
                 }));
    }

    // idSafe and nameSafe say whether places keyed by bundle ID, or by name, may be examined for
    // that key.
    void unsafeNamesAndRefusedPlacesAreNeverExamined_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("bundleID");
        QTest::addColumn<bool>("idSafe");
        QTest::addColumn<bool>("nameSafe");
        QTest::addRow("unknown identifier") << "Tool" << "unknown" << false << true;
        QTest::addRow("empty identifier") << "Tool" << "" << false << true;
        QTest::addRow("name with a slash") << "../Tool" << "com.example.tool" << true << false;
        QTest::addRow("identifier climbing out") << "Tool" << "../../Documents" << false << true;
    }

    void unsafeNamesAndRefusedPlacesAreNeverExamined()
    {
        QFETCH(QString, name);
        QFETCH(QString, bundleID);
        QFETCH(bool, idSafe);
        QFETCH(bool, nameSafe);
        // The file that the climbing identifier would reach if it were ever followed.
        writeSized(m_home + "/Documents/secret", 10);
        // Something at every place a safe or unsafe key could lead to.
        QStringList expected;
        const QList<QPair<Kind, QString>> kinds{{Kind::Containers, words.leftoverContainers}, {Kind::Support, words.leftoverSupport}};
        for (const auto &[kind, label] : kinds) {
            const Places::AppDataPlace place = Places::appData(kind);
            // Every key gets content in both places, so a place can be absent from the result only
            // because its key was refused.
            for (const char *key : {"com.example.tool", "unknown", "x", "Tool"})
                writeSized(place.folder + u'/' + QLatin1String(key) + place.suffix + "/x", 10);
            // A label is expected only when the kind of key that place uses is safe.
            if (place.namedByBundleId ? idSafe : nameSafe)
                expected << label;
        }
        // The bundle lies outside the places Tovik manages: no bundle row either.
        const QString outside = QFileInfo(m_home).path() + "/Outside.app";
        // The bundle sits in the home's parent folder, so no bundle row is expected.
        writeSized(outside + "/x", 10);
        QStringList found;
        // Only the labels are compared, in the order the scan returns them.
        for (const ResidueRow &row : scan(appFixture(name, bundleID, outside), {}))
            found << row.loc;
        QCOMPARE(found, expected);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestLeftoverScan)
#include "tst_leftoverscan.moc"
