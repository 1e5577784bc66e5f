#pragma once

#include "model/JsonCoder.h"

#include <QString>

#include <optional>
#include <vector>

// One busy process, identified by its name.
struct SystemProcess {
    QString name;
    double percent = 0; // may exceed 100 on several cores

    template <class V> void codec(V& v)
    {
        v.field("name", name);
        v.field("percent", percent);
    }
};

// One sample of the machine's state; sizes in units of 2^30 bytes.
struct SystemSnapshot {
    double diskUsedGB = 0;
    double diskTotalGB = 0;
    double memoryUsedGB = 0;
    double memoryTotalGB = 0;
    double uptime = 0; // seconds
    double load = 0;   // one-minute load average
    qint64 cores = 0;
    std::optional<double> cpuPercent;
    std::optional<double> memoryAppGB;
    std::optional<double> memoryWiredGB;
    std::optional<double> memoryCompressedGB;
    std::optional<std::vector<SystemProcess>> topProcesses;
    std::optional<QString> machineName;
    std::optional<QString> machineChip;
    std::optional<QString> modelIdentifier;
    std::optional<QString> serialNumber;

    // "42m", "5h 7m" or "3d 4h".
    QString uptimeText() const;

    template <class V> void codec(V& v)
    {
        v.field("diskUsedGB", diskUsedGB);
        v.field("diskTotalGB", diskTotalGB);
        v.field("memoryUsedGB", memoryUsedGB);
        v.field("memoryTotalGB", memoryTotalGB);
        v.field("uptime", uptime);
        v.field("load", load);
        v.field("cores", cores);
        v.field("cpuPercent", cpuPercent);
        v.field("memoryAppGB", memoryAppGB);
        v.field("memoryWiredGB", memoryWiredGB);
        v.field("memoryCompressedGB", memoryCompressedGB);
        v.field("topProcesses", topProcesses);
        v.field("machineName", machineName);
        v.field("machineChip", machineChip);
        v.field("modelIdentifier", modelIdentifier);
        v.field("serialNumber", serialNumber);
    }
};

// The settings of one system widget, kept as stored; the store bounds both when it uses them.
struct SystemConfig {
    qint64 refreshSeconds = 15;
    qint64 processCount = 6;

    template <class V> void codec(V& v)
    {
        v.field("refreshSeconds", refreshSeconds, json::Default);
        v.field("processCount", processCount, json::Default);
    }
    bool operator==(const SystemConfig&) const = default;
};
