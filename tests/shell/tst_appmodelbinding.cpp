/*
 * Builds a real AppModel from the fake store and seams of ModelRig, and replaces the clean scanner
 * with one that returns a single category with two paths. After the scan result arrives, a small
 * QML object is bound to the model, and each model call that follows is checked through the bound
 * properties. Every property falls back to -1 or "" while the model is null, so a binding that
 * never received the model does not pass by accident. The steps run in order, and each expected
 * total builds on the previous call.
 */
#include "model/appmodel.h"

#include "support/modelfakes.h"
#include "support/testhome.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

using namespace tovik::test;

// What the views rely on: a binding to a derived total follows the model's inputs.
class TestAppModelBinding : public QObject
{
    Q_OBJECT

private slots:
    void totalsFollowClicksAndExclusions()
    {
        ModelRig rig;
        rig.store.values.insert(Prefs::seenAccessIntroKey, true);
        Category cat;
        cat.id = cat.name = QStringLiteral("Caches");
        CatPath a;
        a.found = ScannedPath("~/Library/Caches/a");
        a.b = 300;
        CatPath b;
        b.found = ScannedPath("~/Library/Caches/b");
        b.b = 40;
        cat.paths = {a, b};
        AppModelSeams seams = rig.seams();
        // The lambda keeps its own copy of cat and returns it for every clean scan.
        seams.live.scanners.clean = [cat] { return QList<Category>{cat}; };
        AppModel model(Prefs(rig.store), std::move(seams));
        model.rescanClean(true);
        // The scan result arrives later, so QTRY polls until liveCats is set before the view is
        // built.
        QTRY_VERIFY(model.liveCats());

        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQml\n"
                          "QtObject {\n"
                          "    property QtObject model\n"
                          "    readonly property real selected: model ? model.selectedCleanBytes : -1\n"
                          "    readonly property int count: model ? model.selectedCategoryCount : -1\n"
                          "    readonly property int paths: model ? model.selectedCategoryPaths.length : -1\n"
                          "    readonly property var scheme: model ? model.colorScheme : \"\"\n"
                          "    readonly property var notices: model ? model.toasts.count : -1\n"
                          "}\n",
                          QUrl());
        // The model is passed as an initial property, so the bindings see it from their first
        // evaluation.
        std::unique_ptr<QObject> view(component.createWithInitialProperties({{"model", QVariant::fromValue(&model)}}));
        QVERIFY2(view, qPrintable(component.errorString()));
        // Nothing is selected before any click, so the total is 0.
        QCOMPARE(view->property("selected").toLongLong(), 0);

        model.clickCategory(QStringLiteral("Caches"), {QStringLiteral("Caches")}, false);
        // Selecting the category adds both paths: 300 + 40 = 340 bytes, in one category with two
        // paths.
        QCOMPARE(view->property("selected").toLongLong(), 340);
        QCOMPARE(view->property("count").toInt(), 1);
        QCOMPARE(view->property("paths").toInt(), 2);

        model.setWhitelist({QStringLiteral("~/Library/Caches/a")});
        // Excluding path a leaves only b's 40 bytes, without clicking again.
        QCOMPARE(view->property("selected").toLongLong(), 40);

        model.setTheme(QStringLiteral("dark"));
        QCOMPARE(view->property("scheme").toString(), QStringLiteral("dark"));
        model.postToast(BannerKind::info, QStringLiteral("hello"));
        // A posted notice shows up in the bound toast count.
        QCOMPARE(view->property("notices").toInt(), 1);
    }
};

TOVIK_TEST_MAIN(TestAppModelBinding)
#include "tst_appmodelbinding.moc"
