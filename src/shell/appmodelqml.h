#pragma once

#include "core/livedata.h"
#include "model/appmodel.h"

#include <QObject>
#include <QtQml/qqml.h>

// What QML reads of AppModel beyond its own properties: its LiveData as `live` and its
// update controller's state, so that views can write model.live.clean.state.
class AppModelExtension : public QObject
{
    Q_OBJECT
    Q_PROPERTY(LiveData *live READ live CONSTANT)

public:
    explicit AppModelExtension(QObject *parent)
        : QObject(parent), m_model(qobject_cast<AppModel *>(parent)) {}

    LiveData *live() const { return m_model ? m_model->live() : nullptr; }

private:
    AppModel *m_model = nullptr;
};

// AppModel and LiveData as QML types, so that views can declare `property AppModel model`.
struct AppModelForeign
{
    Q_GADGET
    QML_FOREIGN(AppModel)
    QML_NAMED_ELEMENT(AppModel)
    QML_UNCREATABLE("The application makes the one AppModel")
    QML_EXTENDED(AppModelExtension)
};

struct LiveDataForeign
{
    Q_GADGET
    QML_FOREIGN(LiveData)
    QML_NAMED_ELEMENT(LiveData)
    QML_UNCREATABLE("AppModel makes its LiveData")
};
