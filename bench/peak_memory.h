// The benchmarks' measure of a process's peak memory.
#pragma once

#include <fstream>
#include <string>

namespace orvak::bench {

// The process's peak resident memory so far (VmHWM), in KiB; -1 when it cannot be read.
inline long PeakKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    return -1;
}

}  // namespace orvak::bench
