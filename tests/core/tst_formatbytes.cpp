/*
 * Checks formatBytes against a table of sizes. Below 1000 the text is a plain integer with
 * "bytes". Kilobytes are whole numbers, megabytes have one decimal and gigabytes two, and no unit
 * is larger than GB. The unit is picked from the raw value before rounding. A second test switches
 * both the C library locale and Qt's default locale to German and checks that the decimal point
 * stays a dot.
 */
#include "core/formatbytes.h"

#include "support/testhome.h"

#include <QTest>

#include <clocale>

class TestFormatBytes : public QObject
{
    Q_OBJECT

private slots:
    void format_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");

        QTest::addRow("zero") << qint64(0) << "0 bytes";
        QTest::addRow("one") << qint64(1) << "1 bytes";
        QTest::addRow("below a KB") << qint64(999) << "999 bytes";
        QTest::addRow("one KB") << qint64(1000) << "1 KB";
        // 2500 bytes is 2.5 KB, and the tie goes to the even 2.
        QTest::addRow("KB half rounds to even") << qint64(2500) << "2 KB";
        // 999,999 bytes is under 1,000,000, so KB is kept even though 999.999 rounds up to 1000.
        QTest::addRow("unit chosen before rounding") << qint64(999'999) << "1000 KB";
        QTest::addRow("MB") << qint64(1'234'567) << "1.2 MB";
        // 1.25 MB is written as 1.2, not 1.3.
        QTest::addRow("MB exact half") << qint64(1'250'000) << "1.2 MB";
        QTest::addRow("MB top") << qint64(999'999'999) << "1000.0 MB";
        QTest::addRow("GB") << qint64(2'000'000'000) << "2.00 GB";
        QTest::addRow("no unit above GB") << qint64(1'500'000'000'000) << "1500.00 GB";
        // 9223372036854775807 / 1e9 = 9223372036.854…, which gives two decimals of .85.
        QTest::addRow("largest") << std::numeric_limits<qint64>::max() << "9223372036.85 GB";
        // Negative sizes get no unit and no scaling.
        QTest::addRow("negative") << qint64(-2'000'000) << "-2000000 bytes";
    }

    void format()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(formatBytes(bytes), text);
    }

    // A German number locale writes "1,2"; the text must not follow it.
    void ignoresTheProcessLocale()
    {
        // The name is copied because the string setlocale returns can be overwritten by the next
        // setlocale call.
        const QByteArray previous = std::setlocale(LC_ALL, nullptr);
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
            QSKIP("the de_DE.UTF-8 locale is not installed here (scripts/setup installs locales-all)");
        // The probe shows whether the C library's own formatting now writes a comma.
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        QCOMPARE(probe, "1,5"); // the locale really is in effect
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString text = formatBytes(1'250'000);
        const QString gigabytes = formatBytes(2'345'000'000);
        // Both locales are restored before the checks, because a failed QCOMPARE returns at once
        // and would leave German in effect for later tests.
        std::setlocale(LC_ALL, previous.constData());
        QLocale::setDefault(QLocale::c());
        QCOMPARE(text, QStringLiteral("1.2 MB"));
        // 2.345 GB rounds to 2.35.
        QCOMPARE(gigabytes, QStringLiteral("2.35 GB"));
    }
};

TOVIK_TEST_GUILESS_MAIN(TestFormatBytes)
#include "tst_formatbytes.moc"
