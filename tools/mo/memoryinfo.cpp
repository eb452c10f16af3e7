#include "memoryinfo.h"

#include "sysfile.h"

namespace {

// Memory pressure from the kernel's stall information: the share of the last ten
// seconds in which some task waited for memory. Empty where the kernel has none, so
// that the reader judges by the used share instead.
QString pressureText()
{
    const std::string psi = readSmallFile("/proc/pressure/memory", 4096);
    if (psi.empty())
        return {};
    const std::size_t at = psi.find("avg10=");
    if (at == std::string::npos)
        return {};
    const double stalled = toReal(std::string_view(psi).substr(at + 6, 8));
    return stalled >= 10.0 ? QStringLiteral("Pressure high") : QStringLiteral("Pressure normal");
}

} // namespace

double MemoryInfo::usedPercent() const
{
    return total > 0 ? 100.0 * double(used()) / double(total) : 0.0;
}

QJsonObject MemoryInfo::toJson() const
{
    return QJsonObject{
        {QStringLiteral("used"), qint64(used())},
        {QStringLiteral("total"), qint64(total)},
        {QStringLiteral("available"), qint64(available)},
        {QStringLiteral("used_percent"), qRound(usedPercent() * 10) / 10.0},
        {QStringLiteral("swap_used"), qint64(swapTotal > swapFree ? swapTotal - swapFree : 0)},
        {QStringLiteral("swap_total"), qint64(swapTotal)},
        {QStringLiteral("cached"), qint64(cached)},
        {QStringLiteral("pressure"), pressureText()},
    };
}

MemoryInfo MemoryInfo::read()
{
    MemoryInfo info;
    bool sawAvailable = false;
    long long free = 0;
    const std::string text = readSmallFile("/proc/meminfo");
    forEachLine(text, [&](std::string_view line) {
        const std::vector<std::string_view> fields = splitFields(line);
        if (fields.size() < 2)
            return;
        const long long bytes = toSigned(fields[1]) * 1024; // the kernel writes kB meaning KiB
        if (fields[0] == "MemTotal:")
            info.total = bytes;
        else if (fields[0] == "MemAvailable:")
            info.available = bytes, sawAvailable = true;
        else if (fields[0] == "MemFree:")
            free = bytes;
        else if (fields[0] == "Cached:")
            info.cached = bytes;
        else if (fields[0] == "SwapTotal:")
            info.swapTotal = bytes;
        else if (fields[0] == "SwapFree:")
            info.swapFree = bytes;
    });
    if (!sawAvailable)
        info.available = free + info.cached;
    return info;
}
