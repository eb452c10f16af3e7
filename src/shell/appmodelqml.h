#pragma once

#include "core/livedata.h"
#include "model/appmodel.h"

#include <QtQml/qqml.h>

// AppModel and LiveData as QML types, so that views can declare `property AppModel model`.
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
