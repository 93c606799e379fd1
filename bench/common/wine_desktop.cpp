#include "wine_desktop.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "processes.h"

namespace bench {
namespace {

// The processes of the prefix and the X server of the display.
std::vector<std::string> WineAndXProcesses() {
  std::vector<std::string> pids;
  AnyProcess([&](const std::string& pid, const std::string& command) {
    if (IsDisplayServer(command) || InWinePrefix(pid)) pids.push_back(pid);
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
    return command.find("explorer.exe") != std::string::npos && ListHolds(command, "/desktop") &&
           InWinePrefix(pid);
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
