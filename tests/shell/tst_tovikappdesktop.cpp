#include "model/appmodel.h"
#include "support/modelfakes.h"
#include "support/testhome.h"
#include "tovikapp.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TovikPlugin)

using namespace tovik::test;

// The application and the desktop around it: what the desktop says reaches the model,
// and what the model opens goes through the desktop.
class TestTovikAppDesktop : public QObject
{
    Q_OBJECT

private slots:
    void desktopChangesReachTheModel();
    void addressesOpenThroughTheDesktop();
};

namespace {

// Takes the addresses the desktop would have opened.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }
};

} // namespace

// The shell tells the model's appearance of the desktop's palette and theme changes,
// which "System" then reads again.
void TestTovikAppDesktop::desktopChangesReachTheModel()
{
    freshHome();
    ModelRig rig;
    rig.appearance.dark = false;
    TovikApp app;
    QVERIFY(app.start(rig.seams()));
    AppModel *model = app.model();
    QCOMPARE(model->colorSchemeText(), QStringLiteral("light"));

    rig.appearance.dark = true;
    QEvent paletteChange(QEvent::ApplicationPaletteChange);
    QCoreApplication::sendEvent(qApp, &paletteChange);
    QTRY_COMPARE(model->colorSchemeText(), QStringLiteral("dark"));

    rig.appearance.dark = false;
    QEvent themeChange(QEvent::ThemeChange);
    QCoreApplication::sendEvent(app.mainWindow(), &themeChange);
    QTRY_COMPARE(model->colorSchemeText(), QStringLiteral("light"));
}

// The shell hands the model's desktop services Qt's opener, which goes through the
// desktop's own handler for the address.
void TestTovikAppDesktop::addressesOpenThroughTheDesktop()
{
    freshHome();
    ModelRig rig;
    AppModelSeams seams = rig.seams();
    seams.desktop = nullptr;
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("trash"), &recorder, "open");
    const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("trash")); });
    TovikApp app;
    QVERIFY(app.start(std::move(seams)));
    app.model()->openTrash();
    QCOMPARE(recorder.urls, QList<QUrl>{QUrl(QStringLiteral("trash:///"))});
}

TOVIK_TEST_MAIN(TestTovikAppDesktop)
#include "tst_tovikappdesktop.moc"
