#include "imageproviders.h"
#include "support/testhome.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

namespace {

// Every screen blurs its backdrop's symbol when it is shown, and the image cache keeps
// hardly one of them: over the dozens of windows a test file makes, the blur would be
// most of the run. The runner blurs each symbol and colour once.
class KeptSymbolBlurProvider : public QQuickImageProvider
{
public:
    KeptSymbolBlurProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString &id, QSize *size, const QSize &) override
    {
        QMutexLocker lock(&m_mutex);
        auto kept = m_images.constFind(id);
        if (kept == m_images.cend())
            kept = m_images.insert(id, blurredSymbolImage(id));
        *size = kept->size();
        return *kept;
    }

private:
    QMutex m_mutex;
    QHash<QString, QImage> m_images;
};

} // namespace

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
        engine->addImageProvider(QStringLiteral("symblur"), new KeptSymbolBlurProvider);
        installImageProviders(*engine);
    }
};

Q_IMPORT_QML_PLUGIN(TovikPlugin)

QUICK_TEST_MAIN_WITH_SETUP(tovik, QmlTestSetup)

#include "main.moc"
