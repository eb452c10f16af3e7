#pragma once

#include "core/scannedpath.h"

#include <QObject>
#include <QString>
#include <QUuid>

// One build-artifact folder found in a project.
struct Project
{
    Q_GADGET
    Q_PROPERTY(QUuid id MEMBER id)
    Q_PROPERTY(QString p READ p)
    Q_PROPERTY(QString artifact READ artifact)
    Q_PROPERTY(qint64 b MEMBER b)
    Q_PROPERTY(int age MEMBER age)
    Q_PROPERTY(bool complete MEMBER complete)
public:
    QUuid id;
    ScannedPath found; // the artifact folder, home as "~", as the scan found it
    qint64 b = 0;
    int age = 0;      // whole days since the artifact folder was modified
    bool complete = true; // false when `b` is at least what the folder holds (see Measured)

    // What selections and exclusions key on: the artifact folder, home as "~".
    const QString &key() const { return found.shown(); }
    // The project folder (the artifact folder's parent), home as "~".
    QString p() const { return key().left(key().lastIndexOf(QLatin1Char('/'))); }
    // The artifact folder's own name, such as "node_modules".
    QString artifact() const { return key().mid(key().lastIndexOf(QLatin1Char('/')) + 1); }

    bool operator==(const Project &) const = default;
};
