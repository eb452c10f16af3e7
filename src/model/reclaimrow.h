#pragma once

#include <QMetaType>
#include <QString>

#include <optional>

// One line of the tray panel's summary of what can be reclaimed.
struct ReclaimRow
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(qint64 bytes MEMBER bytes)
    Q_PROPERTY(int count MEMBER count)
    Q_PROPERTY(QString noun MEMBER noun)
    // The screen the line opens; empty for the Trash, which opens none.
    Q_PROPERTY(QString screen READ screenText)

public:
    QString id;
    QString label;
    QString symbol;
    qint64 bytes = 0;
    int count = 0;
    QString noun;
    std::optional<QString> screen;

    QString screenText() const { return screen.value_or(QString()); }
    bool operator==(const ReclaimRow &) const = default;
};
