#include "desktoppalette.h"
#include "model/appmodel.h"
#include "platform/systemappearance.h"
#include "support/modelfakes.h"
#include "support/testhome.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using namespace tovik::test;

// "System" without a desktop portal: the palette the platform theme gives decides, and a
// change of palette or theme while running is followed.
class TestDesktopPalette : public QObject
{
    Q_OBJECT

private slots:
    // No portal answers: the tests' session bus leads nowhere.
    void initTestCase() { qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tovik-test-bus"); }
    void init() { freshHome(); }

    void paletteDecides_data();
    void paletteDecides();
    void followsAChangeWhileRunning();
};

namespace {

// A palette as the platform theme hands it: no role marked as set by the application.
QPalette desktopPalette(const QColor &window, const QColor &text)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setResolveMask(0);
    return palette;
}

const QPalette darkDesktop = desktopPalette(QColor(0x2a, 0x2a, 0x2e), QColor(0xee, 0xee, 0xee));
const QPalette lightDesktop = desktopPalette(QColor(0xf6, 0xf5, 0xf4), QColor(0x24, 0x1f, 0x31));

} // namespace

void TestDesktopPalette::paletteDecides_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("dark");

    QTest::addRow("dark desktop") << darkDesktop << true;
    QTest::addRow("light desktop") << lightDesktop << false;
    // A palette the application set itself would only echo its own choice back.
    QPalette own;
    own.setColor(QPalette::Window, Qt::black);
    own.setColor(QPalette::WindowText, Qt::white);
    QTest::addRow("the application's own dark palette") << own << false;
}

void TestDesktopPalette::paletteDecides()
{
    QFETCH(QPalette, palette);
    QFETCH(bool, dark);
    SystemAppearance appearance;
    DesktopPalette::follow(&appearance, [palette] { return palette; });
    QCOMPARE(appearance.isDark(), dark);
}

void TestDesktopPalette::followsAChangeWhileRunning()
{
    ModelRig rig;
    AppModelSeams seams = rig.seams();
    SystemAppearance appearance;
    seams.appearance = &appearance;
    QPalette desktop = darkDesktop;
    DesktopPalette::follow(&appearance, [&desktop] { return desktop; });
    AppModel model(Prefs(rig.store), seams);
    QCOMPARE(model.themeMode(), AppModel::ThemeMode::system);
    QCOMPARE(model.colorSchemeText(), QStringLiteral("dark"));

    // The desktop's palette turns light: the application hears of a new palette.
    desktop = lightDesktop;
    QEvent paletteChange(QEvent::ApplicationPaletteChange);
    QCoreApplication::sendEvent(qApp, &paletteChange);
    QTRY_COMPARE(model.colorSchemeText(), QStringLiteral("light"));

    // And dark again with a new theme, which each window is told of.
    desktop = darkDesktop;
    QWindow window;
    QEvent themeChange(QEvent::ThemeChange);
    QCoreApplication::sendEvent(&window, &themeChange);
    QTRY_COMPARE(model.colorSchemeText(), QStringLiteral("dark"));
    QVERIFY(model.systemIsDark());

    // Other events leave it alone.
    desktop = lightDesktop;
    QSignalSpy changed(&appearance, &SystemAppearance::themeChanged);
    QEvent other(QEvent::ApplicationFontChange);
    QCoreApplication::sendEvent(qApp, &other);
    QCOMPARE(changed.count(), 0);
}

TOVIK_TEST_MAIN(TestDesktopPalette)
#include "tst_desktoppalette.moc"
