/*
 * Turns one JSON status sample into a StatusResult. decodeStatusResult() hands the bytes to
 * MoJsonReader::decodeDocument() along with the expected root kind and a message for a root of
 * another kind. Its callback wraps the root object in a MoJsonReader that shares the caller's
 * error pointer, then runs readStatus(). readStatus() reads the top-level keys and passes each
 * nested object, or array of objects, to one of the small read helpers, each of which fills one
 * record from snake_case keys. The key strings must match the tool's output exactly, or the field
 * is not the one the tool wrote.
 */
#include "core/statusresult.h"

#include "core/mojsonreader.h"

namespace {
// Every hardware field is read with text(), so sizes and rates arrive as the tool's strings.
Hardware readHardware(MoJsonReader &r)
{
    Hardware h;
    h.model = r.text("model");
    h.cpuModel = r.text("cpu_model");
    h.totalRam = r.text("total_ram");
    h.diskSize = r.text("disk_size");
    h.osVersion = r.text("os_version");
    h.refreshRate = r.text("refresh_rate");
    return h;
}

// per_core is read as a list of doubles with reals(), and the four counts with integer().
CPU readCpu(MoJsonReader &r)
{
    CPU c;
    c.usage = r.real("usage");
    c.perCore = r.reals("per_core");
    c.perCoreEstimated = r.boolean("per_core_estimated");
    c.load1 = r.real("load1");
    c.load5 = r.real("load5");
    c.load15 = r.real("load15");
    c.coreCount = r.integer("core_count");
    c.logicalCPU = r.integer("logical_cpu");
    c.pCoreCount = r.integer("p_core_count");
    c.eCoreCount = r.integer("e_core_count");
    return c;
}

// Passed to optionalRecords() for the gpu key in readStatus().
GPU readGpu(MoJsonReader &r)
{
    GPU g;
    g.name = r.text("name");
    g.usage = r.real("usage");
    g.memoryUsed = r.integer("memory_used");
    g.memoryTotal = r.integer("memory_total");
    g.coreCount = r.integer("core_count");
    g.note = r.text("note");
    return g;
}

// used_percent is the only real here; the other numbers use integer(), and pressure stays text.
Memory readMemory(MoJsonReader &r)
{
    Memory m;
    m.used = r.integer("used");
    m.total = r.integer("total");
    m.available = r.integer("available");
    m.usedPercent = r.real("used_percent");
    m.swapUsed = r.integer("swap_used");
    m.swapTotal = r.integer("swap_total");
    m.cached = r.integer("cached");
    m.pressure = r.text("pressure");
    return m;
}

// Passed to records() for the disks key, so the disks list is not optional in the record.
Disk readDisk(MoJsonReader &r)
{
    Disk d;
    d.mount = r.text("mount");
    d.device = r.text("device");
    d.used = r.integer("used");
    d.total = r.integer("total");
    d.usedPercent = r.real("used_percent");
    d.fstype = r.text("fstype");
    d.external = r.boolean("external");
    return d;
}

// Brace-initialised in DiskIO's field order: read_rate fills readRate, then write_rate fills
// writeRate.
DiskIO readDiskIO(MoJsonReader &r)
{
    return {r.real("read_rate"), r.real("write_rate")};
}

// The rates keep the mbs suffix of their keys; ip is read as text.
NetworkInterface readInterface(MoJsonReader &r)
{
    NetworkInterface n;
    n.name = r.text("name");
    n.rxRateMbs = r.real("rx_rate_mbs");
    n.txRateMbs = r.real("tx_rate_mbs");
    n.ip = r.text("ip");
    return n;
}

// Both histories are lists of doubles read with reals().
NetworkHistory readHistory(MoJsonReader &r)
{
    NetworkHistory h;
    h.rxHistory = r.reals("rx_history");
    h.txHistory = r.reals("tx_history");
    return h;
}

// host and type stay text; enabled is a boolean.
Proxy readProxy(MoJsonReader &r)
{
    Proxy p;
    p.enabled = r.boolean("enabled");
    p.type = r.text("type");
    p.host = r.text("host");
    return p;
}

// time_left and health are read as text, not as numbers.
Battery readBattery(MoJsonReader &r)
{
    Battery b;
    b.percent = r.integer("percent");
    b.status = r.text("status");
    b.timeLeft = r.text("time_left");
    b.health = r.text("health");
    b.cycleCount = r.integer("cycle_count");
    b.capacity = r.integer("capacity");
    return b;
}

// fan_count is the only integer; every temperature, speed and power figure is read with real().
Thermal readThermal(MoJsonReader &r)
{
    Thermal t;
    t.cpuTemp = r.real("cpu_temp");
    t.gpuTemp = r.real("gpu_temp");
    t.batteryTemp = r.real("battery_temp");
    t.fanSpeed = r.real("fan_speed");
    t.fanCount = r.integer("fan_count");
    t.systemPower = r.real("system_power");
    t.adapterPower = r.real("adapter_power");
    t.batteryPower = r.real("battery_power");
    return t;
}

// battery is text here, unlike Battery::percent.
BluetoothDevice readBluetooth(MoJsonReader &r)
{
    BluetoothDevice b;
    b.name = r.text("name");
    b.connected = r.boolean("connected");
    b.battery = r.text("battery");
    return b;
}

// memory is a real and memory_bytes an integer, and both are kept.
TopProcess readTopProcess(MoJsonReader &r)
{
    TopProcess t;
    t.pid = r.integer("pid");
    t.ppid = r.integer("ppid");
    t.name = r.text("name");
    t.command = r.text("command");
    t.cpu = r.real("cpu");
    t.memory = r.real("memory");
    t.memoryBytes = r.integer("memory_bytes");
    return t;
}

// window stays the tool's text, and cpu_threshold is read as a real.
ProcessWatch readProcessWatch(MoJsonReader &r)
{
    ProcessWatch w;
    w.enabled = r.boolean("enabled");
    w.cpuThreshold = r.real("cpu_threshold");
    w.window = r.text("window");
    return w;
}

// Uses the optional readers, matching ProcessAlert's std::optional fields, so an alert may lack
// its pid or its name.
ProcessAlert readProcessAlert(MoJsonReader &r)
{
    ProcessAlert a;
    a.pid = r.optionalInteger("pid");
    a.name = r.optionalText("name");
    return a;
}

// Nested objects go through record() and arrays through records(). The keys gpu, batteries,
// bluetooth and top_processes go through optionalRecords(), matching the std::optional lists in
// StatusResult.
StatusResult readStatus(MoJsonReader &r)
{
    StatusResult s;
    s.collectedAt = r.date("collected_at");
    s.host = r.text("host");
    s.platform = r.text("platform");
    s.uptime = r.text("uptime");
    s.uptimeSeconds = r.integer("uptime_seconds");
    s.procs = r.integer("procs");
    s.hardware = r.record("hardware", readHardware);
    s.healthScore = r.integer("health_score");
    s.healthScoreMsg = r.text("health_score_msg");
    s.cpu = r.record("cpu", readCpu);
    s.gpu = r.optionalRecords("gpu", readGpu);
    s.memory = r.record("memory", readMemory);
    s.disks = r.records("disks", readDisk);
    s.trashSize = r.integer("trash_size");
    s.trashApprox = r.boolean("trash_approx");
    s.diskIO = r.record("disk_io", readDiskIO);
    s.network = r.records("network", readInterface);
    s.networkHistory = r.record("network_history", readHistory);
    s.proxy = r.record("proxy", readProxy);
    s.batteries = r.optionalRecords("batteries", readBattery);
    s.thermal = r.record("thermal", readThermal);
    // sensors alone is optional plain text rather than a record.
    s.sensors = r.optionalText("sensors");
    s.bluetooth = r.optionalRecords("bluetooth", readBluetooth);
    s.topProcesses = r.optionalRecords("top_processes", readTopProcess);
    s.processWatch = r.record("process_watch", readProcessWatch);
    // process_alerts is a plain list, read with records() like disks and network.
    s.processAlerts = r.records("process_alerts", readProcessAlert);
    return s;
}
} // namespace

std::optional<StatusResult> decodeStatusResult(const QByteArray &json, QString *error)
{
    // The expected root kind, and the message passed along for a root of another kind.
    return MoJsonReader::decodeDocument(json, error, QJsonValue::Object, QStringLiteral("Expected a status object"),
                                        [](const QJsonValue &root, QString *error) {
                                            // The reader writes to the same error pointer that the
                                            // caller passed in.
                                            MoJsonReader reader(root.toObject(), error);
                                            return readStatus(reader);
                                        });
}
