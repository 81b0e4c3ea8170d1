#pragma once
// The process's own memory as the kernel counts it (/proc/self/status), for the benchmarks that weigh a run.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace bench {

// A field of /proc/self/status ("VmRSS:", "VmHWM:", "RssAnon:", ...) in MB (10^6 bytes); 0 when it is not there.
inline double statusMB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atof(line.c_str() + std::strlen(field)) * 1024 / 1e6;
    return 0;
}

// Starts the peak (VmHWM) again from the memory resident now.
inline void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace bench
