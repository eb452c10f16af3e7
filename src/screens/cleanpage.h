#pragma once

#include "core/category.h"
#include "screens/reclaimpage.h"

#include <optional>

// The Clean page: rebuildable caches and logs, selected by whole categories.
class CleanPage : public ReclaimPage
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString selectedSize READ selectedSize NOTIFY changed)
    Q_PROPERTY(QString selectionCount READ selectionCount NOTIFY changed)
    Q_PROPERTY(QString footnote READ footnote NOTIFY changed)

public:
    explicit CleanPage(QObject *parent = nullptr);

    QString loadState() const override;
    QStringList sortKeys() const override;
    QString confirmationKind() const override { return QStringLiteral("erase"); }
    qint64 selectedBytes() const override;
    bool selectedComplete() const override;
    bool allSelected() const override;
    QString subtitle() const;
    QString selectedSize() const;
    // Only listed categories count, so a selection kept from an earlier list never
    // reads "2 of 0".
    QString selectionCount() const;
    QString footnote() const;

    Q_INVOKABLE void click(int index, bool shift) override;
    // Opens the row's path list, closing any other; closes it when it is open.
    Q_INVOKABLE void toggleOpen(int index);

protected:
    QString screenKey() const override { return QStringLiteral("clean"); }
    QString verb() const override { return QStringLiteral("Clean"); }
    void setAllSelected(bool on) override;
    void connectInputs() override;
    void buildRows(QStringList &ids, QVariantList &rows, QStringList &order) override;
    void dropSorted() override { m_sorted.reset(); }

private:
    std::optional<QList<Category>> m_sorted;
};
