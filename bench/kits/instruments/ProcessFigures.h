// The process's own figures, for the benchmarks that print what a step costs in memory and in
// processor time beside its wall time.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace kovabench {

// A field of /proc/self/status in MB (0 where the system does not say): "VmRSS:" the resident
// memory now, "VmHWM:" its peak since the last ResetPeakRss.
inline double StatusMb(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kb = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0) kb = std::atof(line + n + 1);
    std::fclose(f);
    return kb / 1024.0;
}

// Starts the peak resident memory (VmHWM) anew from the memory held now.
inline void ResetPeakRss() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// The process's CPU time so far (all its threads), in microseconds.
inline double CpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

}  // namespace kovabench
