#include "imageproviders.h"
#include "support/testhome.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

// The Qt Quick Test runner of every tests/qml/tst_*.qml. Its home is a fresh temporary
// folder before Qt or any of our code can read the real one.
class QmlTestSetup : public QObject
{
    Q_OBJECT

public:
    QmlTestSetup() { tovik::test::freshHome(); }

public slots:
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        installImageProviders(*engine);
        // Over the dozens of windows a test file makes, blurring each screen's backdrop
        // anew would be most of the run.
        keepBlurredSymbols(*engine);
    }
};

Q_IMPORT_QML_PLUGIN(TovikPlugin)

QUICK_TEST_MAIN_WITH_SETUP(tovik, QmlTestSetup)

#include "main.moc"
