/*
 * Base view model that follows one AppModel set from QML. It drops every connection to the old
 * model before the subclass connects the new one. Then it announces the switch through
 * modelChanged and changed.
 */
#include "screens/screenview.h"

#include "core/livedata.h"
#include "core/updatecontroller.h"
#include "model/appmodel.h"

ScreenView::ScreenView(QObject *parent)
    : QObject(parent)
{
}

QObject *ScreenView::modelObject() const
{
    return m_model;
}

void ScreenView::setModelObject(QObject *model)
{
    AppModel *typed = qobject_cast<AppModel *>(model);
    // Everything the screens show comes through the model's live data.
    if (typed && !typed->live())
        typed = nullptr;
    // Setting the same model again, including null over null, returns without any hook or signal.
    if (typed == m_model)
        return;
    // modelLeaving runs while m_model still points at the old model, or at null if that model is
    // gone.
    modelLeaving();
    if (m_model) {
        // The three senders are disconnected separately, since the live data and update controller
        // are objects of their own.
        m_model->disconnect(this);
        m_model->live()->disconnect(this);
        m_model->updates()->disconnect(this);
    }
    m_model = typed;
    if (m_model)
        connectModel(*m_model);
    modelSwitched();
    emit modelChanged();
    emit changed();
}
