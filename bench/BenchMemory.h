// What the process holds of memory, for the benchmarks' counters: the resident size and its peak
// (from /proc/self/status, the peak started over on request), and the heap's bytes in use.
#pragma once

#include <malloc.h>

#include <cstdint>
#include <fstream>
#include <string>

// The value of a "Name: N kB" line of /proc/self/status, in megabytes; 0 when missing.
inline double StatusMegabytes(const char* Name) {
  std::ifstream status("/proc/self/status");
  const std::string key = std::string(Name) + ":";
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, key.size(), key) == 0) return std::stod(line.substr(key.size())) / 1024.0;
  return 0;
}

inline double ResidentMegabytes() { return StatusMegabytes("VmRSS"); }
// The largest resident size since the start or since StartPeakOver.
inline double PeakResidentMegabytes() { return StatusMegabytes("VmHWM"); }
// The peak starts over from the present resident size.
inline void StartPeakOver() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The bytes the heap has handed out and not taken back (small and mapped blocks), in megabytes.
inline double HeapInUseMegabytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}
