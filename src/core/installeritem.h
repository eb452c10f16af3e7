#pragma once

#include "platform/fileops.h"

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
    Q_PROPERTY(QString p MEMBER p)
public:
    QUuid id;
    QString name; // file name
    QString src;  // label of the folder it was found in
    qint64 b = 0; // always above 0
    int age = 0;  // whole days since it was modified
    QString p;    // full path, home as "~"
    ScanId scanned; // the file as the scan found it
    QByteArray pathBytes; // p as the bytes the scan read (see pathBytesFor())

    bool operator==(const InstallerItem &) const = default;
};
