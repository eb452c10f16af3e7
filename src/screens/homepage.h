#pragma once

#include "screens/homesummary.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "model/appmodel.h"

// The view model of the Home screen: the welcome or the page, the hero title and the
// four cards, recomputed whenever a scan result or total changes.
class HomePage : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(bool showWelcome READ showWelcome NOTIFY changed)
    Q_PROPERTY(bool isCounting READ isCounting NOTIFY changed)
    Q_PROPERTY(QString heroTitle READ heroTitle NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(bool showAccessNotice READ showAccessNotice NOTIFY changed)
    Q_PROPERTY(int gridTopPadding READ gridTopPadding NOTIFY changed)

public:
    explicit HomePage(QObject *parent = nullptr);

    AppModel *model() const { return m_model; }
    void setModel(AppModel *model);

    // The welcome stays until a clean scan has been asked for from anywhere.
    bool showWelcome() const;
    bool isCounting() const { return summary().isCounting(); }
    QString heroTitle() const { return summary().heroTitle(); }
    QVariantList cards() const;
    bool showAccessNotice() const;
    int gridTopPadding() const { return showAccessNotice() ? 26 : 48; }

    HomeSummary summary() const;

signals:
    void modelChanged();
    void changed();

private:
    QPointer<AppModel> m_model;
};
