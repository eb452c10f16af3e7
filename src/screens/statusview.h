#pragma once

#include "shell/modelview.h"

#include <QVariant>

class LiveData;

// The Status screen's view of the model. While `holding` is true it holds the status
// stream (one hold in LiveData's count); it lets go when `holding` turns false, when
// the model changes and when it is destroyed, so the count stays balanced however the
// screen goes away. It also raises the notice when the CPU load stays high.
class StatusView : public ModelView
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool holding READ holding WRITE setHolding NOTIFY holdingChanged)

    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    Q_PROPERTY(QString footnote READ footnote NOTIFY changed)
    Q_PROPERTY(QList<double> cpuSeries READ cpuSeries NOTIFY changed)
    Q_PROPERTY(QList<double> memSeries READ memSeries NOTIFY changed)

public:
    explicit StatusView(QObject *parent = nullptr);
    ~StatusView() override;

    bool holding() const { return m_holding; }
    void setHolding(bool holding);

    // "failed", "waiting" or "loaded".
    QString state() const;
    QString errorText() const;
    QVariantList tiles() const;
    QString footnote() const;
    QList<double> cpuSeries() const;
    QList<double> memSeries() const;
    bool sustainedCPUHigh() const;

    // The header's rescan: ends the running stream and starts a new one.
    Q_INVOKABLE void restart();

signals:
    void holdingChanged();

protected:
    void connectModel(AppModel &model) override;
    void modelLeaving() override { release(); }
    void modelSwitched() override;

private:
    void hold();
    void release();
    void watchCPU();

    QPointer<LiveData> m_heldLive;
    bool m_holding = false;
    bool m_wasHigh = false;
};
