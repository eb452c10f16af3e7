#include "imageproviders.h"
#include "support/testhome.h"

#include <QQmlEngine>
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
        view.setSource(QUrl::fromLocalFile(QFINDTESTDATA("pointercursor.qml")));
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
