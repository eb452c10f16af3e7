#include "imageproviders.h"
#include "support/testhome.h"

#include <QFile>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TovikPlugin)

// The cursor the window really shows, which a QML test cannot read.
class TestPointerCursor : public QObject
{
    Q_OBJECT

private slots:
    void cursorFollowsEnabledState()
    {
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        installImageProviders(*view.engine());
        // The scene is written next to the test at run time: the working folder of a
        // CTest run is not the source folder.
        QTemporaryDir dir;
        QFile scene(dir.filePath(QStringLiteral("scene.qml")));
        QVERIFY(scene.open(QIODevice::WriteOnly));
        scene.write(R"(import QtQuick
import Tovik
Rectangle {
    width: 400; height: 300; color: "black"
    Column {
        spacing: 20
        PillButton { objectName: "enabledPill"; title: "Scan" }
        PillButton { objectName: "disabledPill"; title: "Scan"; enabled: false }
    }
})");
        scene.close();
        view.setSource(QUrl::fromLocalFile(scene.fileName()));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        auto *enabled = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("enabledPill"));
        auto *disabled = view.rootObject()->findChild<QQuickItem *>(QStringLiteral("disabledPill"));
        QVERIFY(enabled && disabled);

        QTest::mouseMove(&view, enabled->mapToScene(QPointF(10, 10)).toPoint());
        QTRY_COMPARE(view.cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(&view, disabled->mapToScene(QPointF(10, 10)).toPoint());
        QTRY_COMPARE(view.cursor().shape(), Qt::ArrowCursor);
        QTest::mouseMove(&view, enabled->mapToScene(QPointF(10, 10)).toPoint());
        QTRY_COMPARE(view.cursor().shape(), Qt::PointingHandCursor);

        // The button going away under the pointer gives the window its arrow back.
        enabled->setVisible(false);
        QTest::mouseMove(&view, enabled->mapToScene(QPointF(12, 12)).toPoint());
        QTRY_COMPARE(view.cursor().shape(), Qt::ArrowCursor);
    }
};

TOVIK_TEST_MAIN(TestPointerCursor)
#include "tst_pointercursor.moc"
