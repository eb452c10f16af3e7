/*
 * Tests three pieces of the uninstall listing. bytesFromSizeText turns shown size text such as
 * "1.5 GB" into a byte count. UninstallApp::id builds a key from bundle ID and path.
 * decodeUninstallList reads a JSON array of application records, or fails with a message. Each
 * data-driven slot fetches one row at a time from its _data table. The decode slots show that a
 * malformed record fails the whole list, while a string whose escapes do not map back to its bytes
 * drops only its own record and logs one line.
 */
#include "core/uninstallapp.h"

#include "core/log.h"
#include "platform/pathtext.h"
#include "support/loglines.h"
#include "support/testhome.h"

#include <QTest>

#include <limits>

class TestUninstallApp : public QObject
{
    Q_OBJECT

private slots:
    // Units are decimal and case-insensitive, so "1.5 GB" is 1.5 × 1,000,000,000 = 1,500,000,000.
    // Only the listed units scale the number; any other suffix leaves it as bytes, and text that
    // is not a well-formed number gives 0.
    void bytesFromSizeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("bytes");
        QTest::addRow("GB with a fraction") << "1.5 GB" << Q_INT64_C(1500000000);
        QTest::addRow("KB") << "200 KB" << Q_INT64_C(200000);
        QTest::addRow("TB") << "3 TB" << Q_INT64_C(3000000000000);
        QTest::addRow("half a MB") << "0.5 MB" << Q_INT64_C(500000);
        QTest::addRow("lower-case unit") << "1.5 gb" << Q_INT64_C(1500000000);
        QTest::addRow("no blank before the unit") << "12KB" << Q_INT64_C(12000);
        // Blanks, tabs and U+00A0 are trimmed from both ends, but the line break row below shows a
        // newline is not.
        QTest::addRow("blanks, tabs and no-break spaces around") << "\t\u00a0 2 MB \u00a0\t" << Q_INT64_C(2000000);
        QTest::addRow("unknown unit B") << "7 B" << Q_INT64_C(7);
        QTest::addRow("unknown unit bytes") << "7 bytes" << Q_INT64_C(7);
        // "GiB" is not one of the decimal units, so it is ignored and the 7 stays 7 bytes.
        QTest::addRow("binary unit counts as bytes") << "7 GiB" << Q_INT64_C(7);
        QTest::addRow("no unit") << "42" << Q_INT64_C(42);
        QTest::addRow("empty") << "" << Q_INT64_C(0);
        QTest::addRow("dashes") << "--" << Q_INT64_C(0);
        QTest::addRow("unit alone") << "GB" << Q_INT64_C(0);
        QTest::addRow("two points") << "1.2.3 MB" << Q_INT64_C(0);
        QTest::addRow("point alone") << ". MB" << Q_INT64_C(0);
        // The comma is not a decimal point: parsing stops at it, and the result is 1 byte, with
        // the " GB" after it not applied.
        QTest::addRow("comma ends the number") << "1,5 GB" << Q_INT64_C(1);
        // Only ASCII digits count, so digits from another script give 0 rather than 12 MB.
        QTest::addRow("non-ASCII digits") << "\u0661\u0662 MB" << Q_INT64_C(0);
        QTest::addRow("line break is not trimmed") << "\n5 MB" << Q_INT64_C(0);
        // 1.0000000009 × 1000 = 1000.0000009, which is cut to 1000 rather than rounded.
        QTest::addRow("truncated toward zero") << "1.0000000009 KB" << Q_INT64_C(1000);
        // 99999999999 × 10^12 is about 10^23, far past qint64's 9.22 × 10^18, so the result clamps
        // to the maximum instead of wrapping.
        QTest::addRow("beyond the range") << "99999999999 TB" << std::numeric_limits<qint64>::max();
    }
    void bytesFromSizeText()
    {
        QFETCH(QString, text);
        QFETCH(qint64, bytes);
        // The leading :: reaches the free function, because this slot has the same name.
        QCOMPARE(::bytesFromSizeText(text), bytes);
    }

    // id() appends the path straight after the bundle ID with no separator, so "com.x" and
    // "/Applications/X.app" give "com.x/Applications/X.app". Two copies of one bundle at different
    // paths therefore get different ids.
    void idJoinsBundleAndPath()
    {
        UninstallApp a;
        a.bundleID = "com.x";
        a.found = ScannedPath("/Applications/X.app");
        // The copy keeps bundleID, so only the path differs between the two ids.
        UninstallApp b = a;
        b.found = ScannedPath("/Users/Shared/Applications/X.app");
        QCOMPARE(a.id(), QStringLiteral("com.x/Applications/X.app"));
        QVERIFY(a.id() != b.id());
    }

    // Records come back in document order ("Zed" before "Arc", not sorted). The snake_case wire
    // keys map onto the struct fields.
    void decodeKeepsOrderAndLeavesLaterFieldsEmpty()
    {
        QString error;
        const auto apps = decodeUninstallList(
            R"([{"name":"Zed","bundle_id":"z","source":"brew","uninstall_name":"zed","path":"/A/Zed.app","size":"1 MB","version":"9"},
                {"name":"Arc","bundle_id":"a","source":"app","uninstall_name":"arc","path":"/A/Arc.app","size":"--"}])",
            &error);
        QVERIFY2(apps, qPrintable(error));
        QCOMPARE(apps->size(), 2);
        QCOMPARE(apps->at(0).name, QStringLiteral("Zed"));
        QCOMPARE(apps->at(0).uninstallName, QStringLiteral("zed"));
        QVERIFY(!apps->at(0).version); // never read from the wire
        // size is kept as the raw text; converting it to bytes is left to bytesFromSizeText, which
        // gives 0 for "--".
        QCOMPARE(apps->at(1).size, QStringLiteral("--"));
    }

    // Messages locate the fault by item index in brackets plus key, as in "[1].bundle_id". A null
    // is reported as a wrong type, not as a missing key.
    void decodeFailsTheWholeList_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        QTest::addRow("second item lacks a key")
            << QByteArray(R"([{"name":"a","bundle_id":"a","source":"s","uninstall_name":"u","path":"/p","size":"1"},{"name":"b"}])")
            << QStringLiteral("No value for key \"[1].bundle_id\"");
        QTest::addRow("null value")
            << QByteArray(R"([{"name":"a","bundle_id":null,"source":"s","uninstall_name":"u","path":"/p","size":"1"}])")
            << QStringLiteral("Expected a string for key \"[0].bundle_id\" but found null");
        QTest::addRow("item not an object") << QByteArray("[1]") << QStringLiteral("Expected an object at [0]");
        QTest::addRow("object, not array") << QByteArray("{}") << QStringLiteral("Expected an array of applications");
    }
    void decodeFailsTheWholeList()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        QString actual;
        // A failure returns an empty optional and writes the message through the pointer.
        QVERIFY(!decodeUninstallList(json, &actual));
        QCOMPARE(actual, error);
    }

    // A "\\u" escape is taken only as pathShown() writes a byte that is not UTF-8;
    // ordinary characters may be escaped too, as JSON allows.
    void decodeKeepsOnlyTextsThatStandForTheirBytes_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("bytes"); // empty: the row is dropped

        QTest::addRow("stray byte") << QByteArray("Caf") << QByteArray(R"(/A/caf\udce9.app)")
                                    << QByteArray("/A/caf\xe9.app");
        QTest::addRow("two stray bytes") << QByteArray("Caf") << QByteArray(R"(/A/\udcff\udc80.app)")
                                         << QByteArray("/A/\xff\x80.app");
        QTest::addRow("escaped character") << QByteArray("Caf") << QByteArray(R"(/A/caf\u00e9.app)")
                                           << QByteArray("/A/caf\xc3\xa9.app");
        // A proper surrogate pair is an ordinary character, stored as its four UTF-8 bytes.
        QTest::addRow("escaped pair") << QByteArray("Smile") << QByteArray(R"(/A/\ud83d\ude00.app)")
                                      << QByteArray("/A/\xf0\x9f\x98\x80.app");
        // An unpaired high surrogate stands for no byte and no character, so the record is
        // refused.
        QTest::addRow("lone high surrogate") << QByteArray("A") << QByteArray(R"(/A/a\ud800b.app)") << QByteArray();
        QTest::addRow("lone low surrogate below the bytes") << QByteArray("A") << QByteArray(R"(/A/a\udc41.app)")
                                                            << QByteArray();
        // The bytes C3 A9 together form valid UTF-8, which pathShown would show as the character
        // itself, so these two escapes do not round-trip.
        QTest::addRow("UTF-8 written as stray bytes") << QByteArray("Caf") << QByteArray(R"(/A/caf\udcc3\udca9.app)")
                                                      << QByteArray();
        // The name goes through the same check as the path, and its failure drops the record even
        // though the path is fine.
        QTest::addRow("in the name") << QByteArray(R"(caf\udcc3\udca9)") << QByteArray("/A/Caf.app") << QByteArray();
    }

    // A good first record is always present, so the slot can tell that a refusal drops only its
    // own record and keeps the rest of the list.
    void decodeKeepsOnlyTextsThatStandForTheirBytes()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, bytes);
        CapturingLogSink log;
        Log::setSink(&log);
        QString error;
        const auto apps = decodeUninstallList(
            R"([{"name":"Zed","bundle_id":"z","source":"app","uninstall_name":"zed","path":"/A/Zed.app","size":"1 MB"},
                {"name":")" + name + R"(","bundle_id":"c","source":"app","uninstall_name":"c","path":")" + path
                + R"(","size":"1 MB"}])",
            &error);
        // The sink is reset before any check can return early, so the logger never keeps a pointer
        // to the local sink after the slot ends.
        Log::setSink(nullptr);
        QVERIFY2(apps, qPrintable(error));
        QCOMPARE(apps->first().name, QStringLiteral("Zed"));
        if (bytes.isEmpty()) {
            QCOMPARE(apps->size(), 1);
            QCOMPARE(log.entries().size(), 1);
            // The refusal logs exactly one line naming the path; in the name row the path is
            // "/A/Caf.app", so the prefix still matches.
            QVERIFY(log.entries().first().line.startsWith(QStringLiteral("refused /A/")));
        } else {
            QCOMPARE(apps->size(), 2);
            QCOMPARE(apps->at(1).found.bytes(), bytes);
            // found keeps the raw bytes, and path() must equal pathShown of those bytes, which
            // proves the text round-trips.
            QCOMPARE(apps->at(1).path(), pathShown(bytes));
            QVERIFY(log.entries().isEmpty());
        }
    }

    // A byte order mark that starts a text is the name's first character, raw or
    // escaped; one that starts the document is only a mark.
    void decodeKeepsAMarkThatStartsAText_data()
    {
        QTest::addColumn<QByteArray>("json");
        const QByteArray rest = "Foo\",\"bundle_id\":\"\",\"source\":\"User\",\"uninstall_name\":\"Foo\","
                                "\"path\":\"/A/Foo.AppImage\",\"size\":\"1 MB\"}]";
        const QByteArray start = "[{\"name\":\"";
        QTest::addRow("raw") << start + "\xEF\xBB\xBF" + rest;
        QTest::addRow("escaped") << start + "\\ufeff" + rest;
        // The document's leading mark is skipped, while the one at the start of the name is kept.
        QTest::addRow("raw, after a mark that starts the document") << "\xEF\xBB\xBF" + start + "\xEF\xBB\xBF" + rest;
    }

    void decodeKeepsAMarkThatStartsAText()
    {
        QFETCH(QByteArray, json);
        QString error;
        const auto apps = decodeUninstallList(json, &error);
        QVERIFY2(apps, qPrintable(error));
        QCOMPARE(apps->size(), 1);
        QCOMPARE(apps->first().name, QStringLiteral("\ufeffFoo"));
    }

    // A null error pointer is allowed on every path. Success still decodes, and each failure
    // (truncated JSON, missing keys, a non-array) still returns an empty optional. value_or lets a
    // failure show up as a size mismatch instead of dereferencing an empty optional.
    void decodeWithoutRoomForTheMessage()
    {
        const QByteArray one = R"([{"name":"a","bundle_id":"a","source":"s","uninstall_name":"u","path":"/p","size":"1"}])";
        QCOMPARE(decodeUninstallList(one, nullptr).value_or(QList<UninstallApp>()).size(), 1);
        QVERIFY(!decodeUninstallList("[1", nullptr));
        QVERIFY(!decodeUninstallList(R"([{"name":"b"}])", nullptr));
        QVERIFY(!decodeUninstallList("{}", nullptr));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestUninstallApp)
#include "tst_uninstallapp.moc"
