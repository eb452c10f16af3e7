/*
 * Switches the view's model in a fixed order: the leaving hook runs, every connection from the old
 * model, its live data and its update controller is dropped, the new model is connected, the
 * switch hook runs, and finally both signals are emitted.
 */
#include "modelview.h"

#include "core/livedata.h"
#include "core/updatecontroller.h"
#include "model/appmodel.h"

ModelView::ModelView(QObject *parent)
    : QObject(parent)
{
}

void ModelView::setModel(AppModel *model)
{
    if (model == m_model)
        return;
    modelLeaving();
    if (m_model) {
        m_model->disconnect(this);
        m_model->live()->disconnect(this);
        m_model->updates()->disconnect(this);
    }
    m_model = model;
    if (m_model)
        connectModel(*m_model);
    modelSwitched();
    emit modelChanged();
    emit changed();
}
