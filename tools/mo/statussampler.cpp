/*
 * Builds one status sample as a JSON object: it first refreshes every reading that counts over
 * time (CPU, processes, disks, network), then gathers memory, disks, trash, uptime, hardware,
 * power and a health score. The constructor takes one round of those readings, so the first
 * collect() already has earlier readings to measure rates against. Hardware and proxy are read
 * once in the constructor and reused in every sample. read() calls the beforeReading seam ahead of
 * each reading, which lets a test stall a sample between two of its readings.
 */
#include "statussampler.h"

#include "jsontext.h"
#include "memoryinfo.h"
#include "systeminfo.h"

#include <QDateTime>
#include <cmath>
#include <sys/statvfs.h>

namespace {

constexpr int topProcessCount = 10;

// The constructor and collect() both walk this list, so each reading is taken once per round and
// always in the same order.
constexpr SampleReading everyReading[] = {SampleReading::Cpu, SampleReading::Processes, SampleReading::Disks,
                                          SampleReading::Network};

long long rootDiskTotal()
{
    struct statvfs vfs;
    // Size of the file system holding "/", as total blocks times fragment size; 0 when statvfs
    // fails.
    return ::statvfs("/", &vfs) == 0 ? (long long)(vfs.f_blocks) * (long long)(vfs.f_frsize) : 0;
}

// A deduction grows linearly from the start of its range to its full weight.
double deduction(double value, double from, double to, double weight)
{
    // The negated test also gives 0 for a NaN value, not only for values at or below `from`.
    if (!(value > from))
        return 0;
    // For example, CPU at 75% over 50..100 with weight 30 gives 30 × 25/50 = 15 points; beyond
    // `to` the ratio is capped at 1, so the full weight.
    return weight * std::min(1.0, (value - from) / (to - from));
}

} // namespace

// m_seams is declared before m_processes, so the moved-in clock is already in place when the
// process table is built from it.
StatusSampler::StatusSampler(SamplerSeams seams)
    : m_seams(std::move(seams))
    , m_processes(m_seams.clock)
{
    // This round gives the first collect() the earlier readings its rates and CPU shares are
    // measured from.
    for (SampleReading reading : everyReading)
        read(reading);
    // The memory reading is used here only for its total, which the hardware summary turns into
    // text.
    m_hardware = SystemInfo::hardware(MemoryInfo::read().total, rootDiskTotal());
    m_proxy = SystemInfo::proxy();
}

StatusSampler::Health StatusSampler::health(double cpuPercent, double memoryPercent, double diskPercent,
                                            double cpuTemp)
{
    const struct
    {
        double points;
        const char *reason;
    } deductions[] = {
        {deduction(cpuPercent, 50, 100, 30), "busy CPU"},
        {deduction(memoryPercent, 70, 100, 30), "memory nearly full"},
        {deduction(diskPercent, 80, 100, 25), "disk nearly full"},
        {deduction(cpuTemp, 80, 100, 15), "running hot"},
    };
    double total = 0;
    const char *worst = nullptr;
    double worstPoints = 0;
    // The reason named is the first deduction of at least 5 points that no later one strictly
    // exceeds. CPU at 75% (15) and memory at 85% (15) give a total of 30, a score of 70 and "Fair
    // · busy CPU", because on a tie the earlier entry wins.
    for (const auto &d : deductions) {
        total += d.points;
        if (d.points >= 5 && d.points > worstPoints)
            worst = d.reason, worstPoints = d.points;
    }
    Health result;
    // The four weights sum to 100, so a machine at the top of every range scores 0.
    result.score = std::clamp(int(std::lround(100 - total)), 0, 100);
    const char *label = result.score >= 90 ? "Excellent" : result.score >= 75 ? "Good"
        : result.score >= 50                                         ? "Fair"
                                                                     : "Poor";
    result.message = QString::fromLatin1(label);
    if (worst)
        result.message += QStringLiteral(" · ") + QString::fromLatin1(worst);
    return result;
}

void StatusSampler::read(SampleReading reading)
{
    if (m_seams.beforeReading)
        m_seams.beforeReading(reading);
    // Processes were given the clock when they were built; disks and network take it at each
    // update.
    switch (reading) {
    case SampleReading::Cpu:
        m_cpu.update(); // shares of the ticks counted between two readings: no time needed
        return;
    case SampleReading::Processes:
        m_processes.update();
        return;
    case SampleReading::Disks:
        m_disks.update(m_seams.clock);
        return;
    case SampleReading::Network:
        m_network.update(m_seams.clock);
        return;
    }
}

QJsonObject StatusSampler::collect()
{
    for (SampleReading reading : everyReading)
        read(reading);
    const MemoryInfo memory = MemoryInfo::read();
    const QJsonArray disks = m_disks.disks();
    // The trash figure is remeasured only once the last one is 30 seconds old, so most samples
    // reuse it.
    const TrashSize::Figure trash = m_trash.current(std::chrono::steady_clock::now());
    const long long uptime = SystemInfo::uptimeSeconds();
    // The score uses the CPU usage and root disk figures just refreshed by the round above.
    const Health healthNow =
        health(m_cpu.usage(), memory.usedPercent(), m_disks.rootUsedPercent(), m_power.cpuTemperature());

    QJsonObject sample{
        {QStringLiteral("collected_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("host"), SystemInfo::hostName()},
        {QStringLiteral("platform"), SystemInfo::platform()},
        {QStringLiteral("uptime"), SystemInfo::uptimeText(uptime)},
        {QStringLiteral("uptime_seconds"), qint64(uptime)},
        {QStringLiteral("procs"), m_processes.count()},
        {QStringLiteral("hardware"), m_hardware},
        {QStringLiteral("health_score"), healthNow.score},
        {QStringLiteral("health_score_msg"), healthNow.message},
        {QStringLiteral("cpu"), m_cpu.toJson()},
        {QStringLiteral("memory"), memory.toJson()},
        {QStringLiteral("disks"), disks},
        {QStringLiteral("trash_size"), qint64(trash.bytes)},
        {QStringLiteral("trash_approx"), trash.approximate},
        {QStringLiteral("disk_io"), m_disks.io()},
        {QStringLiteral("network"), m_network.interfaces()},
        {QStringLiteral("network_history"), m_network.history()},
        {QStringLiteral("proxy"), m_proxy},
        {QStringLiteral("thermal"), m_power.thermal()},
        {QStringLiteral("top_processes"), m_processes.top(topProcessCount, memory.total)},
        // Nothing here watches processes against a threshold, so nothing is alerted.
        {QStringLiteral("process_watch"),
         QJsonObject{{QStringLiteral("enabled"), false},
                     {QStringLiteral("cpu_threshold"), 0.0},
                     {QStringLiteral("window"), QString()}}},
        {QStringLiteral("process_alerts"), QJsonArray()},
    };
    // The "batteries" key appears only when there are batteries.
    if (m_power.hasBatteries())
        sample.insert(QStringLiteral("batteries"), m_power.batteries());
    return sample;
}

QByteArray StatusSampler::sample()
{
    return jsonText(collect()) + '\n';
}
