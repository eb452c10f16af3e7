#pragma once

#include "core/scannedpath.h"

#include <QObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUuid>

// One folder of a clean category.
struct CatPath
{
    Q_GADGET
    Q_PROPERTY(QUuid id MEMBER id)
    Q_PROPERTY(QString p READ p)
    Q_PROPERTY(qint64 b MEMBER b)
    Q_PROPERTY(bool prot MEMBER prot)
    Q_PROPERTY(bool sudo MEMBER sudo)
    Q_PROPERTY(bool complete MEMBER complete)
public:
    QUuid id;
    ScannedPath found;  // the folder, home as "~", as the scan found it
    qint64 b = 0;       // bytes, as measure() counts them
    bool prot = false;  // its last component is one of protectedNames()
    bool sudo = false;
    bool complete = true; // false when `b` is at least what the folder holds (see Measured)

    // The folder with the home folder written as "~".
    const QString &p() const { return found.shown(); }

    bool operator==(const CatPath &) const = default;
};

// One clean category; its name is its id.
struct Category
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString desc MEMBER desc)
    Q_PROPERTY(int items MEMBER items)
    Q_PROPERTY(bool sudo MEMBER sudo)
    Q_PROPERTY(QList<CatPath> paths MEMBER paths)
public:
    QString id;
    QString name;
    QString desc;
    int items = 0;
    bool sudo = false;
    QList<CatPath> paths; // largest first

    qint64 total() const;

    bool operator==(const Category &) const = default;
};
