#pragma once

#include "screens/homesummary.h"
#include "shell/modelview.h"

#include <QVariantList>

#include "model/appmodel.h"

// The view model of the Home screen: the welcome or the page, the hero title and the
// four cards, recomputed whenever a scan result or total changes.
class HomePage : public ModelView
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool showWelcome READ showWelcome NOTIFY changed)
    Q_PROPERTY(QString heroTitle READ heroTitle NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(bool showAccessNotice READ showAccessNotice NOTIFY changed)
    Q_PROPERTY(int gridTopPadding READ gridTopPadding NOTIFY changed)

public:
    explicit HomePage(QObject *parent = nullptr);

    // The welcome stays until a clean scan has been asked for from anywhere.
    bool showWelcome() const;
    bool isCounting() const { return summary().isCounting(); }
    QString heroTitle() const { return summary().heroTitle(); }
    QVariantList cards() const;
    bool showAccessNotice() const;
    int gridTopPadding() const { return showAccessNotice() ? 26 : 48; }

    HomeSummary summary() const;

protected:
    void connectModel(AppModel &model) override;
};
