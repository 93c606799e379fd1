// Memory of everything a picker needs while it runs, on one X display, for
// several pickers in one run: the proportional set size (PSS, from
// /proc/PID/smaps_rollup) of the program's process, of the processes it
// started, of every process that came up with it on this display, and for
// a program under Wine of every Wine process of its prefix (the wineserver,
// the desktop process, the services). Shared pages count once in all, split
// among the processes that map them. The X server's growth while the
// program runs is shown beside it, not added: it is work the server does for
// every client alike and varies with what it last freed.
//
// Each round starts each contender in turn (the order rotating), waits for
// its painted window, lets it settle for 2 s, weighs it, and closes it.
// Prints per contender the median, quartiles and range of the total, the
// median RSS and the processes, for several processes the median of each,
// and the first contender's median over each other's.
//
// Usage: memory_compare ROUNDS CONTENDER...: a CONTENDER an exe (under
// Wine), the native tintova's path, or `gpick` (see launch.h).
//
// Environment (scripts/bench.sh sets it): DISPLAY with a window manager,
// WINEPREFIX with a running wineserver, TINTOVA_WIN_BUILD_DIR,
// TINTOVA_DESKTOP_DIR.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "drag_driver.h"
#include "e2e/program.h"
#include "gpick_driver.h"
#include "launch.h"
#include "processes.h"
#include "stats.h"
#include "wine_desktop.h"

namespace {

using bench::Median;
using bench::Quantile;
namespace layout = e2e::layout;

constexpr e2e::Pixel kRed = 0xFF0000;
constexpr auto kSettle = std::chrono::seconds(2);

struct Contender {
  bench::Launch launch;
  bool gpick = false;
  std::vector<double> pss_mb;
  std::vector<double> rss_mb;
  std::vector<double> x_growth_mb;
  std::vector<double> processes;
  std::map<std::string, std::vector<double>> by_process;  // PSS MB per command name
};

std::set<std::string> AllPids() {
  std::set<std::string> pids;
  bench::AnyProcess([&](const std::string& pid, const std::string&) {
    pids.insert(pid);
    return false;
  });
  return pids;
}

std::string XServerPid() {
  std::string found;
  bench::AnyProcess([&](const std::string& pid, const std::string& command) {
    if (bench::IsDisplayServer(command)) found = pid;
    return !found.empty();
  });
  return found;
}

// The processes the program needs: its own, those it started (however far
// down), those that came up since `before` on this display, and for Wine
// those of the prefix.
std::vector<std::string> NeededBy(const std::string& program, bool wine,
                                  const std::set<std::string>& before) {
  const std::string display = std::string("DISPLAY=") + std::getenv("DISPLAY");
  std::map<std::string, std::string> parents;
  std::vector<std::string> needed;
  bench::AnyProcess([&](const std::string& pid, const std::string&) {
    parents[pid] = bench::ParentOf(pid);
    const bool new_here =
        before.count(pid) == 0 && bench::ListHolds(bench::ReadProcFile(pid, "environ"), display);
    if (pid == program || new_here || (wine && bench::InWinePrefix(pid))) needed.push_back(pid);
    return false;
  });
  for (const auto& [pid, parent] : parents) {
    for (std::string up = parent; !up.empty() && up != "0" && up != "1"; up = parents[up]) {
      if (up == program) needed.push_back(pid);
      if (up == program) break;
    }
  }
  std::sort(needed.begin(), needed.end());
  needed.erase(std::unique(needed.begin(), needed.end()), needed.end());
  return needed;
}

std::string CommandName(const std::string& pid) {
  std::string comm = bench::ReadProcFile(pid, "comm");
  while (!comm.empty() && comm.back() == '\n') comm.pop_back();
  return comm;
}

// One start, weighed (and the figures kept when `count`); false when the
// program showed no window.
bool Weigh(e2e::XDesktop& desktop, Contender& contender, bool count) {
  bench::WaitForWineIdle();
  const std::set<std::string> before = AllPids();
  const std::string x_server = XServerPid();
  const long x_before = bench::ReadMemory(x_server).pss_kb;
  if (contender.gpick) bench::ForgetGpickSettings();
  bench::StartedProgram program(desktop, contender.launch);
  const bool painted =
      contender.gpick
          ? program.WaitForAnyWindow().has_value()
          : program.WaitForWindow("Tintova") && e2e::WaitFor([&] {
              return desktop.PixelAt(layout::OnScreen(layout::SwatchInterior().Center())) == kRed;
            });
  if (!painted) {
    std::fprintf(stderr, "%s showed no window\n", contender.launch.label.c_str());
    return false;
  }
  std::this_thread::sleep_for(kSettle);
  if (!count) return true;
  long pss = 0;
  long rss = 0;
  std::map<std::string, long> by_name;
  const std::vector<std::string> pids =
      NeededBy(std::to_string(program.pid()), contender.launch.wine, before);
  for (const std::string& pid : pids) {
    const bench::ProcessMemory memory = bench::ReadMemory(pid);
    if (memory.pss_kb < 0) continue;
    pss += memory.pss_kb;
    rss += memory.rss_kb;
    by_name[CommandName(pid)] += memory.pss_kb;
  }
  contender.pss_mb.push_back(pss / 1024.0);
  contender.rss_mb.push_back(rss / 1024.0);
  contender.processes.push_back(static_cast<double>(pids.size()));
  contender.x_growth_mb.push_back((bench::ReadMemory(x_server).pss_kb - x_before) / 1024.0);
  for (const auto& [name, kb] : by_name) contender.by_process[name].push_back(kb / 1024.0);
  return true;
}

int Run(int rounds, const std::vector<std::string>& names) {
  e2e::XDesktop desktop;
  desktop.MoveTo(bench::kAway);
  std::vector<Contender> contenders;
  for (const std::string& name : names) {
    const bool gpick = name == "gpick";
    Contender contender;
    contender.launch = bench::ParseLaunch(gpick ? bench::GpickCommand() : name);
    contender.gpick = gpick;
    contenders.push_back(std::move(contender));
  }
  // Round -1 warms the caches (and a fresh Wine prefix, whose first start
  // takes long); it is not counted.
  for (int round = -1; round < rounds; ++round) {
    for (std::size_t k = 0; k < contenders.size(); ++k) {
      Contender& contender =
          contenders[(k + static_cast<std::size_t>(round + 1)) % contenders.size()];
      if (!Weigh(desktop, contender, round >= 0)) return 1;
    }
  }
  std::printf("%d starts each, in turn; weighed %lld s after the first paint, in MB\n", rounds,
              static_cast<long long>(kSettle.count()));
  for (const Contender& c : contenders) {
    const std::vector<double>& t = c.pss_mb;
    std::printf(
        "%-22s PSS median %7.2f  quartiles %7.2f .. %7.2f  min %7.2f  max %7.2f;  RSS %7.2f;  "
        "processes %.0f;  X server's growth %+.2f\n",
        c.launch.label.c_str(), Median(t), Quantile(t, 0.25), Quantile(t, 0.75),
        *std::min_element(t.begin(), t.end()), *std::max_element(t.begin(), t.end()),
        Median(c.rss_mb), Median(c.processes), Median(c.x_growth_mb));
    if (c.by_process.size() < 2) continue;
    for (const auto& [name, mb] : c.by_process) {
      std::printf("    %-18s %7.2f\n", name.c_str(), Median(mb));
    }
  }
  for (std::size_t i = 1; i < contenders.size(); ++i) {
    std::printf("PSS %s / %s: %.3f (medians)\n", contenders[0].launch.label.c_str(),
                contenders[i].launch.label.c_str(),
                Median(contenders[0].pss_mb) / Median(contenders[i].pss_mb));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: memory_compare ROUNDS CONTENDER...\n");
    return 2;
  }
  try {
    return Run(std::max(1, std::atoi(argv[1])), std::vector<std::string>(argv + 2, argv + argc));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "memory_compare: %s\n", error.what());
    return 1;
  }
}
