#include "platform/desktopservices.h"
#include "platform/systemappearance.h"

#include "support/testhome.h"

#include <QSignalSpy>
#include <QTest>

// Without a desktop portal (no session bus here) the fallback decides, and the
// shell's theme events come through as changes.
class TestSystemAppearance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tovik-test-bus"); }

    void fallbackDecidesWithoutPortal()
    {
        SystemAppearance appearance;
        QCOMPARE(appearance.isDark(), false);
        bool dark = true;
        appearance.setFallback([&dark] { return dark; });
        QCOMPARE(appearance.isDark(), true);
        dark = false;
        QCOMPARE(appearance.isDark(), false);

        QSignalSpy changed(&appearance, &SystemAppearance::themeChanged);
        appearance.reportThemeChange();
        QCOMPARE(changed.count(), 1);
    }

    void urlsGoToTheInstalledOpener()
    {
        DesktopServices desktop;
        QList<QUrl> opened;
        desktop.setUrlOpener([&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        desktop.openUrl(QUrl(QStringLiteral("https://example.org/a")));
        // No file manager on the bus: the item's folder is opened instead.
        desktop.revealItem("/tmp/some/file.txt");
        desktop.openFolder("/tmp/logs");
        QCOMPARE(opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/a")),
                                      QUrl::fromLocalFile(QStringLiteral("/tmp/some")),
                                      QUrl::fromLocalFile(QStringLiteral("/tmp/logs"))}));
    }

    // The file manager is given the path's own bytes: a name that is not UTF-8 is not
    // turned into a look-alike holding U+FFFD.
    void fileAddressKeepsEveryByte_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("address");
        QTest::addRow("plain") << QByteArray("/tmp/logs") << "file:///tmp/logs";
        QTest::addRow("blank and percent") << QByteArray("/tmp/a b%") << "file:///tmp/a%20b%25";
        QTest::addRow("UTF-8") << QByteArray("/tmp/caf\xc3\xa9") << "file:///tmp/caf%C3%A9";
        QTest::addRow("Latin-1") << QByteArray("/tmp/T\xe9l\xe9") << "file:///tmp/T%E9l%E9";
        QTest::addRow("replacement character") << QByteArray("/tmp/caf\xef\xbf\xbd") << "file:///tmp/caf%EF%BF%BD";
    }

    void fileAddressKeepsEveryByte()
    {
        QFETCH(QByteArray, path);
        QFETCH(QString, address);
        QCOMPARE(DesktopServices::fileAddress(path), address);
    }
};

TOVIK_TEST_GUILESS_MAIN(TestSystemAppearance)
#include "tst_systemappearance.moc"
