#pragma once

#include "core/uninstallapp.h"
#include "shell/modelview.h"

#include <QStringList>
#include <QVariant>

// The Uninstall screen's view of the model: the visible applications, the selected
// one with its leftovers, and every text the screen and its detail pane show.
// The screen keeps no state: everything here is derived from the model on each change.
class UninstallView : public ModelView
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString failMessage READ failMessage NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY changed)
    Q_PROPERTY(QStringList checkedIds READ checkedIds NOTIFY changed)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY changed)
    Q_PROPERTY(QString selectedText READ selectedText NOTIFY changed)
    Q_PROPERTY(bool showSelectAll READ showSelectAll NOTIFY changed)
    Q_PROPERTY(QString selectAllText READ selectAllText NOTIFY changed)
    Q_PROPERTY(QVariant selectedApp READ selectedApp NOTIFY changed)
    Q_PROPERTY(QString footerNote READ footerNote NOTIFY changed)
    Q_PROPERTY(QString buttonTitle READ buttonTitle NOTIFY changed)
    Q_PROPERTY(bool canUninstall READ canUninstall NOTIFY changed)
    Q_PROPERTY(QString openLoc READ openLoc NOTIFY changed)

    // Rebuilt only when the visible list itself changes, so that a check mark does
    // not rebuild every row.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY rowsChanged)

    Q_PROPERTY(QString summary READ summary NOTIFY leftoversChanged)
    Q_PROPERTY(bool showEmptyMessage READ showEmptyMessage NOTIFY leftoversChanged)
    Q_PROPERTY(QVariantList leftovers READ leftovers NOTIFY leftoversChanged)

public:
    explicit UninstallView(QObject *parent = nullptr);

    QString state() const;
    QString failMessage() const;
    QString query() const;
    void setQuery(const QString &text);
    QString sortLabel() const;
    QStringList checkedIds() const;
    QString selectedId() const;
    QString selectedText() const;
    bool showSelectAll() const { return !m_visible.isEmpty(); }
    QString selectAllText() const;
    QVariant selectedApp() const;
    QString footerNote() const;
    QString buttonTitle() const;
    bool canUninstall() const;
    QString openLoc() const;

    QVariantList rows() const;
    QStringList visibleIds() const;
    QString countText() const;

    bool residueLoading() const;
    QString summary() const;
    bool showEmptyMessage() const;
    QVariantList leftovers() const;

    // What a row's check box tells assistive technologies beside the application's name.
    Q_INVOKABLE QString checkDescription(bool checked) const;

    // The welcome's "Scan": loads the list unless it is loaded or loading.
    Q_INVOKABLE void startLoad();
    // The header's rescan: forgets the list and loads it again.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void setSort(const QString &raw);
    Q_INVOKABLE void selectApp(const QString &id);
    Q_INVOKABLE void clickCheck(const QString &id, bool shift);
    Q_INVOKABLE void toggleAll();
    Q_INVOKABLE void toggleLeftover(const QString &loc);

signals:
    void rowsChanged();
    void leftoversChanged();

protected:
    void connectModel(AppModel &model) override;
    void modelSwitched() override;

private:
    void refreshRows();
    const QList<UninstallApp> *loadedApps() const;
    const UninstallApp *selectedVisible() const;

    QList<UninstallApp> m_visible;
};
