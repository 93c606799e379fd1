// The machine's processes as /proc shows them, for the benchmarks that wait
// for them or weigh them: each process's command line, environment, parent,
// processor time and memory.
#pragma once

#include <functional>
#include <string>

namespace bench {

// A file of /proc/PID, whole ("" when the process is gone or hides it).
std::string ReadProcFile(const std::string& pid, const char* file);

// Whether a NUL-separated list (a command line, an environment) holds `item`.
bool ListHolds(const std::string& list, const std::string& item);

// Calls `visit(pid, command line)` for each process until it returns true;
// whether one did.
bool AnyProcess(
    const std::function<bool(const std::string& pid, const std::string& command)>& visit);

// Whether a command line is that of the Xvfb serving $DISPLAY.
bool IsDisplayServer(const std::string& command);

// Whether a process is one of Wine's of the prefix in $WINEPREFIX: other
// prefixes on this machine have Wine processes of their own.
bool InWinePrefix(const std::string& pid);

// The parent's pid ("" when the process is gone).
std::string ParentOf(const std::string& pid);

// User and system time of a process, in clock ticks.
long long CpuTicks(const std::string& pid);

// Proportional and resident memory of a process (smaps_rollup), in kB; -1
// where it cannot be read.
struct ProcessMemory {
  long pss_kb = -1;
  long rss_kb = -1;
};
ProcessMemory ReadMemory(const std::string& pid);

}  // namespace bench
