#include "networkstat.h"

#include "sysfile.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace {

constexpr std::size_t historyLength = 60;
constexpr int addressRefreshEvery = 10; // readings

bool isUp(const std::string &name)
{
    // Tunnels and some virtual links report "unknown" while they carry traffic.
    const std::string state = readText("/sys/class/net/" + name + "/operstate");
    return state == "up" || state == "unknown";
}

// The first IPv4 address of each interface, else its first IPv6 address outside the
// link-local range.
std::map<std::string, QString> addresses()
{
    std::map<std::string, QString> v4;
    std::map<std::string, QString> v6;
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        return v4;
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || !entry->ifa_name)
            continue;
        char text[INET6_ADDRSTRLEN] = {};
        if (entry->ifa_addr->sa_family == AF_INET) {
            const auto *in = reinterpret_cast<const sockaddr_in *>(entry->ifa_addr);
            if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
                v4.emplace(entry->ifa_name, QString::fromLatin1(text));
        } else if (entry->ifa_addr->sa_family == AF_INET6) {
            const auto *in6 = reinterpret_cast<const sockaddr_in6 *>(entry->ifa_addr);
            if (!IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr) && ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text))
                v6.emplace(entry->ifa_name, QString::fromLatin1(text));
        }
    }
    ::freeifaddrs(list);
    v4.merge(v6); // keeps the IPv4 address where an interface has both
    return v4;
}

double rate(unsigned long long before, unsigned long long after, double seconds)
{
    return after >= before && seconds > 0 ? double(after - before) / 1e6 / seconds : 0.0;
}

QJsonArray toArray(const std::deque<double> &values)
{
    QJsonArray out;
    for (double value : values)
        out.append(qRound(value * 1000) / 1000.0);
    return out;
}

} // namespace

CounterSource NetworkStat::systemSource()
{
    return CounterSource{[] { return readSmallFile("/proc/net/dev"); },
                         [](const std::string &name) { return name != "lo" && isUp(name); }};
}

void NetworkStat::update(const ReadingClock &clock)
{
    std::string table;
    const ReadingTime readAt = timedReading(clock, [&] { table = m_source.read(); });
    if (!readAt.settled()) {
        // When in its span the counters were read is unknown: the figures stay as in
        // the previous sample, and the next settled reading is compared with the last
        // settled one.
        if (!m_sentHistory.empty())
            remember(Rates{m_receivedHistory.back(), m_sentHistory.back()});
        return;
    }
    const std::map<std::string, Counters> counters = parse(table);
    record(counters, m_primed ? rateSeconds(m_readAt, readAt) : 0.0);
    m_counters = counters;
    m_readAt = readAt;
    m_primed = true;
}

std::map<std::string, NetworkStat::Counters> NetworkStat::parse(const std::string &table) const
{
    std::map<std::string, Counters> counters;
    forEachLine(table, [&](std::string_view line) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return; // the two heading lines
        const std::string name(trimmedView(line.substr(0, colon)));
        const std::vector<std::string_view> fields = splitFields(line.substr(colon + 1));
        if (fields.size() < 9 || !m_source.counts(name))
            return;
        counters[name] = Counters{toUnsigned(fields[0]), toUnsigned(fields[8])};
    });
    return counters;
}

// The rates since the last settled reading, `seconds` ago (0 for the first reading,
// which has nothing to compare with).
void NetworkStat::record(const std::map<std::string, Counters> &counters, double seconds)
{
    m_rates.clear();
    Rates sum;
    for (const auto &[name, now] : counters) {
        const auto before = m_counters.find(name);
        Rates rates;
        if (before != m_counters.end()) {
            rates.received = rate(before->second.received, now.received, seconds);
            rates.sent = rate(before->second.sent, now.sent, seconds);
        }
        sum.received += rates.received;
        sum.sent += rates.sent;
        m_rates.emplace(name, rates);
    }
    if (m_primed)
        remember(sum);
}

void NetworkStat::remember(const Rates &sum)
{
    m_receivedHistory.push_back(sum.received);
    m_sentHistory.push_back(sum.sent);
    while (m_receivedHistory.size() > historyLength)
        m_receivedHistory.pop_front();
    while (m_sentHistory.size() > historyLength)
        m_sentHistory.pop_front();
}

QJsonArray NetworkStat::interfaces()
{
    // Addresses change seldom and asking for them is a round trip to the kernel.
    if (m_addressAge++ % addressRefreshEvery == 0)
        m_addresses = addresses();
    const std::map<std::string, QString> &ips = m_addresses;
    QJsonArray out;
    for (const auto &[name, rates] : m_rates) {
        const auto ip = ips.find(name);
        out.append(QJsonObject{
            {QStringLiteral("name"), QString::fromStdString(name)},
            {QStringLiteral("rx_rate_mbs"), qRound(rates.received * 1000) / 1000.0},
            {QStringLiteral("tx_rate_mbs"), qRound(rates.sent * 1000) / 1000.0},
            {QStringLiteral("ip"), ip == ips.end() ? QString() : ip->second},
        });
    }
    return out;
}

QJsonObject NetworkStat::history() const
{
    return QJsonObject{
        {QStringLiteral("rx_history"), toArray(m_receivedHistory)},
        {QStringLiteral("tx_history"), toArray(m_sentHistory)},
    };
}
