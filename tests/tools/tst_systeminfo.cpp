/*
 * Data-driven tests of SystemInfo::machineName, which builds a machine name from firmware vendor,
 * product and device-tree strings with a fallback host name, and of SystemInfo::ramText, which
 * renders a byte count as a rounded decimal figure. Each _data slot fills rows, and the slot of
 * the same name fetches the columns by name and compares one call per row.
 */
#include "mo/systeminfo.h"

#include <QTest>

class TestSystemInfo : public QObject
{
    Q_OBJECT

private slots:
    void machineName_data()
    {
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("deviceTree");
        QTest::addColumn<QString>("expected");

        QTest::addRow("maker and product") << "LENOVO" << "ThinkPad X1" << "" << "LENOVO ThinkPad X1";
        // A product that already begins with the vendor is not prefixed with it a second time.
        QTest::addRow("product holding the maker") << "Dell Inc." << "Dell Inc. XPS 13" << "" << "Dell Inc. XPS 13";
        // A vendor placeholder is dropped, so the product stands alone.
        QTest::addRow("product alone") << "To be filled by O.E.M." << "NUC7i5BNH" << "" << "NUC7i5BNH";
        // With an empty vendor and a placeholder product, the device-tree model is used instead.
        QTest::addRow("placeholder product, device tree") << "" << "System Product Name"
                                                          << "Raspberry Pi 4 Model B" << "Raspberry Pi 4 Model B";
        // When no firmware string is usable, the fallback passed as the fourth argument is
        // returned.
        QTest::addRow("no firmware name") << "" << "" << "" << "build-host";
        QTest::addRow("placeholders only") << "Default string" << "Default string" << "" << "build-host";
    }

    void machineName()
    {
        QFETCH(QString, vendor);
        QFETCH(QString, product);
        QFETCH(QString, deviceTree);
        QFETCH(QString, expected);
        QCOMPARE(SystemInfo::machineName(vendor.toStdString(), product.toStdString(), deviceTree.toStdString(),
                                         QStringLiteral("build-host")),
                 expected);
    }

    // Decimal units, rounded as the Status screen's memory figure is.
    void ramText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");
        // 16,392,323,072 / 1e9 = 16.39, so the result is shown as "16 GB" in decimal units, not
        // binary ones.
        QTest::addRow("16 GiB installed") << qint64(16'392'323'072) << "16 GB";
        QTest::addRow("8 GiB installed") << qint64(8'232'000'000) << "8 GB";
        // 2.5 GB rounds half up, so the expected text is 3 GB.
        QTest::addRow("half rounds up") << qint64(2'500'000'000) << "3 GB";
        // Below 1e9 the figure is given in MB.
        QTest::addRow("under a gigabyte") << qint64(512'000'000) << "512 MB";
        // 999.6 MB rounds to 1000 MB, so the expected text is "1 GB" rather than "1000 MB".
        QTest::addRow("just under a gigabyte") << qint64(999'600'000) << "1 GB";
    }

    void ramText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        QCOMPARE(SystemInfo::ramText(bytes), expected);
    }
};

QTEST_GUILESS_MAIN(TestSystemInfo)
#include "tst_systeminfo.moc"
