/*
 * Tests decodeStatusResult, which turns one JSON line into a StatusResult, or returns nothing and
 * fills an error text. Most rows parse FakeMo's sample line, apply an Edit lambda to the object
 * and serialise it again. Each row therefore differs from a known-good sample by one change.
 * Accepted rows check a field of the result with a predicate, and rejected rows compare the exact
 * error text. Further tests cover input that is not an object, a null error pointer, and reading
 * the result through gadget properties.
 */
#include "core/statusresult.h"
#include "support/fakemo.h"
#include "support/testhome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <functional>

using Edit = std::function<void(QJsonObject &)>;
// Registering the function type lets it be stored in a QVariant, which QTest data columns require.
Q_DECLARE_METATYPE(Edit)

namespace {
// The parsed sample is the known-good base that each Edit changes.
QJsonObject sampleObject()
{
    return QJsonDocument::fromJson(tovik::test::FakeMo::sampleLine()).object();
}

// Sets one key inside a nested object, or removes it when value is undefined. A missing record
// becomes an empty object. QJsonObject values are copies, so the changed inner object must be
// inserted back under record, or the edit is lost.
void setIn(QJsonObject &root, const QString &record, const QString &key, const QJsonValue &value)
{
    QJsonObject inner = root.value(record).toObject();
    if (value.isUndefined())
        inner.remove(key);
    else
        inner.insert(key, value);
    root.insert(record, inner);
}

std::optional<StatusResult> decodeEdited(const Edit &edit, QString *error)
{
    QJsonObject root = sampleObject();
    edit(root);
    // Compact output gives the edited document as a single line.
    return decodeStatusResult(QJsonDocument(root).toJson(QJsonDocument::Compact), error);
}
} // namespace

class TestStatusResult : public QObject
{
    Q_OBJECT

private slots:
    // Checks a field from each part of the sample, including the optional parts, which the sample
    // fills.
    void decodesEveryField()
    {
        QString error;
        const std::optional<StatusResult> s = decodeStatusResult(tovik::test::FakeMo::sampleLine(), &error);
        QVERIFY2(s, qPrintable(error));
        // The fraction of a second is kept: 250 ms.
        QCOMPARE(s->collectedAt, QDateTime(QDate(2025, 1, 31), QTime(9, 15, 2, 250), Qt::UTC));
        QCOMPARE(s->uptimeSeconds, 273600);
        QCOMPARE(s->hardware.cpuModel, QStringLiteral("Apple M2"));
        QCOMPARE(s->cpu.perCore, (QList<double>{10.0, 15.0, 12.5, 12.5}));
        QCOMPARE(s->cpu.eCoreCount, 4);
        QCOMPARE(s->gpu->first().coreCount, 10);
        QCOMPARE(s->memory.usedPercent, 50.0);
        QCOMPARE(s->memory.total, Q_INT64_C(16000000000));
        QCOMPARE(s->disks.first().device, QStringLiteral("disk3s1"));
        QVERIFY(s->trashApprox);
        QCOMPARE(s->diskIO.writeRate, 0.5);
        QCOMPARE(s->network.first().ip, QStringLiteral("192.168.1.2"));
        QCOMPARE(s->networkHistory.txHistory, QList<double>{0.3});
        QCOMPARE(s->batteries->first().cycleCount, 100);
        QCOMPARE(s->thermal.gpuTemp, 40.0);
        QCOMPARE(*s->sensors, QStringLiteral("ok"));
        QVERIFY(s->bluetooth->first().connected);
        QCOMPARE(s->topProcesses->first().memoryBytes, 1000000);
        QCOMPARE(s->processWatch.window, QStringLiteral("5m"));
        QCOMPARE(*s->processAlerts.first().pid, 42);
    }

    void acceptedVariations_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<std::function<bool(const StatusResult &)>>("check");
        // These five keys may be absent or null, and each then decodes to an empty optional.
        const QStringList optional{"gpu", "batteries", "sensors", "bluetooth", "top_processes"};
        QTest::addRow("five optional keys absent")
            << Edit([=](QJsonObject &o) { for (const QString &k : optional) o.remove(k); })
            << std::function<bool(const StatusResult &)>([](const StatusResult &s) {
                   return !s.gpu && !s.batteries && !s.sensors && !s.bluetooth && !s.topProcesses;
               });
        QTest::addRow("five optional keys null")
            << Edit([=](QJsonObject &o) { for (const QString &k : optional) o.insert(k, QJsonValue::Null); })
            << std::function<bool(const StatusResult &)>([](const StatusResult &s) {
                   return !s.gpu && !s.batteries && !s.sensors && !s.bluetooth && !s.topProcesses;
               });
        QTest::addRow("no alerts") << Edit([](QJsonObject &o) { o.insert("process_alerts", QJsonArray()); })
                                   << std::function<bool(const StatusResult &)>([](const StatusResult &s) { return s.processAlerts.isEmpty(); });
        // An empty alert object is accepted, so pid and name inside an alert may be missing or
        // null.
        QTest::addRow("alert without pid and name")
            << Edit([](QJsonObject &o) { o.insert("process_alerts", QJsonArray{QJsonObject{}, QJsonObject{{"pid", QJsonValue::Null}}}); })
            << std::function<bool(const StatusResult &)>([](const StatusResult &s) {
                   return s.processAlerts.size() == 2 && !s.processAlerts[0].pid && !s.processAlerts[0].name && !s.processAlerts[1].pid;
               });
        QTest::addRow("integer where a real is expected")
            << Edit([](QJsonObject &o) { setIn(o, "cpu", "usage", 12); })
            << std::function<bool(const StatusResult &)>([](const StatusResult &s) { return s.cpu.usage == 12.0; });
        // 12.0 is accepted for an integer field because it has no fraction; 12.5 is rejected in
        // rejectedSamples.
        QTest::addRow("whole number written with a point")
            << Edit([](QJsonObject &o) { o.insert("procs", 12.0); })
            << std::function<bool(const StatusResult &)>([](const StatusResult &s) { return s.procs == 12; });
        QTest::addRow("date with offset, no fraction")
            << Edit([](QJsonObject &o) { o.insert("collected_at", "2025-01-31T09:15:02+01:00"); })
            << std::function<bool(const StatusResult &)>([](const StatusResult &s) {
                   // The offset is applied: 09:15:02 at +01:00 is 08:15:02 UTC.
                   return s.collectedAt == QDateTime(QDate(2025, 1, 31), QTime(8, 15, 2), Qt::UTC);
               });
        QTest::addRow("extra keys everywhere")
            << Edit([](QJsonObject &o) {
                   o.insert("new_field", QJsonArray{1, 2});
                   setIn(o, "memory", "zram", "x");
               })
            << std::function<bool(const StatusResult &)>([](const StatusResult &s) { return s.memory.used == 8000000000; });
    }
    void acceptedVariations()
    {
        QFETCH(Edit, edit);
        QFETCH(std::function<bool(const StatusResult &)>, check);
        QString error;
        const std::optional<StatusResult> s = decodeEdited(edit, &error);
        QVERIFY2(s, qPrintable(error));
        // A successful decode must also leave the error text empty.
        QVERIFY(error.isEmpty());
        QVERIFY(check(*s));
    }

    // Each row gives an edit and the exact message expected. Nested keys are named with dots, such
    // as memory.used, and list items with an index, such as cpu.per_core[1] or gpu[0].usage.
    void rejectedSamples_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("error");
        QTest::addRow("alerts absent") << Edit([](QJsonObject &o) { o.remove("process_alerts"); })
                                       << QStringLiteral("No value for key \"process_alerts\"");
        QTest::addRow("alerts null") << Edit([](QJsonObject &o) { o.insert("process_alerts", QJsonValue::Null); })
                                     << QStringLiteral("Expected an array for key \"process_alerts\" but found null");
        QTest::addRow("fraction for an integer") << Edit([](QJsonObject &o) { o.insert("uptime_seconds", 12.5); })
                                                 << QStringLiteral("Expected a whole number for key \"uptime_seconds\" but found a number");
        QTest::addRow("string for a number") << Edit([](QJsonObject &o) { setIn(o, "memory", "used", "8 GB"); })
                                             << QStringLiteral("Expected a whole number for key \"memory.used\" but found a string");
        QTest::addRow("number for a Boolean") << Edit([](QJsonObject &o) { o.insert("trash_approx", 1); })
                                              << QStringLiteral("Expected a Boolean for key \"trash_approx\" but found a number");
        QTest::addRow("nested key missing") << Edit([](QJsonObject &o) { setIn(o, "hardware", "model", QJsonValue::Undefined); })
                                            << QStringLiteral("No value for key \"hardware.model\"");
        QTest::addRow("bad list item") << Edit([](QJsonObject &o) { setIn(o, "cpu", "per_core", QJsonArray{1, "x"}); })
                                       << QStringLiteral("Expected a number at cpu.per_core[1] but found a string");
        // Once present, the records of an optional list are checked as strictly as required ones.
        QTest::addRow("bad record in an optional list")
            << Edit([](QJsonObject &o) { o.insert("gpu", QJsonArray{QJsonObject{{"name", "x"}}}); })
            << QStringLiteral("No value for key \"gpu[0].usage\"");
        QTest::addRow("optional text of another type") << Edit([](QJsonObject &o) { o.insert("sensors", 3); })
                                                       << QStringLiteral("Expected a string for key \"sensors\" but found a number");
        // Dates must carry a zone and be exact. A trailing line feed or a day that does not exist
        // is refused, and the raw text appears in the message.
        QTest::addRow("date without zone") << Edit([](QJsonObject &o) { o.insert("collected_at", "2025-01-31T09:15:02"); })
                                           << QStringLiteral("Cannot parse date: 2025-01-31T09:15:02");
        QTest::addRow("date with a line feed after")
            << Edit([](QJsonObject &o) { o.insert("collected_at", "2025-01-31T09:15:02Z\n"); })
            << QStringLiteral("Cannot parse date: 2025-01-31T09:15:02Z\n");
        QTest::addRow("impossible date") << Edit([](QJsonObject &o) { o.insert("collected_at", "2025-02-30T09:15:02Z"); })
                                         << QStringLiteral("Cannot parse date: 2025-02-30T09:15:02Z");
        QTest::addRow("date as a number") << Edit([](QJsonObject &o) { o.insert("collected_at", 1738314902); })
                                          << QStringLiteral("Expected a string for key \"collected_at\" but found a number");
    }
    void rejectedSamples()
    {
        QFETCH(Edit, edit);
        QFETCH(QString, error);
        QString actual;
        // The message must be set even though the empty result already shows the failure.
        QVERIFY(!decodeEdited(edit, &actual));
        QCOMPARE(actual, error);
    }

    void notAnObject_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addRow("array") << QByteArray("[1]");
        // Dropping the last five bytes leaves the JSON unbalanced.
        QTest::addRow("truncated") << tovik::test::FakeMo::sampleLine().chopped(5);
        QTest::addRow("text") << QByteArray("hello");
    }
    void notAnObject()
    {
        QFETCH(QByteArray, line);
        QString error;
        QVERIFY(!decodeStatusResult(line, &error));
        QVERIFY(!error.isEmpty());
    }

    // A null error pointer is allowed on success and on each kind of failure: text that is not
    // JSON, a non-object, and a missing key.
    void decodeWithoutRoomForTheMessage()
    {
        QVERIFY(decodeStatusResult(tovik::test::FakeMo::sampleLine(), nullptr));
        QVERIFY(!decodeStatusResult("hello", nullptr));
        QVERIFY(!decodeStatusResult("[1]", nullptr));
        QVERIFY(!decodeEdited([](QJsonObject &o) { o.remove("host"); }, nullptr));
    }

    void readableFromVariants()
    {
        // QML reads the sample through its gadget properties; absent values are null.
        QString error;
        StatusResult s = *decodeStatusResult(tovik::test::FakeMo::sampleLine(), &error);
        // Clearing sensors checks how an absent optional reads through its property.
        s.sensors.reset();
        const QVariant v = QVariant::fromValue(s);
        const QMetaObject &mo = StatusResult::staticMetaObject;
        // uptime is formatted from the seconds: 273600 s is 3 days (259200 s) plus 14400 s, which
        // is 4 hours, giving "3d 4h".
        QCOMPARE(mo.property(mo.indexOfProperty("uptime")).readOnGadget(v.constData()).toString(), QStringLiteral("3d 4h"));
        QVERIFY(mo.property(mo.indexOfProperty("sensors")).readOnGadget(v.constData()).isNull());
        // disks is exposed as a list, and the sample holds one disk.
        QCOMPARE(mo.property(mo.indexOfProperty("disks")).readOnGadget(v.constData()).toList().size(), 1);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestStatusResult)
#include "tst_statusresult.moc"
