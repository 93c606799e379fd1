#include "wine_desktop.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A NUL-separated list (a command line, an environment) holds `item`.
bool Holds(const std::string& list, const std::string& item) {
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = std::min(list.find('\0', at), list.size());
    if (list.compare(at, end - at, item) == 0) return true;
    at = end + 1;
  }
  return false;
}

// Calls `visit(pid, command line)` for each process until it returns true;
// whether one did.
template <class Visit>
bool AnyProcess(Visit&& visit) {
  const std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
  if (!proc) return false;
  while (const dirent* entry = readdir(proc.get())) {
    const std::string pid = entry->d_name;
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    if (visit(pid, ReadAll("/proc/" + pid + "/cmdline"))) return true;
  }
  return false;
}

// Whether a process belongs to the prefix in $WINEPREFIX: other prefixes on
// this machine have Wine processes of their own.
bool InThisPrefix(const std::string& pid) {
  const char* prefix = std::getenv("WINEPREFIX");
  return prefix != nullptr &&
         Holds(ReadAll("/proc/" + pid + "/environ"), std::string("WINEPREFIX=") + prefix);
}

// User and system time of a process, in clock ticks: fields 14 and 15 of
// its stat, counted after the command's closing bracket.
long long CpuTicks(const std::string& pid) {
  const std::string stat = ReadAll("/proc/" + pid + "/stat");
  std::istringstream fields(stat.substr(std::min(stat.rfind(')') + 2, stat.size())));
  std::string field;
  for (int i = 3; i < 14 && fields >> field; ++i) {
  }
  long long user = 0;
  long long system = 0;
  return fields >> user >> system ? user + system : 0;
}

// The processes of the prefix and the X server of the display.
std::vector<std::string> WineAndXProcesses() {
  const char* display = std::getenv("DISPLAY");
  std::vector<std::string> pids;
  AnyProcess([&](const std::string& pid, const std::string& command) {
    const bool x_server =
        command.rfind("Xvfb", 0) == 0 && display != nullptr && Holds(command, display);
    if (x_server || InThisPrefix(pid)) pids.push_back(pid);
    return false;
  });
  return pids;
}

// Their processor time, in clock ticks (one that has ended counts nothing).
long long TicksOf(const std::vector<std::string>& pids) {
  long long ticks = 0;
  for (const std::string& pid : pids) ticks += CpuTicks(pid);
  return ticks;
}

}  // namespace

bool WaitForWineIdle(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  // One scan of the machine's processes; then only theirs are read.
  const std::vector<std::string> pids = WineAndXProcesses();
  long long last = TicksOf(pids);
  auto unchanged_since = Clock::now();
  return e2e::WaitFor(
      [&] {
        const long long now = TicksOf(pids);
        if (now != last) {
          last = now;
          unchanged_since = Clock::now();
        }
        return Clock::now() - unchanged_since >= quiet;
      },
      timeout);
}

bool WineDesktopRunning() {
  return AnyProcess([](const std::string& pid, const std::string& command) {
    return command.find("explorer.exe") != std::string::npos && Holds(command, "/desktop") &&
           InThisPrefix(pid);
  });
}

bool WaitForWineDesktopEnd(std::chrono::milliseconds timeout) {
  return e2e::WaitFor([] { return !WineDesktopRunning(); }, timeout);
}

WineDesktopKeeper::WineDesktopKeeper(std::chrono::seconds lifetime)
    : process_([lifetime] {
        // NOTE: a program that connects while the desktop process is ending
        // keeps nothing alive: the process ends all the same and no new one
        // comes for it. Start on a desktop without one.
        if (!WaitForWineDesktopEnd()) throw std::runtime_error("the desktop process does not end");
        return e2e::StartWine(
            {"wine", e2e::WinBuildFile("desktop_keeper.exe"), std::to_string(lifetime.count())});
      }()) {
  if (!e2e::WaitFor(WineDesktopRunning)) {
    throw std::runtime_error("desktop_keeper.exe started no desktop process");
  }
}

}  // namespace bench
