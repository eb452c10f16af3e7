/*
 * Tests a reader for XML property lists. parse turns bytes into an optional QVariant that maps
 * each plist type to a Qt type, and gives no value for any malformed input. readFile reads a path
 * and parses it, refusing a missing file, an oversized one or a FIFO without blocking.
 * readDictionary returns an empty map unless the root is a dict, and text returns a value only
 * when it is a string. Each case builds its document with the plist() wrapper.
 */
#include "platform/plistreader.h"

#include "support/testhome.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Puts the body verbatim between the XML declaration, the DOCTYPE and the plist element, so each
// case states only its value. A body holding two values or loose text still reaches the parser
// unchanged.
QByteArray plist(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}
} // namespace

class TestPlistReader : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryValueType()
    {
        // One dictionary covers every value type, along with an XML comment, an entity, non-ASCII
        // text, an empty string element and base64 split over indented lines, which must be joined
        // before decoding.
        const std::optional<QVariant> value = PlistReader::parse(plist(R"(<dict>
  <!-- a comment between entries -->
  <key>CFBundleShortVersionString</key><string>1.4 &amp; “more”</string>
  <key>CFBundleVersion</key>
  <string>120</string>
  <key>Empty</key><string/>
  <key>Count</key><integer>-42</integer>
  <key>Big</key><integer>9223372036854775807</integer>
  <key>Ratio</key><real>2.5</real>
  <key>Yes</key><true/>
  <key>No</key><false/>
  <key>Blob</key><data>
    aGVs
    bG8=
  </data>
  <key>When</key><date>2024-03-01T12:30:00Z</date>
  <key>List</key><array><string>a</string><integer>1</integer><array/><dict/></array>
</dict>)"));
        QVERIFY(value);
        QCOMPARE(value->typeId(), QMetaType::QVariantMap);
        const QVariantMap map = value->toMap();
        QCOMPARE(map.value("CFBundleShortVersionString").toString(), QString::fromUtf8("1.4 & “more”"));
        QCOMPARE(map.value("CFBundleVersion").toString(), QStringLiteral("120"));
        QCOMPARE(map.value("Empty").typeId(), QMetaType::QString);
        QCOMPARE(map.value("Empty").toString(), QString());
        // Integers come back as 64-bit values. Big, at the qint64 maximum, must therefore fit,
        // while one more in the malformed rows is refused.
        QCOMPARE(map.value("Count").typeId(), QMetaType::LongLong);
        QCOMPARE(map.value("Count").toLongLong(), -42);
        QCOMPARE(map.value("Big").toLongLong(), std::numeric_limits<qint64>::max());
        QCOMPARE(map.value("Ratio").toDouble(), 2.5);
        QCOMPARE(map.value("Yes").typeId(), QMetaType::Bool);
        QCOMPARE(map.value("Yes").toBool(), true);
        QCOMPARE(map.value("No").toBool(), false);
        // The indentation and line breaks inside the data element must be dropped, so that both
        // base64 lines together give the bytes compared here.
        QCOMPARE(map.value("Blob").toByteArray(), QByteArray("hello"));
        // The trailing Z marks UTC, so the result must equal the same clock time in UTC.
        QCOMPARE(map.value("When").toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(12, 30), Qt::UTC));
        const QVariantList list = map.value("List").toList();
        QCOMPARE(list.size(), 4);
        QCOMPARE(list.at(0).toString(), QStringLiteral("a"));
        QCOMPARE(list.at(1).toLongLong(), 1);
        // An empty array and an empty dict keep their list and map types rather than becoming null
        // variants.
        QCOMPARE(list.at(2).typeId(), QMetaType::QVariantList);
        QCOMPARE(list.at(3).typeId(), QMetaType::QVariantMap);
    }

    void refusesMalformed_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addRow("empty file") << QByteArray();
        QTest::addRow("not xml") << QByteArray("CFBundleVersion = 120;");
        QTest::addRow("binary plist") << QByteArray("bplist00\xd1\x01\x02", 10);
        // Well-formed XML whose root is not a plist element counts as malformed.
        QTest::addRow("other root") << QByteArray("<dict><key>a</key><string>b</string></dict>");
        QTest::addRow("unclosed dict") << plist("<dict><key>a</key><string>b</string>");
        QTest::addRow("key without value") << plist("<dict><key>a</key></dict>");
        QTest::addRow("value without key") << plist("<dict><string>b</string></dict>");
        QTest::addRow("unknown element") << plist("<dict><key>a</key><blob>b</blob></dict>");
        QTest::addRow("element inside string") << plist("<string>a<b/></string>");
        QTest::addRow("integer not a number") << plist("<integer>12x</integer>");
        // This is one past the qint64 maximum, so overflow must fail rather than wrap or clamp.
        QTest::addRow("integer out of range") << plist("<integer>9223372036854775808</integer>");
        QTest::addRow("bad base64") << plist("<data>!!!!</data>");
        QTest::addRow("bad date") << plist("<date>yesterday</date>");
        QTest::addRow("two root values") << plist("<string>a</string><string>b</string>");
        QTest::addRow("text beside value") << plist("loose<string>a</string>");
        // Nesting five levels past maxDepth must be refused, which bounds how deep the parser
        // recurses on any input.
        QTest::addRow("too deep")
            << plist(QByteArray("<array>").repeated(PlistReader::maxDepth + 5)
                     + QByteArray("</array>").repeated(PlistReader::maxDepth + 5));
    }

    void refusesMalformed()
    {
        QFETCH(QByteArray, content);
        // Every row must yield an empty optional, never a partial value.
        QVERIFY(!PlistReader::parse(content));
    }

    void readsDictionaryAndTextFromFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Info.plist");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(plist("<dict><key>Name</key><string>Tovik</string>"
                         "<key>Build</key><integer>120</integer></dict>"));
        file.close();

        const QVariantMap map = PlistReader::readDictionary(QFile::encodeName(path));
        QCOMPARE(PlistReader::text(map, "Name"), std::optional<QString>("Tovik"));
        // A number where text belongs is not text.
        QCOMPARE(PlistReader::text(map, "Build"), std::nullopt);
        // A missing key also gives nullopt, so through text() it looks the same as a value of the
        // wrong type.
        QCOMPARE(PlistReader::text(map, "Missing"), std::nullopt);

        // A missing file reads as an empty map from readDictionary and as no value from readFile.
        QVERIFY(PlistReader::readDictionary(QFile::encodeName(dir.filePath("absent.plist"))).isEmpty());
        QVERIFY(!PlistReader::readFile(QFile::encodeName(dir.filePath("absent.plist"))));
    }

    void arrayRootIsNoDictionary()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("list.plist");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(plist("<array><string>a</string></array>"));
        file.close();
        // readFile accepts any root value, and only readDictionary insists on a dict.
        QVERIFY(PlistReader::readFile(QFile::encodeName(path)));
        QVERIFY(PlistReader::readDictionary(QFile::encodeName(path)).isEmpty());
    }

    void refusesOversizedFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("huge.plist");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The string content alone is maxFileBytes long, so the whole file with its wrapper
        // exceeds the limit and must be refused although its XML is valid.
        const QByteArray valid = plist("<string>" + QByteArray(PlistReader::maxFileBytes, 'x') + "</string>");
        file.write(valid);
        file.close();
        QVERIFY(!PlistReader::readFile(QFile::encodeName(path)));
    }

    // Put in a file's place after a list judged it (a bundle's Info.plist swapped
    // between the application list and the version read), a FIFO would hold the open
    // until someone writes to it, and the reading thread with it.
    void refusesFifoPromptly_data()
    {
        QTest::addColumn<bool>("throughLink");
        QTest::addRow("fifo") << false;
        // A symlink named Info.plist that points at the FIFO must be refused just as promptly as
        // the FIFO itself.
        QTest::addRow("link to a fifo") << true;
    }

    void refusesFifoPromptly()
    {
        QFETCH(bool, throughLink);
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.filePath("Info.plist"));
        const QByteArray fifo = throughLink ? QFile::encodeName(dir.filePath("fifo")) : path;
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        if (throughLink)
            QCOMPARE(::symlink("fifo", path.constData()), 0);
        // The read runs on its own thread, so a blocked open stalls only the future and not the
        // test, which waits five seconds for it.
        auto read = std::async(std::launch::async, [&] { return PlistReader::readFile(path); });
        const bool answered = read.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        if (!answered) {
            // A writer that comes and goes lets a blocked open return, so the test ends.
            ::close(::open(fifo.constData(), O_WRONLY | O_NONBLOCK));
        }
        // get() is called before any check, so the thread has finished with path, which the lambda
        // captures by reference, before a failed check returns and the temporary directory is
        // removed.
        const std::optional<QVariant> value = read.get();
        QVERIFY2(answered, "the read waited on the FIFO");
        QVERIFY(!value);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestPlistReader)
#include "tst_plistreader.moc"
