#pragma once

#include <QJsonObject>
#include <QString>

// The parts of a sample that describe the machine rather than its load.
namespace SystemInfo {

QString hostName();
QString platform();                              // such as "linux/x86_64"
long long uptimeSeconds();                       // from /proc/uptime
QString uptimeText(long long seconds);           // such as "3d 4h 12m"
QJsonObject hardware(long long memoryTotal, long long rootDiskTotal);

// The proxy named by the environment the tool was started with, without any user
// name or password written into its address.
QJsonObject proxy();

} // namespace SystemInfo
