/*
 * Declares the Purge page, which fills ReclaimPage's hooks with build-folder projects and adds a
 * footnote, count line and empty-state text. m_sorted holds the projects in the stored sort order
 * between rebuilds.
 */
#pragma once

#include "core/project.h"
#include "screens/reclaimpage.h"

#include <optional>

// The Purge page: build-artifact folders in the user's projects.
class PurgePage : public ReclaimPage
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString footnote READ footnote NOTIFY changed)
    Q_PROPERTY(QString countLine READ countLine NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)

public:
    explicit PurgePage(QObject *parent = nullptr);

    QString loadState() const override;
    QStringList sortKeys() const override;
    QString confirmationKind() const override { return QStringLiteral("purge"); }
    qint64 selectedBytes() const override;
    bool selectedComplete() const override;
    bool allSelected() const override;
    QString footnote() const;
    QString countLine() const;
    QString emptyText() const;

    Q_INVOKABLE void click(int index, bool shift) override;

protected:
    QString screenKey() const override { return QStringLiteral("purge"); }
    QString verb() const override { return QStringLiteral("Purge"); }
    void setAllSelected(bool on) override;
    void connectInputs() override;
    void buildRows(QStringList &ids, QVariantList &rows, QStringList &order) override;
    void dropSorted() override { m_sorted.reset(); }

private:
    // Empty until buildRows sorts; dropSorted resets it when the projects or the sort key change.
    std::optional<QList<Project>> m_sorted;
};
