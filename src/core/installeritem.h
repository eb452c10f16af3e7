#pragma once

#include "core/scannedpath.h"

#include <QObject>
#include <QString>
#include <QUuid>

// One disk image or package left in a download folder.
struct InstallerItem
{
    Q_GADGET
    Q_PROPERTY(QUuid id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString src MEMBER src)
    Q_PROPERTY(qint64 b MEMBER b)
    Q_PROPERTY(int age MEMBER age)
    Q_PROPERTY(QString p READ p)
public:
    QUuid id;
    QString name; // file name
    QString src;  // label of the folder it was found in
    qint64 b = 0; // always above 0
    int age = 0;  // whole days since it was modified
    ScannedPath found; // the file, home as "~", as the scan found it

    // The full path, home as "~".
    const QString &p() const { return found.shown(); }

    bool operator==(const InstallerItem &) const = default;
};
