#include "mo/applist.h"

#include <QtTest>

class TestAppList : public QObject
{
    Q_OBJECT

private slots:
    // The name an AppImage's leftover folders are looked for under.
    void appImageName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");

        QTest::addRow("platform and architecture") << "nvim-linux-x86_64.appimage" << "nvim";
        QTest::addRow("version, any case of the extension") << "Obsidian-1.5.3.AppImage" << "Obsidian";
        QTest::addRow("version and architecture") << "Tool-1.4.2-x86_64.AppImage" << "Tool";
        QTest::addRow("no version at all") << "nvim.appimage" << "nvim";
        QTest::addRow("upper-case platform, underscores") << "Editor_v2_Linux_AMD64.AppImage" << "Editor";
        QTest::addRow("architecture first") << "krita-x86_64-5.2.2.appimage" << "krita";
        QTest::addRow("arm, platform after the version") << "app-2.0-linux-aarch64.AppImage" << "app";
        QTest::addRow("a dot in the name") << "draw.io-x86_64-24.0.4.AppImage" << "draw.io";
        QTest::addRow("blank in the name") << "Nimbus Notes-3.2.1-x86_64.AppImage" << "Nimbus Notes";
        QTest::addRow("digit at the start") << "1Password-8.10.0-x64.AppImage" << "1Password";
        QTest::addRow("only platform parts") << "linux-x86_64.AppImage" << "linux";
    }

    void appImageName()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QCOMPARE(::appImageName(file), name);
    }
};

QTEST_GUILESS_MAIN(TestAppList)
#include "tst_applist.moc"
