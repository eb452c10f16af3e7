#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <string>
#include <vector>

// Batteries from /sys/class/power_supply and temperatures and fans from the hardware
// monitors. The sensor files are found once; a sample only reads their values.
class PowerStat
{
public:
    PowerStat();

    bool hasBatteries() const { return !m_batteries.empty(); }
    QJsonArray batteries() const;
    QJsonObject thermal() const;
    double cpuTemperature() const;

private:
    std::vector<std::string> m_batteries; // power_supply folders of system batteries
    std::string m_cpuTemp;                // temperature files, millidegrees Celsius
    std::string m_gpuTemp;
    std::vector<std::string> m_fans;      // fan speed files, revolutions per minute
};
