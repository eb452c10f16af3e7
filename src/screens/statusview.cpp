/*
 * Presents the current model's live status to QML: each getter recomputes from LiveData and
 * AppModel when read, and connectModel funnels their change signals into the single changed
 * signal. A status hold is taken by hold() when holding turns true and given back by release()
 * from setHolding, modelLeaving and the destructor. m_heldLive remembers which LiveData received
 * the hold, so the release reaches that one even after the model switches. watchCPU compares the
 * sustained-high result with m_wasHigh and posts a warning toast only when it turns from false to
 * true.
 */
#include "screens/statusview.h"

#include "core/livedata.h"
#include "model/appmodel.h"
#include "screens/statusrules.h"

StatusView::StatusView(QObject *parent)
    : ModelView(parent)
{
}

StatusView::~StatusView()
{
    // Without this, a screen destroyed while holding would leave LiveData's hold count raised.
    release();
}

void StatusView::connectModel(AppModel &model)
{
    LiveData *live = model.live();
    for (auto signal : {&LiveData::statusChanged, &LiveData::statusErrorChanged, &LiveData::cpuSeriesChanged,
                        &LiveData::memSeriesChanged})
        connect(live, signal, this, &StatusView::changed);
    for (auto signal : {&AppModel::freeSpaceChanged, &AppModel::volumeTotalChanged, &AppModel::thresholdChanged})
        connect(&model, signal, this, &StatusView::changed);
    // Both new CPU values and a new threshold can move the mean across the line, so either re-runs
    // the check.
    connect(live, &LiveData::cpuSeriesChanged, this, &StatusView::watchCPU);
    connect(&model, &AppModel::thresholdChanged, this, &StatusView::watchCPU);
}

void StatusView::modelSwitched()
{
    // The value found on arrival is not news: only a later rise raises the notice.
    m_wasHigh = sustainedCPUHigh();
    // modelLeaving released the old model's hold; the new model gets one if the screen still wants
    // it.
    if (m_holding)
        hold();
}

void StatusView::setHolding(bool holding)
{
    if (holding == m_holding)
        return;
    m_holding = holding;
    if (holding)
        hold();
    else
        release();
    emit holdingChanged();
}

void StatusView::hold()
{
    // A remembered LiveData means a hold is already counted, so repeated calls add nothing. With
    // no model there is nothing to hold yet; modelSwitched takes the hold once one arrives.
    if (m_heldLive || !m_model)
        return;
    m_heldLive = m_model->live();
    m_heldLive->holdStatus();
}

void StatusView::release()
{
    if (!m_heldLive)
        return;
    // Clearing the pointer first makes any further release a no-op. Being a QPointer, it is also
    // null if the LiveData was destroyed, and then nothing is released.
    LiveData *live = m_heldLive;
    m_heldLive = nullptr;
    live->releaseStatus();
}

QString StatusView::state() const
{
    // An error outranks a present status value: with both set the state reads "failed".
    if (m_model && m_model->live()->statusError())
        return QStringLiteral("failed");
    return m_model && m_model->live()->status() ? QStringLiteral("loaded") : QStringLiteral("waiting");
}

QString StatusView::errorText() const
{
    return m_model ? m_model->live()->statusError().value_or(QString()) : QString();
}

QVariantList StatusView::tiles() const
{
    QVariantList out;
    if (!m_model || !m_model->live()->status())
        return out;
    for (const StatusTile &tile : StatusRules::tiles(*m_model->live()->status(), m_model->freeSpace(),
                                                     m_model->volumeTotal())) {
        out.append(QVariantMap{
            {QStringLiteral("label"), tile.label},
            {QStringLiteral("value"), tile.value},
            {QStringLiteral("unit"), tile.unit},
            {QStringLiteral("sub"), tile.sub},
        });
    }
    return out;
}

QString StatusView::footnote() const
{
    if (!m_model || !m_model->live()->status())
        return {};
    return StatusRules::footnote(*m_model->live()->status());
}

QList<double> StatusView::cpuSeries() const
{
    return m_model ? m_model->live()->cpuSeries() : QList<double>();
}

QList<double> StatusView::memSeries() const
{
    return m_model ? m_model->live()->memSeries() : QList<double>();
}

bool StatusView::sustainedCPUHigh() const
{
    return m_model && StatusRules::sustainedCPUHigh(m_model->live()->cpuSeries(), m_model->threshold());
}

void StatusView::restart()
{
    if (m_model)
        m_model->live()->restartStatus();
}

void StatusView::watchCPU()
{
    const bool high = sustainedCPUHigh();
    if (high == m_wasHigh)
        return;
    m_wasHigh = high;
    // A drop below the threshold only records the new state, so the next rise can post again.
    if (!high || !m_model)
        return;
    // The toast's action holds a QPointer, so a click after the model is gone does nothing.
    QPointer<AppModel> model = m_model;
    m_model->postToast(BannerKind::warning, StatusRules::alertText(m_model->threshold()),
                       QStringLiteral("Adjust threshold"), [model] {
                           if (model)
                               model->go(QStringLiteral("settings"));
                       });
}
