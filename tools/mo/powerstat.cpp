/*
 * The constructor scans sysfs once for system batteries, the hwmon chips that report CPU or GPU
 * temperature, and every fan input, with thermal zones as a fallback for the CPU. After that,
 * batteries() and thermal() read only the stored paths on each call, so sensors that appear later
 * are not seen. Files that are missing or unreadable give 0 or empty text rather than an error.
 */
#include "powerstat.h"

#include "sysfile.h"

#include <cmath>

namespace {

const std::string powerSupplies = "/sys/class/power_supply/";
const std::string monitors = "/sys/class/hwmon/";

bool startsWith(const std::string &text, std::string_view prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

double readScaled(const std::string &path, double divisor)
{
    // A file that holds no integer counts as 0. For example, 45500 with the divisor 1000 gives
    // 45.5.
    const auto value = readInteger(path);
    return value ? double(*value) / divisor : 0.0;
}

// Microwatts drawn from or fed into a battery, from power or from current and voltage.
double batteryWatts(const std::string &dir)
{
    // power_now is in microwatts and its sign depends on direction, so abs is taken: 12500000
    // gives 12.5 W. Otherwise microamperes times microvolts are used, so 1000000 × 12000000 / 1e12
    // gives 12 W.
    if (const auto power = readInteger(dir + "/power_now"))
        return std::abs(double(*power)) / 1e6;
    const auto current = readInteger(dir + "/current_now");
    const auto voltage = readInteger(dir + "/voltage_now");
    return current && voltage ? std::abs(double(*current)) * double(*voltage) / 1e12 : 0.0;
}

// "H:MM" until empty or full at the present rate; empty when the rate is unknown.
QString timeLeft(const std::string &dir, const std::string &status)
{
    // Energy files (µWh) pair with power_now, and charge files (µAh) pair with current_now, so the
    // units cancel to hours.
    const char *unit = readInteger(dir + "/energy_now") ? "energy" : "charge";
    const auto now = readInteger(dir + "/" + unit + "_now");
    const auto full = readInteger(dir + "/" + unit + "_full");
    const auto rate = readInteger(dir + std::string(*unit == 'e' ? "/power_now" : "/current_now"));
    if (!now || !full || !rate || *rate == 0)
        return {};
    double hours = 0;
    // For example, now 30000000 µWh at 15000000 µW while discharging gives 2 hours, shown as
    // "2:00". Any other status leaves hours at 0 and the text empty.
    if (status == "Discharging")
        hours = double(*now) / std::abs(double(*rate));
    else if (status == "Charging")
        hours = double(*full - *now) / std::abs(double(*rate));
    // Rejects zero, a negative value (now above full) and more than 99 hours.
    if (hours <= 0 || hours > 99)
        return {};
    // Rounding to whole minutes first keeps minutes below 60, so 1.5 hours gives 90 minutes, shown
    // as "1:30".
    const int minutes = int(std::lround(hours * 60));
    return QString::asprintf("%d:%02d", minutes / 60, minutes % 60);
}

int designCapacityPercent(const std::string &dir)
{
    // Tries the energy files, then the charge files. A full of 45 against a design of 50 gives 90.
    // The result is 0 when neither pair has a positive design value.
    for (const char *unit : {"energy", "charge"}) {
        const auto full = readInteger(dir + "/" + unit + "_full");
        const auto design = readInteger(dir + "/" + unit + "_full_design");
        if (full && design && *design > 0)
            return int(std::lround(100.0 * double(*full) / double(*design)));
    }
    return 0;
}

} // namespace

PowerStat::PowerStat()
{
    for (const std::string &name : folderEntries(powerSupplies)) {
        const std::string dir = powerSupplies + name;
        // A mouse or headset reports its battery with the scope "Device".
        if (readText(dir + "/type") == "Battery" && readText(dir + "/scope") != "Device")
            m_batteries.push_back(dir);
    }
    for (const std::string &name : folderEntries(monitors)) {
        const std::string dir = monitors + name;
        const std::string chip = readText(dir + "/name");
        const std::string first = dir + "/temp1_input";
        // The first matching chip in listing order wins, and only its temp1_input is used.
        if (m_cpuTemp.empty() && (chip == "coretemp" || chip == "k10temp" || chip == "zenpower" || chip == "cpu_thermal"))
            m_cpuTemp = first;
        if (m_gpuTemp.empty() && (chip == "amdgpu" || chip == "nouveau" || chip == "radeon"))
            m_gpuTemp = first;
        for (const std::string &file : folderEntries(dir)) {
            // This matches names such as fan1_input. Requiring more than six characters keeps the
            // suffix offset inside the string.
            if (startsWith(file, "fan") && file.size() > 6 && file.compare(file.size() - 6, 6, "_input") == 0)
                m_fans.push_back(dir + "/" + file);
        }
    }
    // Used only when no hwmon chip matched. The first zone of type x86_pkg_temp, or with a type
    // starting with "cpu", is taken.
    if (m_cpuTemp.empty()) {
        const std::string zones = "/sys/class/thermal/";
        for (const std::string &name : folderEntries(zones)) {
            const std::string type = readText(zones + name + "/type");
            if (startsWith(name, "thermal_zone") && (type == "x86_pkg_temp" || startsWith(type, "cpu"))) {
                m_cpuTemp = zones + name + "/temp";
                break;
            }
        }
    }
}

QJsonArray PowerStat::batteries() const
{
    QJsonArray out;
    for (const std::string &dir : m_batteries) {
        const std::string status = readText(dir + "/status");
        out.append(QJsonObject{
            {QStringLiteral("percent"), qint64(readInteger(dir + "/capacity").value_or(0))},
            {QStringLiteral("status"), QString::fromStdString(status)},
            {QStringLiteral("time_left"), timeLeft(dir, status)},
            {QStringLiteral("health"), QString::fromStdString(readText(dir + "/health"))},
            {QStringLiteral("cycle_count"), qint64(readInteger(dir + "/cycle_count").value_or(0))},
            {QStringLiteral("capacity"), designCapacityPercent(dir)},
        });
    }
    return out;
}

double PowerStat::cpuTemperature() const
{
    return m_cpuTemp.empty() ? 0.0 : readScaled(m_cpuTemp, 1000);
}

QJsonObject PowerStat::thermal() const
{
    double fanSum = 0;
    // A fan that fails to read adds 0 but still counts in the average below.
    for (const std::string &fan : m_fans)
        fanSum += readScaled(fan, 1);
    double batteryTemp = 0;
    double batteryPower = 0;
    bool discharging = false;
    if (!m_batteries.empty()) {
        // Only the first battery found supplies the temperature, power and status.
        batteryTemp = readScaled(m_batteries.front() + "/temp", 10); // tenths of a degree
        batteryPower = batteryWatts(m_batteries.front());
        discharging = readText(m_batteries.front() + "/status") == "Discharging";
    }
    const auto round1 = [](double v) { return std::round(v * 10) / 10; };
    return QJsonObject{
        {QStringLiteral("cpu_temp"), round1(cpuTemperature())},
        {QStringLiteral("gpu_temp"), round1(m_gpuTemp.empty() ? 0.0 : readScaled(m_gpuTemp, 1000))},
        {QStringLiteral("battery_temp"), round1(batteryTemp)},
        {QStringLiteral("fan_speed"), m_fans.empty() ? 0.0 : std::round(fanSum / double(m_fans.size()))},
        {QStringLiteral("fan_count"), int(m_fans.size())},
        // Running on battery, what the battery gives is what the machine draws.
        {QStringLiteral("system_power"), round1(discharging ? batteryPower : 0.0)},
        {QStringLiteral("adapter_power"), 0.0},
        {QStringLiteral("battery_power"), round1(batteryPower)},
    };
}
