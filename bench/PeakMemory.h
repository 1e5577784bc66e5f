#pragma once

#include <fstream>
#include <string>

// The peak resident size of this process, for benchmarks that print their memory.
namespace PeakMemory {

// The peak resident size so far, in kB, from /proc/self/status.
inline long peakKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// Starts the peak over at the present resident size.
inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace PeakMemory
