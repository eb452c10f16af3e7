#pragma once

#include "core/installeritem.h"
#include "screens/reclaimtexts.h"

#include <QMetaType>
#include <QString>

// Everything one row of the Installers list shows.
struct InstallerRowFigures
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QString size MEMBER size)
    Q_PROPERTY(bool checkOn MEMBER checkOn)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(bool isLast MEMBER isLast)
    Q_PROPERTY(QString description READ description)

public:
    QString id;
    QString name; // the file name as shownName() shows it
    QString path; // home as "~": the key of the picks and what "Show in Finder" reveals
    QString detail;
    QString size;
    bool checkOn = false;
    QString value;
    bool isLast = false;

    QString description() const
    {
        return accessibleDescription(value, QStringLiteral("Include this installer in the next removal"));
    }

    bool operator==(const InstallerRowFigures &) const = default;
};

InstallerRowFigures installerRowFigures(const InstallerItem &item, bool picked, bool isLast);
