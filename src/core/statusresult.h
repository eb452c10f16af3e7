/*
 * Declares the value records that a decoded status sample is made of, one per JSON object of the
 * tool's output, and the decoder's entry point. Each record is a Q_GADGET whose fields are exposed
 * as properties, so QML reads them by name. Plain fields are exposed directly with MEMBER, while
 * std::optional fields and lists go through READ accessors that turn them into QVariant values
 * with helpers such as optionalVariant() and gadgetList(). StatusResult nests all the others, and
 * decodeStatusResult() fills it. Every record compares field by field with a defaulted operator==.
 */
#pragma once

#include "core/loadable.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// One status sample of `mo status --json`, field for field as the tool writes it.
// Every record is read only; list fields and optional fields are offered to QML as
// lists of gadgets and as null.


struct Hardware
{
    // All six fields keep the tool's text, total_ram, disk_size and refresh_rate among them, so a
    // size or a rate is shown as written and never parsed here.
    Q_GADGET
    Q_PROPERTY(QString model MEMBER model)
    Q_PROPERTY(QString cpuModel MEMBER cpuModel)
    Q_PROPERTY(QString totalRam MEMBER totalRam)
    Q_PROPERTY(QString diskSize MEMBER diskSize)
    Q_PROPERTY(QString osVersion MEMBER osVersion)
    Q_PROPERTY(QString refreshRate MEMBER refreshRate)
public:
    QString model;
    QString cpuModel;
    QString totalRam;
    QString diskSize;
    QString osVersion;
    QString refreshRate;
    bool operator==(const Hardware &) const = default;
};

struct CPU
{
    // The usage and load figures are doubles and the core counts qint64. perCore holds one value
    // per entry of the tool's per_core array, and perCoreEstimated carries per_core_estimated as
    // the tool gives it.
    Q_GADGET
    Q_PROPERTY(double usage MEMBER usage)
    Q_PROPERTY(QList<double> perCore MEMBER perCore)
    Q_PROPERTY(bool perCoreEstimated MEMBER perCoreEstimated)
    Q_PROPERTY(double load1 MEMBER load1)
    Q_PROPERTY(double load5 MEMBER load5)
    Q_PROPERTY(double load15 MEMBER load15)
    Q_PROPERTY(qint64 coreCount MEMBER coreCount)
    Q_PROPERTY(qint64 logicalCPU MEMBER logicalCPU)
    Q_PROPERTY(qint64 pCoreCount MEMBER pCoreCount)
    Q_PROPERTY(qint64 eCoreCount MEMBER eCoreCount)
public:
    double usage = 0;
    // Its length is whatever the sample's per_core array holds, and may be empty.
    QList<double> perCore;
    bool perCoreEstimated = false;
    double load1 = 0;
    double load5 = 0;
    double load15 = 0;
    qint64 coreCount = 0;
    qint64 logicalCPU = 0;
    qint64 pCoreCount = 0;
    qint64 eCoreCount = 0;
    bool operator==(const CPU &) const = default;
};

struct GPU
{
    // One element of the optional gpu list. memoryUsed and memoryTotal are the tool's integers as
    // given, with no unit converted here, and note is the tool's free text.
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(double usage MEMBER usage)
    Q_PROPERTY(qint64 memoryUsed MEMBER memoryUsed)
    Q_PROPERTY(qint64 memoryTotal MEMBER memoryTotal)
    Q_PROPERTY(qint64 coreCount MEMBER coreCount)
    Q_PROPERTY(QString note MEMBER note)
public:
    QString name; // identity
    double usage = 0;
    qint64 memoryUsed = 0;
    qint64 memoryTotal = 0;
    qint64 coreCount = 0;
    QString note;
    bool operator==(const GPU &) const = default;
};

struct Memory
{
    // The counts are qint64 integers and usedPercent a double read from used_percent; pressure
    // stays the tool's text.
    Q_GADGET
    Q_PROPERTY(qint64 used MEMBER used)
    Q_PROPERTY(qint64 total MEMBER total)
    Q_PROPERTY(qint64 available MEMBER available)
    Q_PROPERTY(double usedPercent MEMBER usedPercent)
    Q_PROPERTY(qint64 swapUsed MEMBER swapUsed)
    Q_PROPERTY(qint64 swapTotal MEMBER swapTotal)
    Q_PROPERTY(qint64 cached MEMBER cached)
    Q_PROPERTY(QString pressure MEMBER pressure)
public:
    qint64 used = 0;
    qint64 total = 0;
    qint64 available = 0;
    double usedPercent = 0;
    qint64 swapUsed = 0;
    qint64 swapTotal = 0;
    qint64 cached = 0;
    QString pressure;
    bool operator==(const Memory &) const = default;
};

struct Disk
{
    // One entry of the disks list. external comes from the tool's external flag, and fstype keeps
    // the file system's name as text.
    Q_GADGET
    Q_PROPERTY(QString mount MEMBER mount)
    Q_PROPERTY(QString device MEMBER device)
    Q_PROPERTY(qint64 used MEMBER used)
    Q_PROPERTY(qint64 total MEMBER total)
    Q_PROPERTY(double usedPercent MEMBER usedPercent)
    Q_PROPERTY(QString fstype MEMBER fstype)
    Q_PROPERTY(bool external MEMBER external)
public:
    QString mount;
    QString device; // identity
    qint64 used = 0;
    qint64 total = 0;
    double usedPercent = 0;
    QString fstype;
    bool external = false;
    bool operator==(const Disk &) const = default;
};

struct DiskIO
{
    // readDiskIO() fills these two fields positionally with a brace initializer, so swapping
    // readRate and writeRate here would swap the rates it reads.
    Q_GADGET
    Q_PROPERTY(double readRate MEMBER readRate)
    Q_PROPERTY(double writeRate MEMBER writeRate)
public:
    double readRate = 0;
    double writeRate = 0;
    bool operator==(const DiskIO &) const = default;
};

struct NetworkInterface
{
    // One entry of the network list. rxRateMbs and txRateMbs come from rx_rate_mbs and
    // tx_rate_mbs, and ip is kept as text.
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(double rxRateMbs MEMBER rxRateMbs)
    Q_PROPERTY(double txRateMbs MEMBER txRateMbs)
    Q_PROPERTY(QString ip MEMBER ip)
public:
    QString name; // identity
    double rxRateMbs = 0;
    double txRateMbs = 0;
    QString ip;
    bool operator==(const NetworkInterface &) const = default;
};

struct NetworkHistory
{
    // Two series of doubles, from rx_history and tx_history, kept in the tool's order; their
    // lengths are whatever the tool sent.
    Q_GADGET
    Q_PROPERTY(QList<double> rxHistory MEMBER rxHistory)
    Q_PROPERTY(QList<double> txHistory MEMBER txHistory)
public:
    QList<double> rxHistory;
    QList<double> txHistory;
    bool operator==(const NetworkHistory &) const = default;
};

struct Proxy
{
    // enabled comes from the tool's boolean, while type and host stay its text.
    Q_GADGET
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(QString host MEMBER host)
public:
    bool enabled = false;
    QString type;
    QString host;
    bool operator==(const Proxy &) const = default;
};

struct Battery
{
    // percent, cycleCount and capacity are integers. status, timeLeft and health stay text, so the
    // time left is never parsed into a duration here.
    Q_GADGET
    Q_PROPERTY(qint64 percent MEMBER percent)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(QString timeLeft MEMBER timeLeft)
    Q_PROPERTY(QString health MEMBER health)
    Q_PROPERTY(qint64 cycleCount MEMBER cycleCount)
    Q_PROPERTY(qint64 capacity MEMBER capacity)
public:
    qint64 percent = 0;
    QString status;
    QString timeLeft;
    QString health;
    qint64 cycleCount = 0;
    qint64 capacity = 0;
    bool operator==(const Battery &) const = default;
};

struct Thermal
{
    // Temperatures, fan speed and the three power readings are doubles, and fanCount is the one
    // integer.
    Q_GADGET
    Q_PROPERTY(double cpuTemp MEMBER cpuTemp)
    Q_PROPERTY(double gpuTemp MEMBER gpuTemp)
    Q_PROPERTY(double batteryTemp MEMBER batteryTemp)
    Q_PROPERTY(double fanSpeed MEMBER fanSpeed)
    Q_PROPERTY(qint64 fanCount MEMBER fanCount)
    Q_PROPERTY(double systemPower MEMBER systemPower)
    Q_PROPERTY(double adapterPower MEMBER adapterPower)
    Q_PROPERTY(double batteryPower MEMBER batteryPower)
public:
    double cpuTemp = 0;
    double gpuTemp = 0;
    double batteryTemp = 0;
    double fanSpeed = 0;
    qint64 fanCount = 0;
    double systemPower = 0;
    double adapterPower = 0;
    double batteryPower = 0;
    bool operator==(const Thermal &) const = default;
};

struct BluetoothDevice
{
    // One element of the optional bluetooth list. battery is text, unlike Battery::percent, so a
    // device's charge is shown as the tool writes it.
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool connected MEMBER connected)
    Q_PROPERTY(QString battery MEMBER battery)
public:
    QString name; // identity
    bool connected = false;
    QString battery;
    bool operator==(const BluetoothDevice &) const = default;
};

struct TopProcess
{
    // One element of the optional topProcesses list. cpu and memory are doubles, and memoryBytes
    // is the separate integer read from memory_bytes.
    Q_GADGET
    Q_PROPERTY(qint64 pid MEMBER pid)
    Q_PROPERTY(qint64 ppid MEMBER ppid)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString command MEMBER command)
    Q_PROPERTY(double cpu MEMBER cpu)
    Q_PROPERTY(double memory MEMBER memory)
    Q_PROPERTY(qint64 memoryBytes MEMBER memoryBytes)
public:
    qint64 pid = 0; // identity
    qint64 ppid = 0;
    QString name;
    QString command;
    double cpu = 0;
    double memory = 0;
    qint64 memoryBytes = 0;
    bool operator==(const TopProcess &) const = default;
};

struct ProcessWatch
{
    // The tool's process-watch settings as sampled: cpuThreshold is a double and window stays
    // text.
    Q_GADGET
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(double cpuThreshold MEMBER cpuThreshold)
    Q_PROPERTY(QString window MEMBER window)
public:
    bool enabled = false;
    double cpuThreshold = 0;
    QString window;
    bool operator==(const ProcessWatch &) const = default;
};

struct ProcessAlert
{
    // Either field may be absent, so both are std::optional and reach QML only through READ
    // accessors that wrap each one with optionalVariant().
    Q_GADGET
    Q_PROPERTY(QVariant pid READ pidVariant)
    Q_PROPERTY(QVariant name READ nameVariant)
public:
    std::optional<qint64> pid;
    std::optional<QString> name;
    QVariant pidVariant() const { return optionalVariant(pid); }
    QVariant nameVariant() const { return optionalVariant(name); }
    bool operator==(const ProcessAlert &) const = default;
};

struct StatusResult
{
    // Nested records reach QML as gadget values through MEMBER. The four optional lists and
    // sensors go through QVariant accessors, while disks, network and processAlerts are plain
    // lists converted with gadgetList().
    Q_GADGET
    Q_PROPERTY(QDateTime collectedAt MEMBER collectedAt)
    Q_PROPERTY(QString host MEMBER host)
    Q_PROPERTY(QString platform MEMBER platform)
    Q_PROPERTY(QString uptime MEMBER uptime)
    Q_PROPERTY(qint64 uptimeSeconds MEMBER uptimeSeconds)
    Q_PROPERTY(qint64 procs MEMBER procs)
    Q_PROPERTY(Hardware hardware MEMBER hardware)
    Q_PROPERTY(qint64 healthScore MEMBER healthScore)
    Q_PROPERTY(QString healthScoreMsg MEMBER healthScoreMsg)
    Q_PROPERTY(CPU cpu MEMBER cpu)
    Q_PROPERTY(QVariant gpu READ gpuVariant)
    Q_PROPERTY(Memory memory MEMBER memory)
    Q_PROPERTY(QVariantList disks READ disksVariant)
    Q_PROPERTY(qint64 trashSize MEMBER trashSize)
    Q_PROPERTY(bool trashApprox MEMBER trashApprox)
    Q_PROPERTY(DiskIO diskIO MEMBER diskIO)
    Q_PROPERTY(QVariantList network READ networkVariant)
    Q_PROPERTY(NetworkHistory networkHistory MEMBER networkHistory)
    Q_PROPERTY(Proxy proxy MEMBER proxy)
    Q_PROPERTY(QVariant batteries READ batteriesVariant)
    Q_PROPERTY(Thermal thermal MEMBER thermal)
    Q_PROPERTY(QVariant sensors READ sensorsVariant)
    Q_PROPERTY(QVariant bluetooth READ bluetoothVariant)
    Q_PROPERTY(QVariant topProcesses READ topProcessesVariant)
    Q_PROPERTY(ProcessWatch processWatch MEMBER processWatch)
    Q_PROPERTY(QVariantList processAlerts READ processAlertsVariant)
public:
    // Read with date() from collected_at.
    QDateTime collectedAt;
    QString host;
    QString platform;
    QString uptime;
    // Kept beside the uptime text; the two are read from separate keys, uptime_seconds and uptime.
    qint64 uptimeSeconds = 0;
    qint64 procs = 0;
    Hardware hardware;
    qint64 healthScore = 0;
    QString healthScoreMsg;
    CPU cpu;
    // std::optional, so a sample that leaves out gpu stays apart from one with an empty gpu list;
    // batteries, bluetooth and topProcesses follow the same rule.
    std::optional<QList<GPU>> gpu;
    Memory memory;
    QList<Disk> disks;
    qint64 trashSize = 0;
    bool trashApprox = false;
    DiskIO diskIO;
    QList<NetworkInterface> network;
    NetworkHistory networkHistory;
    Proxy proxy;
    std::optional<QList<Battery>> batteries;
    Thermal thermal;
    // The only optional field that is plain text rather than a list.
    std::optional<QString> sensors;
    std::optional<QList<BluetoothDevice>> bluetooth;
    std::optional<QList<TopProcess>> topProcesses;
    ProcessWatch processWatch;
    // Not optional: records() reads the process_alerts key into a plain list.
    QList<ProcessAlert> processAlerts;

    // Each call converts its field again, since nothing is cached; optional lists use
    // optionalGadgetList() and plain lists use gadgetList().
    QVariant gpuVariant() const { return optionalGadgetList(gpu); }
    QVariantList disksVariant() const { return gadgetList(disks); }
    QVariantList networkVariant() const { return gadgetList(network); }
    QVariant batteriesVariant() const { return optionalGadgetList(batteries); }
    QVariant sensorsVariant() const { return optionalVariant(sensors); }
    QVariant bluetoothVariant() const { return optionalGadgetList(bluetooth); }
    QVariant topProcessesVariant() const { return optionalGadgetList(topProcesses); }
    QVariantList processAlertsVariant() const { return gadgetList(processAlerts); }

    // Defaulted, so it compares every field, nested records and optionals included.
    bool operator==(const StatusResult &) const = default;
};

// One trimmed output line of the status watch as a sample. Keys the record does not
// know are ignored; anything else that is not as described fails the whole sample, and
// `error`, unless null, says why.
std::optional<StatusResult> decodeStatusResult(const QByteArray &json, QString *error);
