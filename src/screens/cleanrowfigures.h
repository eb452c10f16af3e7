#pragma once

#include "core/category.h"
#include "screens/reclaimtexts.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantList>

// One line of an open category's path list.
struct CleanPathLine
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString textRole MEMBER textRole)
    Q_PROPERTY(QString state MEMBER state)
    Q_PROPERTY(QString stateRole MEMBER stateRole)
    Q_PROPERTY(QString size MEMBER size)

public:
    QString id;
    QString text;      // the path, shortened in the middle when long (middleTruncated)
    QString textRole;  // palette role of the path text
    QString state;     // "Protected", "Needs password" or empty
    QString stateRole;
    QString size;

    bool operator==(const CleanPathLine &) const = default;
};

// Everything one category row of the Clean list shows, from the category and the model's
// selection, open row and exclusion list. Colours are palette role names.
struct CleanRowFigures
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString desc MEMBER desc)
    Q_PROPERTY(bool sudo MEMBER sudo)
    Q_PROPERTY(bool isSelected MEMBER isSelected)
    Q_PROPERTY(bool isOpen MEMBER isOpen)
    Q_PROPERTY(bool isLast MEMBER isLast)
    Q_PROPERTY(QString nameRole MEMBER nameRole)
    Q_PROPERTY(QString sizeText MEMBER sizeText)
    Q_PROPERTY(QString sizeRole MEMBER sizeRole)
    Q_PROPERTY(QString protectedText MEMBER protectedText)
    Q_PROPERTY(bool checkEnabled READ checkEnabled)
    Q_PROPERTY(qreal checkOpacity READ checkOpacity)
    Q_PROPERTY(QString checkDescription READ checkDescription)
    Q_PROPERTY(QString summaryLabel MEMBER summaryLabel)
    Q_PROPERTY(QString summaryHint MEMBER summaryHint)
    Q_PROPERTY(bool headerRule READ headerRule)
    Q_PROPERTY(bool listRule READ listRule)
    Q_PROPERTY(QVariantList pathLines READ pathLineVariants)
    Q_PROPERTY(QString moreLine MEMBER moreLine)

public:
    QString id;
    QString name;
    QString desc;
    bool sudo = false;
    qint64 totalBytes = 0;
    qint64 removableBytes = 0;
    qint64 protectedBytes = 0;
    // Whether each of the three figures above is whole (see Measured::complete).
    bool totalComplete = true;
    bool removableComplete = true;
    bool protectedComplete = true;
    bool allProtected = false;
    bool isSelected = false;
    bool isOpen = false;
    bool isLast = false;
    QString nameRole;
    QString sizeText;
    QString sizeRole;
    QString protectedText; // empty when nothing is protected
    QString checkValue;
    QString checkHint;
    QString summaryLabel;
    QString summaryHint;
    QList<CleanPathLine> pathLines; // only while open: at most the first 15 paths
    QString moreLine;               // "+ 3 smaller paths, also included", or empty

    QString checkDescription() const { return accessibleDescription(checkValue, checkHint); }
    bool checkEnabled() const { return !allProtected; }
    qreal checkOpacity() const { return allProtected ? 0.35 : 1.0; }
    // The line under the header stays on an open last row, between header and paths.
    bool headerRule() const { return !isLast || isOpen; }
    bool listRule() const { return !isLast; }

    QVariantList pathLineVariants() const
    {
        QVariantList out;
        for (const CleanPathLine &line : pathLines)
            out.append(QVariant::fromValue(line));
        return out;
    }

    bool operator==(const CleanRowFigures &) const = default;
};

// A path is protected when the scan flagged it or an exclusion entry covers it.
bool isRemovablePath(const CatPath &path, const QStringList &whitelist);

CleanRowFigures cleanRowFigures(const Category &category, const QStringList &whitelist,
                                bool selected, bool open, bool isLast);
