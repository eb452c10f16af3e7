#pragma once

#include "readingclock.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <deque>
#include <map>
#include <string>

// Receive and send rates of the network interfaces that are up, between two readings
// of /proc/net/dev, and the history of the summed rates.
class NetworkStat
{
public:
    // Reads the counters and the clock right after them.
    void update(const ReadingClock &clock);

    QJsonArray interfaces();
    QJsonObject history() const;

private:
    struct Counters
    {
        unsigned long long received = 0;
        unsigned long long sent = 0;
    };
    struct Rates
    {
        double received = 0; // MB/s
        double sent = 0;
    };

    std::map<std::string, Counters> m_counters;
    std::map<std::string, Rates> m_rates; // in name order
    std::deque<double> m_receivedHistory;
    std::deque<double> m_sentHistory;
    double m_readAt = 0;
    bool m_primed = false;
    std::map<std::string, QString> m_addresses; // interface name to address
    int m_addressAge = 0;
};
