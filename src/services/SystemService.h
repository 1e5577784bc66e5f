#pragma once

#include "model/SystemTypes.h"

#include <QString>

// Samples the machine for the system widget: processor load, memory, the root volume, the
// busiest processes and a short hardware description. Blocking; runs on worker threads. The
// previous processor and process samples are kept between calls (under one lock) and the
// hardware description is read once per run.
class SystemService {
public:
    SystemService() = delete;

    // Where the kernel's files are read and which volume is measured; tests point these into
    // a fake tree.
    struct Roots {
        QString proc = QStringLiteral("/proc");
        QString sys = QStringLiteral("/sys");
        QString etc = QStringLiteral("/etc");
        QString disk = QStringLiteral("/");
        long clockTicksPerSecond = 0; // 0: the kernel's own (USER_HZ)
    };

    // Never throws; each figure that cannot be read falls back on its own (0, none or an
    // empty list). processLimit below 0 counts as 0.
    static SystemSnapshot snapshot(int processLimit);
    static SystemSnapshot snapshot(int processLimit, const Roots& roots);

    // Forgets the stored samples and the hardware description, as at the start of a run.
    static void resetState();
};
