#include "mo/applist.h"
#include "mo/jsontext.h"

#include "core/uninstallapp.h"
#include "platform/pathtext.h"
#include "support/filetree.h"
#include "support/testhome.h"

#include <QJsonDocument>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tovik::test;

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
        // A byte that is not UTF-8 stands as a lone surrogate (pathShown()); the parts still split.
        QTest::addRow("name that is not UTF-8") << QString::fromUtf16(u"Z\xdce9ro-1.0-x86_64.AppImage") << QString::fromUtf16(u"Z\xdce9ro");
        QTest::addRow("build commit") << "Inkscape-e7c3feb-x86_64.AppImage" << "Inkscape";
        QTest::addRow("build commit, letters first") << "Inkscape-091e20e-x86_64.AppImage" << "Inkscape";
        QTest::addRow("hex-looking word without a digit") << "Facade-Builder-1.0.AppImage" << "Facade-Builder";
        QTest::addRow("short hex part") << "Tool-ab12-x86_64.AppImage" << "Tool-ab12";
        QTest::addRow("release channel and edition") << "LibreOffice-fresh.full-x86_64.AppImage" << "LibreOffice";
        QTest::addRow("other channel and edition") << "LibreOffice-still.basic-x86_64.AppImage" << "LibreOffice";
        QTest::addRow("channel word as the name itself") << "Beta-2.0.AppImage" << "Beta";
        // "Studio" is part of a name ("OBS-Studio"); only an entry can say otherwise.
        QTest::addRow("a word after the name stays") << "MuseScore-Studio-4.4.2-x86_64.AppImage" << "MuseScore-Studio";
        // A launcher entry's name drops its version the same way.
        QTest::addRow("entry's name with a version") << "MuseScore 3" << "MuseScore";
    }

    void appImageName()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QCOMPARE(::appImageName(file), name);
    }

    // The list is JSON, which is text: a byte of a name that is not UTF-8 is written as
    // \udcXX and read back by the application as that byte; a UTF-8 name is written as
    // it is. Each application comes back as its own bytes, never another's: a name that
    // spells an escape itself, or one that differs only by a byte order mark after a
    // stray byte, is not read as a neighbour's.
    void namesThatAreNotUtf8SurviveTheJson()
    {
        TOVIK_SKIP_UNLESS_TEMPORARY_FOLDER_RUNS_PROGRAMS();
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        const QByteArray latin1 = folder + "/caf\xe9.AppImage";
        const QByteArray utf8 = folder + "/na\xc3\xafve.AppImage";
        const QList<QByteArray> paths{
            latin1,
            utf8,
            folder + "/caf\xe9\xef\xbb\xbf.AppImage",   // a byte order mark after the stray byte
            folder + "/caf\\udce9.AppImage",            // the escape's six characters, as a name
            folder + "/\xed\xb3\xa9.AppImage",          // an encoded surrogate
            folder + "/\xef\xbb\xbf\xed\xb3\xa9.AppImage", // the same behind a byte order mark
            folder + "/Foo.AppImage",
            folder + "/\xef\xbb\xbf" "Foo.AppImage", // named with a byte order mark first: not Foo
            folder + "/\xef\xbf\xbe" "Foo.AppImage", // a reversed one, which Qt's writer drops too
        };
        const QByteArray elf("\x7f" "ELF\x02\x01\x01\x00" "AI\x02", 11);
        // QTemporaryDir removes by text, which cannot name most of these files.
        const auto removeFiles = qScopeGuard([&] {
            for (const QByteArray &path : paths)
                ::unlink(path.constData());
        });
        for (const QByteArray &path : paths) {
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
            QVERIFY2(fd >= 0, path.constData());
            QCOMPARE(::write(fd, elf.constData(), size_t(elf.size())), ssize_t(elf.size()));
            ::close(fd);
        }
        const QByteArray json = jsonText(listApplications({AppFolder{dir.path(), QStringLiteral("User"), true}}));
        QVERIFY2(json.contains("/caf\\udce9.AppImage\""), json.constData());
        QVERIFY2(json.contains("/na\xc3\xafve.AppImage\""), json.constData());

        QString error;
        const auto apps = decodeUninstallList(json, &error);
        QVERIFY2(apps, qPrintable(error));
        QSet<QByteArray> listed;
        QHash<QByteArray, QString> names;
        for (const UninstallApp &app : *apps) {
            listed.insert(app.found.bytes());
            names.insert(app.found.bytes().mid(folder.size() + 1), app.name);
            if (app.path().endsWith(u"na\u00efve.AppImage"))
                QCOMPARE(app.path(), QFile::decodeName(utf8));
        }
        QCOMPARE(listed, QSet<QByteArray>(paths.cbegin(), paths.cend()));
        // Its leftovers are looked for under the name: a name's first character is kept.
        QCOMPARE(names.value("Foo.AppImage"), QStringLiteral("Foo"));
        QCOMPARE(names.value("\xef\xbb\xbf" "Foo.AppImage"), QStringLiteral("\ufeffFoo"));
        QCOMPARE(names.value("\xef\xbf\xbe" "Foo.AppImage"), QStringLiteral("\ufffeFoo"));
    }

    // A bundle's name and identifier come from its own Info.plist, read by its bytes:
    // a folder named in Latin-1 is not read through the look-alike whose name is the
    // text's own encoding (U+FFFD for the stray byte).
    void aBundleNotNamedInUtf8IsReadFromItsOwnPlist()
    {
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        const auto bundle = [&](const QByteArray &name, const char *shownName, const char *id) {
            QByteArray path = folder + '/' + name;
            for (const QByteArray &level : {path, path + "/Contents"})
                QCOMPARE(::mkdir(level.constData(), 0755), 0);
            const QByteArray plist = QByteArray("<?xml version=\"1.0\"?><plist><dict>"
                                                "<key>CFBundleName</key><string>")
                + shownName + "</string><key>CFBundleIdentifier</key><string>" + id
                + "</string></dict></plist>";
            const int fd = ::open((path + "/Contents/Info.plist").constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, plist.constData(), size_t(plist.size())), ssize_t(plist.size()));
            ::close(fd);
        };
        const QByteArray latin1 = "Caf\xe9.app";
        const QByteArray lookAlike = "Caf\xef\xbf\xbd.app";
        // QTemporaryDir removes by text, which cannot name the Latin-1 folder.
        const auto removeLatin1 = qScopeGuard([&] {
            const QByteArray path = folder + '/' + latin1;
            ::unlink((path + "/Contents/Info.plist").constData());
            ::rmdir((path + "/Contents").constData());
            ::rmdir(path.constData());
        });
        bundle(latin1, "Latin Tool", "org.example.latin");
        bundle(lookAlike, "Decoy", "org.example.decoy");

        const QJsonArray list = listApplications({AppFolder{dir.path(), QStringLiteral("User"), false}});
        QHash<QString, QString> idByName;
        for (const QJsonValue &app : list)
            idByName.insert(app[QStringLiteral("name")].toString(), app[QStringLiteral("bundle_id")].toString());
        QCOMPARE(idByName, (QHash<QString, QString>{{QStringLiteral("Latin Tool"), QStringLiteral("org.example.latin")},
                                                    {QStringLiteral("Decoy"), QStringLiteral("org.example.decoy")}}));
    }

    // What an application's size counts: the allocated bytes of its regular files, a
    // file with several names once, never what a link leads to.
    void bundleBytes_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QStringList>("counted");

        QTest::addRow("a bundle") << "Tool.app" << QStringList{"Tool.app/Contents/Info.plist", "Tool.app/Contents/bin/tool"};
        QTest::addRow("a file on its own") << "Tool.AppImage" << QStringList{"Tool.AppImage"};
        QTest::addRow("a link counts itself, not its target") << "Link.AppImage" << QStringList{"Link.AppImage"};
        QTest::addRow("nothing there") << "Gone.app" << QStringList{};
    }

    void bundleBytes()
    {
        QFETCH(QString, root);
        QFETCH(QStringList, counted);
        QTemporaryDir dir;
        const QString at = dir.path() + u'/';
        writeSized(at + "outside/big", 1 << 20);
        writeSized(at + "Tool.app/Contents/Info.plist", 300);
        writeSized(at + "Tool.app/Contents/bin/tool", 64 * 1024);
        QCOMPARE(::link(QFile::encodeName(at + "Tool.app/Contents/bin/tool").constData(),
                        QFile::encodeName(at + "Tool.app/Contents/twin").constData()),
                 0);
        makeLink(at + "outside/big", at + "Tool.app/Contents/big");
        makeLink(at + "outside", at + "Tool.app/Contents/more");
        writeSized(at + "Tool.AppImage", 40 * 1024);
        makeLink(at + "outside/big", at + "Link.AppImage");

        qint64 expected = 0;
        for (const QString &path : counted) {
            struct stat st;
            QCOMPARE(::lstat(QFile::encodeName(at + path).constData(), &st), 0);
            expected += qint64(st.st_blocks) * 512;
        }
        QCOMPARE(::bundleBytes(QFile::encodeName(at + root)), expected);
    }
};

QTEST_GUILESS_MAIN(TestAppList)
#include "tst_applist.moc"
