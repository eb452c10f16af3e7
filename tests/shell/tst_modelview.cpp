/*
 * Checks that a SidebarView, switched from one AppModel to another, reacts only to the second, and
 * that when that model is destroyed the view goes back to an empty state it can leave by taking a
 * model again.
 */
#include "model/appmodel.h"
#include "sidebarview.h"

#include "support/modelfakes.h"
#include "support/testhome.h"

#include <QSignalSpy>
#include <QTest>

using namespace tovik::test;

// A view model hears the model it shows, and only that one: one left behind would
// otherwise still move its values, or be read after it has gone.
class TestModelView : public QObject
{
    Q_OBJECT

private slots:
    void followsOnlyTheModelItShows()
    {
        ModelRig rigA;
        ModelRig rigB;
        auto a = std::make_unique<AppModel>(Prefs(rigA.store), rigA.seams());
        auto b = std::make_unique<AppModel>(Prefs(rigB.store), rigB.seams());
        SidebarView view;
        QSignalSpy modelSpy(&view, &ModelView::modelChanged);
        view.setModel(a.get());
        view.setModel(b.get());
        // The two setModel calls with two different models give two modelChanged signals.
        QCOMPARE(modelSpy.count(), 2);
        QCOMPARE(view.model(), b.get());

        QSignalSpy changed(&view, &ModelView::changed);
        a->setInstallerList({installer(QStringLiteral("/tmp"), QStringLiteral("a.deb"), 10)});
        emit a->live()->cleanChanged();
        // Model a was replaced, so neither its installer list nor its live object's signal may
        // reach the view, while the same changes on b must.
        QCOMPARE(changed.count(), 0);
        b->setInstallerList({installer(QStringLiteral("/tmp"), QStringLiteral("b.deb"), 10)});
        QVERIFY(!changed.isEmpty());
        changed.clear();
        emit b->live()->purgeChanged();
        QVERIFY(!changed.isEmpty());

        // Destroying the shown model must leave the view with no model, no chips and the
        // empty-trash flag off.
        b.reset();
        QCOMPARE(view.model(), nullptr);
        QVERIFY(view.chips().isEmpty());
        QVERIFY(!view.showEmptyTrash());
        view.setModel(a.get());
        QCOMPARE(view.model(), a.get());
    }
};

TOVIK_TEST_MAIN(TestModelView)
#include "tst_modelview.moc"
