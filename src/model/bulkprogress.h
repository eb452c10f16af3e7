#pragma once

#include <QMetaType>
#include <QString>

// The running removal: what it does, how far it is, and the item in hand.
struct BulkProgress
{
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(int total MEMBER total)
    Q_PROPERTY(int done MEMBER done)
    Q_PROPERTY(QString current MEMBER current)
    Q_PROPERTY(QString countText READ countText)

public:
    QString title;
    int total = 0;
    int done = 0;
    QString current;

    // "3 of 7"; empty while the phase has no items.
    QString countText() const
    {
        return total == 0 ? QString() : QStringLiteral("%1 of %2").arg(done).arg(total);
    }
    bool operator==(const BulkProgress &) const = default;
};
