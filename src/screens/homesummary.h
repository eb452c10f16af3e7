#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// One card of the Home screen's grid.
struct HomeCard
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString sub MEMBER sub)
    Q_PROPERTY(QString size MEMBER size)
    Q_PROPERTY(bool muted MEMBER muted)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(QString go MEMBER go)

public:
    QString id; // the screen it opens, which is unique among the four
    QString name;
    QString sub;
    QString size;
    bool muted = false;
    QString symbol;
    QString go;

    bool operator==(const HomeCard &) const = default;
};

// What the Home screen shows, from the state of the scans. Byte sums are 64-bit; the
// scans' figures stay far below its range.
struct HomeSummary
{
    bool cleanLoaded = false;
    int cleanCount = 0;      // categories of the loaded clean scan
    qint64 cleanTotals = 0;  // removable clean bytes
    bool cleanComplete = true; // whether cleanTotals is whole (see Measured::complete)
    bool purgeLoaded = false;
    int purgeCount = 0;      // every project, excluded ones included
    qint64 purgeBytes = 0;   // projects no exclusion entry covers
    bool purgeComplete = true;
    int installerCount = 0;
    qint64 installerBytes = 0;
    bool installersLoading = false;
    bool appsLoaded = false;
    int appCount = 0;

    std::optional<qint64> purgeTotal() const;
    qint64 reclaimTotal() const;
    bool isCounting() const;
    QString heroTitle() const;
    QList<HomeCard> cards() const;
};
