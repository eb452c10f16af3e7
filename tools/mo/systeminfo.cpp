/*
 * Describes the machine for a sample: its model, CPU, memory and disk sizes as text, OS, host,
 * platform, uptime and the proxy from the environment. Model and CPU come from /sys, /proc and the
 * device tree, each with a fallback when firmware leaves a field blank or filled with a
 * placeholder. hardware() gathers these into one object, and the sampler reads it once.
 */
#include "systeminfo.h"

#include "sysfile.h"

#include <QSysInfo>
#include <QUrl>
#include <cmath>

namespace {

// Placeholder texts that firmware leaves in its identification fields.
bool isPlaceholder(const std::string &text)
{
    // An empty field counts as a placeholder too, so an unreadable file falls through to the next
    // source.
    return text.empty() || text == "To be filled by O.E.M." || text == "System Product Name"
        || text == "Default string" || text == "None";
}

QString machineModel()
{
    return SystemInfo::machineName(readText("/sys/class/dmi/id/sys_vendor"),
                                   readText("/sys/class/dmi/id/product_name"),
                                   readText("/proc/device-tree/model"), SystemInfo::hostName());
}

QString cpuModel()
{
    QString fallback;
    const std::string info = readSmallFile("/proc/cpuinfo", 256 * 1024);
    QString model;
    // Only the first "model name" line counts, and once it is set every later line is skipped.
    // Without one, the first "Hardware" or "cpu model" value is used, and after that the
    // architecture name.
    forEachLine(info, [&](std::string_view line) {
        const std::size_t colon = line.find(':');
        if (!model.isEmpty() || colon == std::string_view::npos)
            return;
        const std::string_view key = trimmedView(line.substr(0, colon));
        const std::string_view value = trimmedView(line.substr(colon + 1));
        if (key == "model name")
            model = QString::fromUtf8(value.data(), qsizetype(value.size()));
        else if ((key == "Hardware" || key == "cpu model") && fallback.isEmpty())
            fallback = QString::fromUtf8(value.data(), qsizetype(value.size()));
    });
    if (model.isEmpty())
        model = fallback.isEmpty() ? QSysInfo::currentCpuArchitecture() : fallback;
    return model;
}

QString diskText(long long bytes)
{
    // In decimal units: 512,110,190,592 bytes shows as "512 GB", and 2e12 as "2.0 TB".
    if (bytes >= 1'000'000'000'000LL)
        return QString::asprintf("%.1f TB", double(bytes) / 1e12);
    return QString::asprintf("%.0f GB", double(bytes) / 1e9);
}

} // namespace

namespace SystemInfo {

// Installed memory in decimal units, rounded as the Status screen rounds it.
QString ramText(long long bytes)
{
    // The cut-off shows a value that would round to 1000 MB as "1 GB" instead: 999,499,999 bytes
    // is "999 MB", while 999,500,000 is "1 GB".
    if (bytes < 999'500'000)
        return QStringLiteral("%1 MB").arg(std::llround(double(bytes) / 1e6));
    return QStringLiteral("%1 GB").arg(std::llround(double(bytes) / 1e9));
}

QString machineName(const std::string &vendor, const std::string &product, const std::string &deviceTree,
                    const QString &hostName)
{
    if (!isPlaceholder(product)) {
        // The vendor is prefixed only when it is real and not already inside the product name:
        // product "X1" from vendor "V" gives "V X1", but a product containing "V" is shown alone.
        const bool named = !isPlaceholder(vendor) && product.find(vendor) == std::string::npos;
        return QString::fromStdString(named ? vendor + " " + product : product);
    }
    // Boards without firmware tables name themselves in the device tree, NUL-ended.
    const QString tree = QString::fromUtf8(deviceTree.c_str());
    if (!tree.isEmpty())
        return tree;
    // The architecture would read as a model; the machine's own name does not.
    return hostName;
}

QString hostName()
{
    return QSysInfo::machineHostName();
}

QString platform()
{
    return QSysInfo::kernelType() + u'/' + QSysInfo::currentCpuArchitecture();
}

long long uptimeSeconds()
{
    const std::string text = readText("/proc/uptime");
    // The first field of /proc/uptime is seconds since boot with a fraction; it is cut to whole
    // seconds, and an unreadable file gives 0.
    return (long long)(toReal(text.substr(0, text.find(' '))));
}

QString uptimeText(long long seconds)
{
    // Seconds are dropped: 93,720 seconds is "1d 2h 2m", and anything under a minute reads "0m".
    const long long days = seconds / 86'400;
    const long long hours = seconds % 86'400 / 3600;
    const long long minutes = seconds % 3600 / 60;
    if (days > 0)
        return QStringLiteral("%1d %2h %3m").arg(days).arg(hours).arg(minutes);
    if (hours > 0)
        return QStringLiteral("%1h %2m").arg(hours).arg(minutes);
    return QStringLiteral("%1m").arg(minutes);
}

QJsonObject hardware(long long memoryTotal, long long rootDiskTotal)
{
    return QJsonObject{
        {QStringLiteral("model"), machineModel()},
        {QStringLiteral("cpu_model"), cpuModel()},
        {QStringLiteral("total_ram"), ramText(memoryTotal)},
        {QStringLiteral("disk_size"), diskText(rootDiskTotal)},
        {QStringLiteral("os_version"), QSysInfo::prettyProductName()},
        // No display server is asked: the tool reads only /proc, /sys and the file systems.
        {QStringLiteral("refresh_rate"), QString()},
    };
}

QJsonObject proxy()
{
    // The first usable variable wins, checked in this order: HTTPS before HTTP before all,
    // lowercase before uppercase.
    for (const char *name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
        QString value = qEnvironmentVariable(name).trimmed();
        if (value.isEmpty())
            continue;
        if (!value.contains(QStringLiteral("://")))
            value.prepend(QStringLiteral("http://"));
        const QUrl url(value);
        if (!url.isValid() || url.host().isEmpty())
            continue;
        // Only the scheme, host and port are kept, so no user name or password is copied out; a
        // port of -1 (none given) leaves just the host.
        const QString host = url.port() > 0 ? url.host() + u':' + QString::number(url.port()) : url.host();
        return QJsonObject{
            {QStringLiteral("enabled"), true},
            {QStringLiteral("type"), url.scheme().toUpper()},
            {QStringLiteral("host"), host},
        };
    }
    return QJsonObject{
        {QStringLiteral("enabled"), false},
        {QStringLiteral("type"), QString()},
        {QStringLiteral("host"), QString()},
    };
}

} // namespace SystemInfo
