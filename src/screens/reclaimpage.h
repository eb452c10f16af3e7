#pragma once

#include "screens/reclaimrowlist.h"
#include "shell/modelview.h"

#include <QStringList>

#include "model/appmodel.h"

// The view model of one reclaim list page (Clean, Purge, Installers): the branch to
// show, the sort menu, the displayed rows in order, and the footer's texts and states.
// Every value is recomputed from the model whenever one of its inputs changes; the page
// itself keeps nothing the model does not hold.
class ReclaimPage : public ModelView
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Use CleanPage, PurgePage or InstallerPage")

    Q_PROPERTY(ReclaimRowList *rows READ rows CONSTANT)
    Q_PROPERTY(bool showPage READ showPage NOTIFY changed)
    Q_PROPERTY(bool scanning READ scanning NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(qreal pageOpacity READ pageOpacity NOTIFY changed)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY changed)
    Q_PROPERTY(QStringList sortKeys READ sortKeys CONSTANT)
    Q_PROPERTY(QString selectAllTitle READ selectAllTitle NOTIFY changed)
    Q_PROPERTY(QString actionTitle READ actionTitle NOTIFY changed)
    Q_PROPERTY(bool actionEnabled READ actionEnabled NOTIFY changed)
    Q_PROPERTY(qreal actionOpacity READ actionOpacity NOTIFY changed)
    // What the action pill asks the model to confirm.
    Q_PROPERTY(QString confirmationKind READ confirmationKind CONSTANT)

public:
    explicit ReclaimPage(QObject *parent = nullptr);

    ReclaimRowList *rows() { return &m_rows; }

    // "idle", "loading", "loaded" or "failed"; "idle" without a model.
    virtual QString loadState() const = 0;
    bool showPage() const { return loadState() == u"loaded"; }
    bool scanning() const { return loadState() == u"loading"; }
    bool running() const;
    qreal pageOpacity() const { return running() ? 0.5 : 1.0; }
    QString sortLabel() const;
    virtual QStringList sortKeys() const = 0;
    virtual QString confirmationKind() const = 0;
    virtual qint64 selectedBytes() const = 0;
    // Whether selectedBytes() is whole (see Measured::complete).
    virtual bool selectedComplete() const { return true; }
    virtual bool allSelected() const = 0;
    QString selectAllTitle() const;
    QString actionTitle() const;
    bool actionEnabled() const { return selectedBytes() > 0; }
    qreal actionOpacity() const { return actionEnabled() ? 1.0 : 0.45; }

    // The ids (Clean), keys (Purge) or paths (Installers) of the rows as displayed.
    const QStringList &order() const { return m_order; }

    Q_INVOKABLE void chooseSort(const QString &key);
    // "Select all" or "Deselect all", whichever the link reads.
    Q_INVOKABLE void toggleAll();
    // A click on the check box of the row at that index of the displayed order.
    Q_INVOKABLE virtual void click(int index, bool shift) = 0;

protected:
    void connectModel(AppModel &model) override;
    void modelSwitched() override { invalidateOrder(); }
    virtual QString screenKey() const = 0;
    virtual QString verb() const = 0;
    virtual void setAllSelected(bool on) = 0;
    // Connects the model's signals this page reads beyond the shared ones; each calls
    // refresh(), or invalidateOrder() when the displayed order may change.
    virtual void connectInputs() = 0;
    // The displayed list: each row's id and figures, and the order handed to the model's
    // click operation. Called with a model only.
    virtual void buildRows(QStringList &ids, QVariantList &rows, QStringList &order) = 0;
    // Forget the sorted list kept between refreshes.
    virtual void dropSorted() = 0;

    void refresh();
    void invalidateOrder();

private:
    ReclaimRowList m_rows;
    QStringList m_order;
};
