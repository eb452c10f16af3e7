#pragma once

#include <QJsonObject>
#include <QString>

#include <string>

// The parts of a sample that describe the machine rather than its load.
namespace SystemInfo {

QString hostName();
// What the Status footnote calls the machine: the firmware's product name (with its
// maker when the name lacks it), else the device tree's model, else the host name.
QString machineName(const std::string &vendor, const std::string &product, const std::string &deviceTree,
                    const QString &hostName);
// Installed memory as text in decimal units ("16 GB", "512 MB").
QString ramText(long long bytes);
QString platform();                              // such as "linux/x86_64"
long long uptimeSeconds();                       // from /proc/uptime
QString uptimeText(long long seconds);           // such as "3d 4h 12m"
QJsonObject hardware(long long memoryTotal, long long rootDiskTotal);

// The proxy named by the environment the tool was started with, without any user
// name or password written into its address.
QJsonObject proxy();

} // namespace SystemInfo
