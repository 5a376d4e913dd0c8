#pragma once

#include <fstream>

#include <unistd.h>

// The resident memory of this process in KiB (what the benchmarks report
// bytes per node with: document arenas are mapped, not taken from the heap).
inline long residentKiB()
{
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
