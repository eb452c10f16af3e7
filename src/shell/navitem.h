#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The sidebar's fixed table of eight screens. QML: NavItem.all (rows of
// {id, label, symbol, head}, head empty where the row has none) and
// NavItem.navSymbol(screenId).
class NavItem : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QVariantList all READ all CONSTANT)

public:
    struct Row
    {
        QString id;
        QString label;
        QString symbol;
        QString head;
    };

    using QObject::QObject;

    static const QList<Row> &rows();
    QVariantList all() const;
    // The symbol of the row with exactly this id; "circle" for any other id.
    Q_INVOKABLE static QString navSymbol(const QString &screenId);
};
