/*
 * Turns CPU counters into percentages. The constructor counts logical CPUs, physical cores from
 * the sysfs topology, and efficiency cores from the cpu_atom list. Each update() moves the latest
 * /proc/stat reading to m_previous and reads a new one, with one Times per "cpu" line. usage() and
 * toJson() compare the two readings. Until update() has run twice, the previous reading is empty
 * and percentages are taken against zero, which gives the average since boot.
 */
#include "cpustat.h"

#include "sysfile.h"

#include <QJsonArray>
#include <set>
#include <unistd.h>
#include <utility>

namespace {

int countListedCpus(const std::string &list)
{
    // A kernel CPU list such as "0-7,16,18-19".
    int count = 0;
    // For "0-7,16,18-19", the count is 8 + 1 + 2 = 11. An empty list gives 0 because the loop
    // never runs.
    std::string_view rest = list;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view range = rest.substr(0, comma);
        const std::size_t dash = range.find('-');
        if (dash == std::string_view::npos)
            count += range.empty() ? 0 : 1;
        else
            count += int(toUnsigned(range.substr(dash + 1)) - toUnsigned(range.substr(0, dash)) + 1);
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return count;
}

// Physical cores: distinct (package, core) pairs of the online CPUs.
int physicalCores(int logical)
{
    std::set<std::pair<long long, long long>> cores;
    const std::string base = "/sys/devices/system/cpu/";
    for (const std::string &name : folderEntries(base)) {
        // Only names of the form "cpu<digit>..." are used, which skips folders such as cpufreq and
        // cpuidle.
        if (name.size() < 4 || name.compare(0, 3, "cpu") != 0 || name[3] < '0' || name[3] > '9')
            continue;
        const auto package = readInteger(base + name + "/topology/physical_package_id");
        const auto core = readInteger(base + name + "/topology/core_id");
        // A CPU whose topology files cannot both be read adds nothing.
        if (package && core)
            cores.emplace(*package, *core);
    }
    // Two threads sharing package 0 and core 3 count once. If no topology was readable, the
    // logical count stands in.
    return cores.empty() ? logical : int(cores.size());
}

} // namespace

CpuStat::CpuStat()
{
    // sysconf returns -1 on failure; the value is clamped to at least 1.
    m_logicalCount = int(qMax(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    m_coreCount = physicalCores(m_logicalCount);
    // Hybrid processors list their efficiency cores here; they run one thread each.
    m_efficiencyCount = countListedCpus(readText("/sys/devices/cpu_atom/cpus"));
}

void CpuStat::update()
{
    // A moved-from vector is in an unspecified state; clear() makes it empty before filling.
    m_previous = std::move(m_current);
    m_current.clear();
    const std::string stat = readSmallFile("/proc/stat");
    forEachLine(stat, [this](std::string_view line) {
        // The aggregate "cpu" line comes before cpu0, cpu1 and so on, which gives index 0 to the
        // whole machine.
        if (line.substr(0, 3) != "cpu")
            return;
        const std::vector<std::string_view> fields = splitFields(line);
        if (fields.size() < 5)
            return;
        Times times;
        // user nice system idle iowait irq softirq steal; guest time is inside user.
        for (std::size_t i = 1; i < fields.size() && i <= 8; ++i) {
            const unsigned long long value = toUnsigned(fields[i]);
            times.total += value;
            if (i != 4 && i != 5)
                times.busy += value;
        }
        m_current.push_back(times);
    });
}

double CpuStat::percent(const Times &before, const Times &after)
{
    // A counter that went backwards, or no elapsed time, gives 0 rather than a negative value or a
    // division by zero. For example, busy 300 to 400 and total 1000 to 1500 give 100 / 500 = 20%.
    if (after.total <= before.total || after.busy < before.busy)
        return 0.0;
    const double value = 100.0 * double(after.busy - before.busy) / double(after.total - before.total);
    return qBound(0.0, value, 100.0);
}

double CpuStat::usage() const
{
    if (m_current.empty())
        return 0.0;
    return percent(m_previous.empty() ? Times{} : m_previous.front(), m_current.front());
}

QJsonObject CpuStat::toJson() const
{
    QJsonArray perCore;
    for (std::size_t i = 1; i < m_current.size(); ++i) {
        // A CPU missing from the previous reading is compared with zero, which gives its average
        // since boot.
        const Times before = i < m_previous.size() ? m_previous[i] : Times{};
        // Rounds to one decimal: 37.46 becomes 374.6, then 375, then 37.5.
        perCore.append(qRound(percent(before, m_current[i]) * 10) / 10.0);
    }
    double load[3] = {0, 0, 0};
    const std::string loadText = readText("/proc/loadavg");
    const std::vector<std::string_view> loadFields = splitFields(loadText);
    // The first three fields of /proc/loadavg are the 1, 5 and 15 minute averages. Fields that are
    // missing stay at 0.
    for (std::size_t i = 0; i < 3 && i < loadFields.size(); ++i)
        load[i] = toReal(loadFields[i]);
    // Capped at the core count so that p_core_count never goes negative.
    const int efficiency = qMin(m_efficiencyCount, m_coreCount);
    return QJsonObject{
        {QStringLiteral("usage"), qRound(usage() * 10) / 10.0},
        {QStringLiteral("per_core"), perCore},
        {QStringLiteral("per_core_estimated"), false},
        {QStringLiteral("load1"), load[0]},
        {QStringLiteral("load5"), load[1]},
        {QStringLiteral("load15"), load[2]},
        {QStringLiteral("core_count"), m_coreCount},
        {QStringLiteral("logical_cpu"), m_logicalCount},
        {QStringLiteral("p_core_count"), m_coreCount - efficiency},
        {QStringLiteral("e_core_count"), efficiency},
    };
}
