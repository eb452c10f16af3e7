#include "model/appmodel.h"
#include "quitguard.h"
#include "support/modelfakes.h"
#include "support/testhome.h"
#include "tovikapp.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TovikPlugin)

using namespace tovik::test;

// The application around its main window: what closing the window does with and
// without a tray, during a removal run and at rest.
class TestTovikApp : public QObject
{
    Q_OBJECT

private slots:
    void closingTheWindow_data();
    void closingTheWindow();
};

void TestTovikApp::closingTheWindow_data()
{
    QTest::addColumn<bool>("tray");
    QTest::addColumn<bool>("run");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("asks");
    QTest::addColumn<int>("quits");

    // Without a tray the closed window would end the process.
    QTest::addRow("no tray, during a run: the quit guard asks") << false << true << false << 1 << 0;
    QTest::addRow("no tray, at rest: quits at once") << false << false << false << 0 << 1;
    QTest::addRow("tray, during a run: the window hides, the run goes on") << true << true << true << 0 << 0;
    QTest::addRow("tray, at rest: the window hides") << true << false << true << 0 << 0;
}

void TestTovikApp::closingTheWindow()
{
    QFETCH(bool, tray);
    QFETCH(bool, run);
    QFETCH(bool, closes);
    QFETCH(int, asks);
    QFETCH(int, quits);

    freshHome();
    ModelRig rig;
    TovikApp app;
    QVERIFY(app.start(rig.seams()));
    QQuickWindow *window = app.mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The offscreen platform has no tray; the application then lets the last window
    // closed end it, and with a tray it does not.
    QCOMPARE(QGuiApplication::quitOnLastWindowClosed(), true);
    QGuiApplication::setQuitOnLastWindowClosed(!tray);
    AppModel *model = app.model();
    if (run)
        model->runs()->setBulk(BulkProgress{QStringLiteral("Cleaning"), 40, 10, QStringLiteral("~/x")});

    QSignalSpy asked(app.quitGuard(), &QuitGuard::askRequested);
    QSignalSpy quitNow(app.quitGuard(), &QuitGuard::quitNow);
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    QCOMPARE(window->close(), closes);

    QCOMPARE(window->isVisible(), !closes);
    QCOMPARE(asked.size(), asks);
    QCOMPARE(quitNow.size(), quits);
    if (!tray)
        QCOMPARE(lastClosed.size(), 0);
    // Nothing stopped the run.
    QCOMPARE(model->bulk().has_value(), run);
    QVERIFY(!model->cancelRequested());
    if (asks > 0)
        app.quitGuard()->keepGoing();
}

TOVIK_TEST_MAIN(TestTovikApp)
#include "tst_tovikapp.moc"
