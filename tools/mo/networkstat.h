#pragma once

#include "countersource.h"
#include "readingclock.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <deque>
#include <map>
#include <string>
#include <utility>

// Receive and send rates of the network interfaces that are up, between two readings
// of /proc/net/dev, and the history of the summed rates.
class NetworkStat
{
public:
    // The interfaces of /proc/net/dev that are up, loopback left out.
    static CounterSource systemSource();

    explicit NetworkStat(CounterSource source = systemSource()) : m_source(std::move(source)) {}

    // Reads the counters with the clock on both sides. A reading stalled inside leaves
    // every rate as it was and is not compared with later.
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

    std::map<std::string, Counters> parse(const std::string &table) const;
    void record(const std::map<std::string, Counters> &counters, double seconds);
    void remember(const Rates &sum);

    CounterSource m_source;
    std::map<std::string, Counters> m_counters; // of the last settled reading
    std::map<std::string, Rates> m_rates; // in name order
    std::deque<double> m_receivedHistory;
    std::deque<double> m_sentHistory;
    ReadingTime m_readAt;
    bool m_primed = false; // a settled reading to compare with
    std::map<std::string, QString> m_addresses; // interface name to address
    int m_addressAge = 0;
};
