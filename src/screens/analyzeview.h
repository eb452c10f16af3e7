#pragma once

#include "screens/analyzeentrylist.h"
#include "shell/modelview.h"

#include <QVariant>


// The Analyze screen's view of the model: breadcrumb, status texts, the ordered
// entries with their bars and shares, and the largest files with their Trash state.
class AnalyzeView : public ModelView
{
    Q_OBJECT
    QML_ELEMENT

    // The user's home folder, written "~" in every path shown; the current one when empty.
    Q_PROPERTY(QString home READ home WRITE setHome NOTIFY modelChanged)

    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString failMessage READ failMessage NOTIFY changed)
    Q_PROPERTY(QVariantList crumbs READ crumbs NOTIFY changed)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY changed)
    Q_PROPERTY(bool overview READ overview NOTIFY changed)
    Q_PROPERTY(QString statsText READ statsText NOTIFY changed)
    Q_PROPERTY(QString sortLabel READ sortLabel NOTIFY changed)
    Q_PROPERTY(AnalyzeEntryList *entries READ entries CONSTANT)
    Q_PROPERTY(QVariantList largeFiles READ largeFiles NOTIFY changed)

public:
    explicit AnalyzeView(QObject *parent = nullptr);

    QString home() const;
    void setHome(const QString &home);

    QString state() const;
    QString failMessage() const;
    QVariantList crumbs() const;
    QString loadingText() const;
    bool overview() const;
    QString statsText() const;
    QString sortLabel() const;
    AnalyzeEntryList *entries() { return &m_entries; }
    QVariantList largeFiles() const;

    // The welcome's "Scan": the current place (the overview at first).
    Q_INVOKABLE void scan();
    // The header's rescan: the current place again.
    Q_INVOKABLE void rescan();
    // A crumb or a folder row ("" is the overview).
    Q_INVOKABLE void open(const QString &path);
    Q_INVOKABLE void setSort(const QString &raw);

protected:
    void connectModel(AppModel &model) override;

private:
    void showEntries();

    QString m_home;
    AnalyzeEntryList m_entries;
};
