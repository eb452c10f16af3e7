#include "support/modelfakes.h"
#include "support/testhome.h"
#include "tovikapp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TovikPlugin)

using namespace tovik::test;

// The application's main window on screens of known sizes: the platform here is the
// offscreen one with two screens of its own (a 1920 × 1200 screen at twice the scale,
// and a large one beside it), never the machine's.
class TestMainWindowFit : public QObject
{
    Q_OBJECT

private slots:
    void opensInsideASmallScreen();
    void minimumFollowsTheScreen();
};

namespace {

QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

// The item's bottom edge, in the window's coordinates.
qreal bottomInWindow(const QQuickItem *item)
{
    return item->mapToScene(QPointF(0, item->height())).y();
}

} // namespace

void TestMainWindowFit::opensInsideASmallScreen()
{
    QScreen *small = screenNamed(QStringLiteral("first"));
    QVERIFY(small);
    // The window opens on the primary screen.
    QVERIFY2(QGuiApplication::primaryScreen() == small, "the offscreen platform took another screen as primary");
    const QRect area = small->availableGeometry();
    QCOMPARE(area.size(), QSize(960, 600));

    ModelRig rig;
    TovikApp app;
    QVERIFY(app.start(rig.seams()));
    QQuickWindow *window = app.mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // Title bar and all: the frame lies inside the area.
    QVERIFY2(area.contains(window->frameGeometry()),
             qPrintable(QStringLiteral("frame %1,%2 %3×%4")
                            .arg(window->frameGeometry().x())
                            .arg(window->frameGeometry().y())
                            .arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())));
    // As large as the room allows, and the user can make it no larger than that.
    QCOMPARE(window->frameGeometry().size(), area.size());
    QVERIFY(window->minimumWidth() <= window->width() && window->minimumHeight() <= window->height());
    // The sidebar's foot (the version lines) is in the window.
    QQuickItem *foot = window->findChild<QQuickItem *>(QStringLiteral("versionLines"));
    QVERIFY(foot);
    QVERIFY(foot->isVisible());
    QVERIFY(bottomInWindow(foot) <= window->height());
}

void TestMainWindowFit::minimumFollowsTheScreen()
{
    QScreen *small = screenNamed(QStringLiteral("first"));
    QScreen *large = screenNamed(QStringLiteral("second"));
    QVERIFY(small && large);

    ModelRig rig;
    TovikApp app;
    QVERIFY(app.start(rig.seams()));
    QQuickWindow *window = app.mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(window->minimumSize().width() < 980);

    // Where there is room, the minimum is the views' own again.
    window->setScreen(large);
    QTRY_COMPARE(window->screen(), large);
    QCOMPARE(window->minimumSize(), QSize(980, 660));
    window->setScreen(small);
    QTRY_COMPARE(window->screen(), small);
    QVERIFY(small->availableGeometry().contains(
        QRect(window->frameGeometry().topLeft(),
              window->minimumSize().grownBy(window->frameMargins()))));
}

// The offscreen platform with this test's own screens, and twice the scale: set before
// the application starts, as the platform reads them only then.
int main(int argc, char *argv[])
{
    const QString home = freshHome();
    const QString config = home + QStringLiteral("/screens.json");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    // The platform adds its screens in the order of their names; the first is the primary.
    file.write(R"({"screens": [
        {"name": "second", "x": 1920, "y": 0, "width": 5120, "height": 2880, "logicalDpi": 96, "logicalBaseDpi": 96},
        {"name": "first", "x": 0, "y": 0, "width": 1920, "height": 1200, "logicalDpi": 96, "logicalBaseDpi": 96}
    ]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestMainWindowFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindowfit.moc"
