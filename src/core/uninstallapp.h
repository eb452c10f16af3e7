#pragma once

#include "core/loadable.h"
#include "core/scannedpath.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

// One installed application as `mo uninstall --list` reports it. The version, the
// date, the bundle's size and the identity in `found` never come from the tool: the
// application list fills them in afterwards.
struct UninstallApp
{
    Q_GADGET
    Q_PROPERTY(QString id READ id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString bundleID MEMBER bundleID)
    Q_PROPERTY(QString source MEMBER source)
    Q_PROPERTY(QString uninstallName MEMBER uninstallName)
    Q_PROPERTY(QString path READ path)
    Q_PROPERTY(QString size MEMBER size)
    Q_PROPERTY(QVariant version READ versionVariant)
    Q_PROPERTY(QVariant installedDate READ installedDateVariant)
    Q_PROPERTY(QVariant bundleBytes READ bundleBytesVariant)

public:
    QString name;
    QString bundleID;
    QString source;
    QString uninstallName;
    // The bundle or file as the bytes the tool reported, and as the application list
    // found it there.
    ScannedPath found;
    QString size;
    std::optional<QString> version;
    std::optional<QDateTime> installedDate;
    std::optional<qint64> bundleBytes;
    bool bundleBytesComplete = true; // false when `bundleBytes` is at least the bundle's (see Measured)

    // The path as shown, made of the bytes.
    const QString &path() const { return found.shown(); }

    // The bundle identifier directly followed by the path: two copies of one
    // application in different places are different rows.
    QString id() const { return bundleID + path(); }

    QVariant versionVariant() const { return optionalVariant(version); }
    QVariant installedDateVariant() const { return optionalVariant(installedDate); }
    QVariant bundleBytesVariant() const { return optionalVariant(bundleBytes); }

    bool operator==(const UninstallApp &) const = default;
};

// The tool's size text ("1.5 GB", "200 KB", "--") as a byte count, in decimal units.
// Anything that does not start with a plain decimal number reads as 0; an unknown
// unit counts as bytes; a value beyond the range of qint64 gives the largest count.
qint64 bytesFromSizeText(const QString &text);

// The tool's list: one JSON array of objects with six string keys each. Any
// missing key or wrong type fails the whole list; `error`, unless null, then says what.
// A row with a text that is not what pathShown() makes of its bytes is left out and
// logged: it would show one name and act on another.
std::optional<QList<UninstallApp>> decodeUninstallList(const QByteArray &json, QString *error);
