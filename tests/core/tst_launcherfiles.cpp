#include "core/launcherfiles.h"
#include "core/otherinstalls.h"
#include "platform/places.h"
#include "support/sentinel.h"
#include "support/testhome.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace tovik::test;

// The menu entry made for an AppImage, and its icon only when no other entry the
// desktop may show can be using it: entries are read as the desktop reads them, and
// one Tovik cannot read keeps every icon it may name.
class TestLauncherFiles : public QObject
{
    Q_OBJECT

    QString m_home;
    std::unique_ptr<QTemporaryDir> m_system;
    InstallPlaces m_places;

    QString at(const QString &relative) const { return m_home + u'/' + relative; }
    QString userEntry(const QString &file) const { return Places::userLauncherFolder() + u'/' + file; }
    QString icon() const { return Places::userIconFolders().first() + "/hicolor/256x256/apps/appimage-shared.png"; }

    // Two AppImages of one project, each with an entry and both with one icon.
    QByteArray setUpTwoBuilds(const QByteArray &ownExec)
    {
        const QByteArray own = QFile::encodeName(at("My Apps/Inkscape-e7c3feb-x86_64.AppImage"));
        writeFile(at("My Apps/Inkscape-e7c3feb-x86_64.AppImage"), QByteArray(4'000, 'i'));
        writeFile(at("My Apps/Inkscape-091e20e-x86_64.AppImage"), QByteArray(4'000, 'j'));
        writeFile(userEntry("appimagekit_e7c3feb-inkscape.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Inkscape\nIcon=appimage-shared\nExec=" + ownExec + "\n");
        writeFile(icon(), QByteArray(3'000, 'p'));
        return own;
    }

private slots:
    void init()
    {
        m_home = freshHome();
        m_system = std::make_unique<QTemporaryDir>();
        m_places = {};
        m_places.userLaunchers = Places::userLauncherFolder();
        m_places.launchers = {m_system->path() + "/applications"};
        m_places.userIcons = Places::userIconFolders();
    }

    void theIconOfNoOtherEntry_data()
    {
        QTest::addColumn<QString>("where");     // "user", "system", "user menu", "system menu"; the other entry's folder
        QTest::addColumn<QByteArray>("other");  // the other build's entry; "OTHER" is its AppImage
        QTest::addColumn<bool>("offered");

        const QByteArray plain("[Desktop Entry]\nType=Application\nName=Inkscape\nIcon=appimage-shared\nExec=OTHER %F\n");
        QTest::addRow("no other entry") << "user" << QByteArray() << true;
        QTest::addRow("the other build's entry") << "user" << plain << false;
        // Shown by every desktop, so its icon is in use.
        QTest::addRow("the other's entry with Name twice") << "user" << plain + "Name=Inkscape 1.3\n" << false;
        QTest::addRow("the other's entry with its group twice, the icon in the second")
            << "user"
            << QByteArray("[Desktop Entry]\nName=Inkscape\nExec=OTHER\n[Desktop Action new]\nExec=OTHER --new\n"
                          "[Desktop Entry]\nIcon=appimage-shared\n")
            << false;
        QTest::addRow("the other's entry naming its icon last")
            << "user" << QByteArray("[Desktop Entry]\nIcon=inkscape\nExec=OTHER\nIcon=appimage-shared\n") << false;
        QTest::addRow("the other's entry naming another icon last")
            << "user" << QByteArray("[Desktop Entry]\nIcon=appimage-shared\nExec=OTHER\nIcon=inkscape\n") << true;
        // Entries GLib refuses, that other desktops show: any icon named in them is kept.
        // Menus nest entries in subfolders; an icon named there is as much in use.
        QTest::addRow("the other build's entry in a menu subfolder") << "user menu" << plain << false;
        QTest::addRow("the distribution's entry in a menu subfolder") << "system menu" << plain << false;
        QTest::addRow("unreadable entry naming the icon") << "user" << plain + "stray line\n" << false;
        QTest::addRow("unreadable entry naming the icon's file")
            << "user" << QByteArray("[Desktop Entry]\nIcon=/home/a/.local/share/icons/appimage-shared.png\n?\n") << false;
        QTest::addRow("unreadable entry naming another icon")
            << "user" << QByteArray("[Desktop Entry]\nName=Inkscape\nIcon=inkscape\nExec=OTHER\n?\n") << true;
        QTest::addRow("unreadable entry of the system's") << "system" << plain + "stray line\n" << false;
        // An entry not even read: it may name any icon.
        QTest::addRow("entry too large to read") << "user" << plain + QByteArray(70 * 1024, '#') << false;
        QTest::addRow("entry through a link") << "user" << QByteArray("link") << false;
        QTest::addRow("a folder named as an entry") << "user" << QByteArray("folder") << true;
        // GLib drops an icon name's type: "appimage-shared.png" shows the same image.
        QTest::addRow("Inkscape of the distribution naming the icon with its type")
            << "system" << QByteArray("[Desktop Entry]\nName=Inkscape\nIcon=appimage-shared.png\nExec=/usr/bin/inkscape\n")
            << false;
        QTest::addRow("Inkscape of the distribution naming the icon's type only in its name")
            << "system" << QByteArray("[Desktop Entry]\nName=Inkscape\nIcon=appimage-shared.svg\nExec=/usr/bin/inkscape\n")
            << false;
    }

    void theIconOfNoOtherEntry()
    {
        QFETCH(QString, where);
        QFETCH(QByteArray, other);
        QFETCH(bool, offered);
        const QByteArray own = setUpTwoBuilds(QFile::encodeName(at("My\\\\ Apps/Inkscape-e7c3feb-x86_64.AppImage")) + " %F");
        const QString submenu = where.endsWith(u"menu") ? QStringLiteral("wine/Programs/") : QString();
        const QString otherEntry = where.startsWith(u"user")
            ? userEntry(submenu + QStringLiteral("appimagekit_091e20e-inkscape.desktop"))
            : m_places.launchers.first() + u'/' + submenu + QStringLiteral("inkscape.desktop");
        if (other == "link") {
            writeFile(at("entries/inkscape.desktop"), "[Desktop Entry]\nIcon=appimage-shared\n");
            makeLink(at("entries/inkscape.desktop"), otherEntry);
        } else if (other == "folder") {
            QVERIFY(QDir().mkpath(otherEntry));
        } else if (!other.isEmpty()) {
            writeFile(otherEntry, other.replace("OTHER", QFile::encodeName(at("My Apps/Inkscape-091e20e-x86_64.AppImage"))));
        }
        const LauncherFiles found = launcherFiles(own, m_places);
        QCOMPARE(found.entries, QList<QByteArray>{QFile::encodeName(userEntry("appimagekit_e7c3feb-inkscape.desktop"))});
        QCOMPARE(found.icons, offered ? QList<QByteArray>{QFile::encodeName(icon())} : QList<QByteArray>());
    }

    // An icon theme the user installed (Papirus, say) holds an image of every program's
    // name; it is the theme's, not the application's. Applications put their icons in
    // the fallback theme "hicolor" or loose in the icon folder.
    void theImagesOfAnIconThemeStay()
    {
        const QByteArray own = setUpTwoBuilds(QFile::encodeName(at("My\\\\ Apps/Inkscape-e7c3feb-x86_64.AppImage")));
        const QString icons = Places::userIconFolders().first();
        const QString loose = icons + "/appimage-shared.svg";
        writeFile(loose, QByteArray(500, 'l'));
        writeFile(icons + "/hicolor/scalable/apps/appimage-shared.svg", QByteArray(500, 'h'));
        for (const QString &themed : {icons + "/Papirus/64x64/apps/appimage-shared.svg",
                                      Places::userIconFolders().last() + "/Papirus-Dark/apps/48/appimage-shared.svg"})
            writeFile(themed, QByteArray(500, 't'));
        const LauncherFiles found = launcherFiles(own, m_places);
        QCOMPARE(found.icons, (QList<QByteArray>{QFile::encodeName(loose), QFile::encodeName(icon()),
                                                 QFile::encodeName(icons + "/hicolor/scalable/apps/appimage-shared.svg")}));
    }

    // The entry made for this file, however its Exec quotes the path, and only that one.
    void theEntryOfThisFile_data()
    {
        QTest::addColumn<QByteArray>("exec"); // "APP" is the AppImage's path, "DIR" its folder
        QTest::addColumn<bool>("own");

        QTest::addRow("single quotes") << QByteArray("Exec='APP' %U") << true;
        QTest::addRow("double quotes") << QByteArray("Exec=\"APP\" --no-sandbox %U") << true;
        QTest::addRow("escaped blank") << QByteArray("Exec=DIR/My\\\\ Apps/Foo.AppImage") << true;
        QTest::addRow("field code glued on") << QByteArray("Exec='APP'%U") << true;
        QTest::addRow("Exec twice, this file last") << QByteArray("Exec=/usr/bin/foo\nExec='APP'") << true;
        QTest::addRow("Exec twice, this file first") << QByteArray("Exec='APP'\nExec=/usr/bin/foo") << false;
        QTest::addRow("started through another program") << QByteArray("Exec=/usr/bin/firejail 'APP'") << false;
        QTest::addRow("a quote left open") << QByteArray("Exec='APP' --title 'Foo") << false;
        QTest::addRow("bare path with a blank") << QByteArray("Exec=APP") << false;
    }

    void theEntryOfThisFile()
    {
        QFETCH(QByteArray, exec);
        QFETCH(bool, own);
        const QString app = at("My Apps/Foo.AppImage");
        writeFile(app, QByteArray(4'000, 'f'));
        writeFile(userEntry("foo.desktop"), "[Desktop Entry]\nName=Foo\n"
                                                + exec.replace("APP", QFile::encodeName(app)).replace("DIR", QFile::encodeName(m_home))
                                                + "\n");
        const LauncherFiles found = launcherFiles(QFile::encodeName(app), m_places);
        QCOMPARE(found.entries, own ? QList<QByteArray>{QFile::encodeName(userEntry("foo.desktop"))} : QList<QByteArray>());
    }
};

TOVIK_TEST_GUILESS_MAIN(TestLauncherFiles)
#include "tst_launcherfiles.moc"
