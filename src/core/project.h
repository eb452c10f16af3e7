#pragma once

#include "platform/fileops.h"

#include <QObject>
#include <QString>
#include <QUuid>

// One build-artifact folder found in a project.
struct Project
{
    Q_GADGET
    Q_PROPERTY(QUuid id MEMBER id)
    Q_PROPERTY(QString p MEMBER p)
    Q_PROPERTY(QString artifact MEMBER artifact)
    Q_PROPERTY(qint64 b MEMBER b)
    Q_PROPERTY(int age MEMBER age)
public:
    QUuid id;
    QString p;        // the project folder (the artifact folder's parent), home as "~"
    QString artifact; // the artifact folder's own name, such as "node_modules"
    qint64 b = 0;
    int age = 0;      // whole days since the artifact folder was modified
    ScanId scanned;   // the artifact folder as the scan found it
    QByteArray keyBytes; // key() as the bytes the scan read (see pathBytesFor())

    // What selections and exclusions key on: p, "/", artifact.
    QString key() const { return p + QLatin1Char('/') + artifact; }

    bool operator==(const Project &) const = default;
};
