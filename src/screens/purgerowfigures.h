#pragma once

#include "core/project.h"
#include "screens/reclaimtexts.h"

#include <QMetaType>
#include <QString>

// Everything one row of the Purge list shows. Colours are palette role names.
struct PurgeRowFigures
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QString detailRole MEMBER detailRole)
    Q_PROPERTY(QString size MEMBER size)
    Q_PROPERTY(QString sizeRole MEMBER sizeRole)
    Q_PROPERTY(bool isProtected MEMBER isProtected)
    Q_PROPERTY(bool checkOn MEMBER checkOn)
    Q_PROPERTY(bool checkEnabled READ checkEnabled)
    Q_PROPERTY(qreal checkOpacity READ checkOpacity)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString hint MEMBER hint)
    Q_PROPERTY(bool isLast MEMBER isLast)
    Q_PROPERTY(QString description READ description)

public:
    QString id;
    QString key;   // project path, "/", artifact folder: what picks and exclusions key on
    QString title; // the project path as shownName() shows it
    QString detail;
    QString detailRole;
    QString size;
    QString sizeRole;
    bool isProtected = false; // an exclusion entry covers the key
    bool checkOn = false;     // a protected row shows off whatever the picks hold
    QString label;
    QString value;
    QString hint;
    bool isLast = false;

    QString description() const { return accessibleDescription(value, hint); }
    bool checkEnabled() const { return !isProtected; }
    qreal checkOpacity() const { return isProtected ? 0.35 : 1.0; }

    bool operator==(const PurgeRowFigures &) const = default;
};

PurgeRowFigures purgeRowFigures(const Project &project, bool picked, bool isProtected, bool isLast);
