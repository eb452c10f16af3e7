#include "core/livemorunner.h"
#include "imageproviders.h"
#include "model/appmodel.h"

#include "platform/places.h"
#include "support/fakemo.h"
#include "support/seededmodel.h"
#include "support/sentinel.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TovikPlugin)

using namespace tovik::test;

// The whole road of an uninstall: the tool lists two applications, the user checks
// one on the Uninstall screen of the main window, asks and confirms; the application
// and the leftovers only it used land in the Trash, and nothing else moves.
class TestUninstallEndToEnd : public QObject
{
    Q_OBJECT

    QString m_home;
    QString home(const QString &relative) const { return m_home + u'/' + relative; }
    // Where an application keeps one kind of data, and that path as a listing line begins.
    static QString place(Places::AppData kind, const QString &name) { return Places::appData(kind).folder + u'/' + name; }
    QString line(const QString &path) const { return path.mid(m_home.size()); }

    // Alpha and Beta share a bundle identifier, so the container named by it is Beta's
    // too; Alpha's support folder holds a link to a tree outside the home.
    void makeFixtures(const SentinelTree &sentinel)
    {
        writeFile(home("Applications/Alpha.app/Contents/Info.plist"), QByteArray(3000, 'a'));
        writeFile(home("Applications/Beta.app/Contents/Info.plist"), QByteArray(3000, 'b'));
        writeFile(place(Places::AppData::Containers, "com.example.shared/cache.db"), QByteArray(5000, 'c'));
        writeFile(place(Places::AppData::Support, "Alpha/state.json"), QByteArray(2000, 's'));
        writeFile(place(Places::AppData::Logs, "Alpha/run.log"), QByteArray(700, 'l'));
        writeFile(place(Places::AppData::Support, "Beta/state.json"), QByteArray(2000, 't'));
        writeFile(home("Documents/notes.txt"), "mine");
        makeLink(sentinel.path(), place(Places::AppData::Support, "Alpha/elsewhere"));
    }

    QByteArray appList() const
    {
        auto entry = [this](const char *name, const char *size) {
            return QStringLiteral(R"({"name":"%1","bundle_id":"com.example.shared","source":"user",)"
                                  R"("uninstall_name":"%1","path":"%2","size":"%3"})")
                .arg(QLatin1String(name), home(QStringLiteral("Applications/") + QLatin1String(name) + ".app"),
                     QLatin1String(size));
        };
        return ('[' + entry("Alpha", "2 MB") + ',' + entry("Beta", "1 MB") + ']').toUtf8();
    }

    // By the visual tree: what a Loader makes is not among its QObject children.
    static QQuickItem *find(QQuickItem *parent, const QString &name)
    {
        for (QQuickItem *child : parent->childItems()) {
            if (child->objectName() == name)
                return child;
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    }

    static QQuickItem *item(QQuickWindow *window, const QString &name)
    {
        return find(window->contentItem(), name);
    }

    static void click(QQuickWindow *window, QQuickItem *target)
    {
        QVERIFY(target);
        const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre);
    }

    // The home's listing without the Trash and the application's own log folder.
    QStringList homeLines() const
    {
        QStringList lines = treeLines(m_home);
        const QString trash = line(Places::trash());
        const QString logs = line(Places::tovikLogs());
        lines.removeIf([&](const QString &line) { return line.startsWith(trash) || line.startsWith(logs); });
        return lines;
    }

    static QString trashInfoPath(const QString &trashInfo)
    {
        QFile file(trashInfo);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.startsWith("Path="))
                return QUrl::fromPercentEncoding(line.mid(5));
        }
        return {};
    }

private slots:
    void init() { m_home = freshHome(); }

    void uninstallThroughTheViews()
    {
        SentinelTree sentinel;
        makeFixtures(sentinel);
        FakeMo fake;
        fake.setStdout(appList());

        SeededModel seeded([](AppModelSeams &seams) {
            const MoBinary tool{FakeMo::tool(QStringLiteral("print")), MoBinary::Source::Homebrew};
            seams.live = LiveData::Seams{};
            seams.live.binary = tool;
            seams.live.moVersion = std::optional<QString>();
            seams.live.runner = std::make_shared<LiveMoRunner>(tool, seams.timings);
            seams.timings.noticeLife = std::chrono::minutes(5);
            seams.timings.appQuitPoll = std::chrono::milliseconds(20);
        });
        AppModel &model = seeded.model();

        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        installImageProviders(engine);
        engine.setInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}});
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Tovik/shell/MainWindow.qml")));
        QCOMPARE(engine.rootObjects().size(), 1);
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        QVERIFY(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        model.go(QStringLiteral("uninstall"));
        QTRY_VERIFY(item(window, "uninstallScreen"));
        click(window, item(window, "scanButton"));
        QTRY_VERIFY(item(window, "appRow:Beta"));
        QCOMPARE(fake.argumentLines(), QStringList{"uninstall --list"});

        // The largest is selected and its leftovers scanned: the shared container is marked.
        QTRY_VERIFY(item(window, "leftoverRow:Flatpak data"));
        QQuickItem *tag = find(item(window, "leftoverRow:Flatpak data"), "sharingTag");
        QVERIFY(tag && tag->isVisible());
        QCOMPARE(tag->property("text").toString(), QStringLiteral("shared with Beta"));
        const QStringList before = homeLines();

        click(window, find(item(window, "appRow:Alpha"), "check"));
        QQuickItem *uninstall = item(window, "uninstallButton");
        QVERIFY(uninstall);
        QTRY_COMPARE(uninstall->property("title").toString(), QStringLiteral("Uninstall 1 app"));
        click(window, uninstall);
        QTRY_VERIFY(item(window, "confirmButton"));
        click(window, item(window, "confirmButton"));

        // The Trash watch may add notices of its own beside the run's.
        auto successes = [&model] {
            QStringList texts;
            for (const Toast &toast : model.toasts()) {
                if (toast.kind == BannerKind::success)
                    texts.append(toast.text);
            }
            return texts;
        };
        QTRY_COMPARE(successes(), QStringList{"Uninstalled 1 app"});
        QTRY_VERIFY(!item(window, "appRow:Alpha"));
        QVERIFY(item(window, "appRow:Beta"));

        // In the Trash, each with where it came from.
        const QString trash = Places::trash();
        const QStringList moved{home("Applications/Alpha.app"), place(Places::AppData::Support, "Alpha"),
                                place(Places::AppData::Logs, "Alpha")};
        QStringList landed;
        for (const QString &name : QDir(trash + "/info").entryList({"*.trashinfo"}, QDir::Files, QDir::Name)) {
            landed.append(trashInfoPath(trash + "/info/" + name));
            QVERIFY(QFileInfo::exists(trash + "/files/" + name.chopped(int(qstrlen(".trashinfo")))));
        }
        landed.sort();
        QStringList expected = moved;
        expected.sort();
        QCOMPARE(landed, expected);
        QVERIFY(QFileInfo::exists(trash + "/files/Alpha.app/Contents/Info.plist"));

        // Everything else is as it was, the shared cache and the tree behind the link
        // included.
        QStringList untouched = before;
        untouched.removeIf([&](const QString &entry) {
            return std::any_of(moved.begin(), moved.end(), [&](const QString &path) {
                return entry.startsWith(line(path) + u' ') || entry.startsWith(line(path) + u'/');
            });
        });
        QCOMPARE(homeLines(), untouched);
        QVERIFY(QFileInfo::exists(place(Places::AppData::Containers, "com.example.shared/cache.db")));
        QVERIFY(sentinel.intact());
    }
};

TOVIK_TEST_MAIN(TestUninstallEndToEnd)
#include "tst_uninstallendtoend.moc"
