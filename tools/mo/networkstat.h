#pragma once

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
    void update(double elapsedSeconds);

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
    bool m_primed = false;
    std::map<std::string, QString> m_addresses; // interface name to address
    int m_addressAge = 0;
};
