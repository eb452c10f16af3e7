#pragma once

#include "core/livedata.h"
#include "model/appmodel.h"

#include <QtQml/qqml.h>

// AppModel, the objects it owns and LiveData as QML types, so that views can declare
// `property AppModel model` and reach what it owns by type.
struct AppModelForeign
{
    Q_GADGET
    QML_FOREIGN(AppModel)
    QML_NAMED_ELEMENT(AppModel)
    QML_UNCREATABLE("The application makes the one AppModel")
};

struct SelectionForeign
{
    Q_GADGET
    QML_FOREIGN(Selection)
    QML_NAMED_ELEMENT(Selection)
    QML_UNCREATABLE("AppModel makes one for each list")
};

struct LiveDataForeign
{
    Q_GADGET
    QML_FOREIGN(LiveData)
    QML_NAMED_ELEMENT(LiveData)
    QML_UNCREATABLE("AppModel makes its LiveData")
};

struct AppSettingsForeign
{
    Q_GADGET
    QML_FOREIGN(AppSettings)
    QML_NAMED_ELEMENT(AppSettings)
    QML_UNCREATABLE("AppModel makes its settings")
};

struct SpaceStatusForeign
{
    Q_GADGET
    QML_FOREIGN(SpaceStatus)
    QML_NAMED_ELEMENT(SpaceStatus)
    QML_UNCREATABLE("AppModel makes its status")
};

struct NavigationForeign
{
    Q_GADGET
    QML_FOREIGN(Navigation)
    QML_NAMED_ELEMENT(Navigation)
    QML_UNCREATABLE("AppModel makes its navigation")
};

struct ToastModelForeign
{
    Q_GADGET
    QML_FOREIGN(ToastModel)
    QML_NAMED_ELEMENT(ToastModel)
    QML_UNCREATABLE("AppModel makes its notices")
};
