#include "diskstat.h"

#include "sysfile.h"

#include <climits>
#include <cstdlib>
#include <set>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr double sectorBytes = 512; // /proc/diskstats counts 512-byte sectors on every device

// Mount points in /proc/self/mounts write blanks and the like as octal escapes.
std::string unescapeMountField(std::string_view field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string_view digits = field.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string_view::npos) {
                out.push_back(char(std::strtol(std::string(digits).c_str(), nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

bool isShownFileSystem(std::string_view device, std::string_view mount, std::string_view type)
{
    if (mount == "/")
        return true; // also an overlay or similar root, as in a container
    // Loop devices and squashfs are read-only package images, not disks of the user.
    return device.substr(0, 5) == "/dev/" && device.substr(0, 9) != "/dev/loop" && type != "squashfs";
}

} // namespace

double DiskStat::usedPercent(unsigned long long usedBlocks, unsigned long long availableBlocks)
{
    // As df counts it: blocks kept for the superuser are neither used nor available to
    // the user, so they stay out of the share.
    const double counted = double(usedBlocks) + double(availableBlocks);
    return counted > 0 ? 100.0 * double(usedBlocks) / counted : 0.0;
}

bool DiskStat::isExternal(const std::string &device)
{
    const auto known = m_external.find(device);
    if (known != m_external.end())
        return known->second;
    bool external = false;
    char resolved[PATH_MAX];
    if (::realpath(device.c_str(), resolved)) {
        const std::string name = std::string(resolved).substr(std::string(resolved).rfind('/') + 1);
        char sysPath[PATH_MAX];
        if (::realpath(("/sys/class/block/" + name).c_str(), sysPath)) {
            std::string disk = sysPath;
            if (readInteger(disk + "/partition"))
                disk = disk.substr(0, disk.rfind('/'));
            external = disk.find("/usb") != std::string::npos || readInteger(disk + "/removable") == 1;
        }
    }
    m_external.emplace(device, external);
    return external;
}

QJsonArray DiskStat::disks()
{
    QJsonArray out;
    std::set<std::string> seen;
    const std::string mounts = readSmallFile("/proc/self/mounts");
    forEachLine(mounts, [&](std::string_view line) {
        const std::vector<std::string_view> fields = splitFields(line);
        if (fields.size() < 3 || !isShownFileSystem(fields[0], fields[1], fields[2]))
            return;
        const std::string device = unescapeMountField(fields[0]);
        const std::string mount = unescapeMountField(fields[1]);
        // A file bind-mounted from a disk (a container's /etc/hosts) is not a disk.
        struct stat target;
        if (seen.count(device) || ::stat(mount.c_str(), &target) != 0 || !S_ISDIR(target.st_mode))
            return;
        struct statvfs vfs;
        if (::statvfs(mount.c_str(), &vfs) != 0 || vfs.f_blocks == 0)
            return;
        seen.insert(device);
        const long long total = (long long)(vfs.f_blocks) * (long long)(vfs.f_frsize);
        const long long used = (long long)(vfs.f_blocks - vfs.f_bfree) * (long long)(vfs.f_frsize);
        const double percent = usedPercent(vfs.f_blocks - vfs.f_bfree, vfs.f_bavail);
        if (mount == "/")
            m_rootUsedPercent = percent;
        out.append(QJsonObject{
            {QStringLiteral("mount"), QString::fromStdString(mount)},
            {QStringLiteral("device"), QString::fromStdString(device)},
            {QStringLiteral("used"), qint64(used)},
            {QStringLiteral("total"), qint64(total)},
            {QStringLiteral("used_percent"), qRound(percent * 10) / 10.0},
            {QStringLiteral("fstype"), QString::fromUtf8(fields[2].data(), qsizetype(fields[2].size()))},
            {QStringLiteral("external"), isExternal(device)},
        });
    });
    return out;
}

CounterSource DiskStat::systemSource()
{
    // Whole physical disks only: partitions would count the same bytes twice, and
    // loop, zram and device-mapper devices have no "device" link.
    return CounterSource{[] { return readSmallFile("/proc/diskstats"); }, [](const std::string &name) {
                             return ::access(("/sys/block/" + name + "/device").c_str(), F_OK) == 0;
                         }};
}

void DiskStat::update(const ReadingClock &clock)
{
    std::string stats;
    const ReadingTime readAt = timedReading(clock, [&] { stats = m_source.read(); });
    // When in a stalled reading's span the counters were read is unknown: the rates
    // stay as in the previous sample, and the next settled reading is compared with
    // the last settled one.
    if (!readAt.settled())
        return;
    unsigned long long read = 0;
    unsigned long long written = 0;
    forEachLine(stats, [&](std::string_view line) {
        const std::vector<std::string_view> fields = splitFields(line);
        if (fields.size() < 10 || !m_source.counts(std::string(fields[2])))
            return;
        read += toUnsigned(fields[5]);
        written += toUnsigned(fields[9]);
    });
    const double seconds = m_haveCounters ? rateSeconds(m_readAt, readAt) : 0.0;
    if (seconds > 0) {
        m_readRate = read >= m_readSectors ? double(read - m_readSectors) * sectorBytes / 1e6 / seconds : 0;
        m_writeRate =
            written >= m_writtenSectors ? double(written - m_writtenSectors) * sectorBytes / 1e6 / seconds : 0;
    }
    m_readSectors = read;
    m_writtenSectors = written;
    m_readAt = readAt;
    m_haveCounters = true;
}

QJsonObject DiskStat::io() const
{
    return QJsonObject{
        {QStringLiteral("read_rate"), qRound(m_readRate * 100) / 100.0},
        {QStringLiteral("write_rate"), qRound(m_writeRate * 100) / 100.0},
    };
}
