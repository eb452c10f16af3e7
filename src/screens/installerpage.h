/*
 * Declares the Installers page, which fills ReclaimPage's hooks with installer data: its screen
 * key, verb and confirmation kind. It keeps a sorted copy of the installer list in m_sorted until
 * dropSorted clears it.
 */
#pragma once

#include "core/installeritem.h"
#include "screens/reclaimpage.h"

#include <optional>

// The Installers page: disk images and packages left after installing.
class InstallerPage : public ReclaimPage
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString countLine READ countLine NOTIFY changed)

public:
    explicit InstallerPage(QObject *parent = nullptr);

    QString loadState() const override;
    QStringList sortKeys() const override;
    QString confirmationKind() const override { return QStringLiteral("installer"); }
    qint64 selectedBytes() const override;
    bool allSelected() const override;
    QString countLine() const;

    Q_INVOKABLE void click(int index, bool shift) override;

protected:
    QString screenKey() const override { return QStringLiteral("installer"); }
    QString verb() const override { return QStringLiteral("Remove"); }
    void setAllSelected(bool on) override;
    void connectInputs() override;
    void buildRows(QStringList &ids, QVariantList &rows, QStringList &order) override;
    void dropSorted() override { m_sorted.reset(); }

private:
    // Empty until buildRows sorts; reset when the list or the sort key changes.
    std::optional<QList<InstallerItem>> m_sorted;
};
