// Start to first paint under Wine: the time from starting `wine EXE` until
// the swatch's red pixels show on the X screen, for tintova.exe and for
// minimal_window.exe (one window where Tintova's is, painted red) and for
// minimal_manifest.exe (the same with Tintova's manifest), with the
// same harness and a running wineserver, in the two states a start meets:
//
// - warm: Wine's desktop process (explorer.exe /desktop) runs, kept alive
//   by desktop_keeper.exe, as when another Wine program is open or one
//   closed less than a second ago;
// - cold: the desktop process has ended (polled for before each start, at
//   most 10 s), as for a start after a pause; the start brings it up.
//
// In each state runs alternate between the three programs after one
// unmeasured start of each; prints the medians and their ratio per state.
//
// Then, in each state, startup_steps.exe (Tintova's start path, and the
// minimal window's, timed step by step inside the process) started as the
// programs are, its steps placed between the fork and the red swatch on the
// screen: medians per step.
//
// Usage: startup_latency [RUNS] (per program and state, default 15).
//
// Environment (scripts/bench.sh sets it): DISPLAY with a window manager,
// WINEPREFIX with a running wineserver, TINTOVA_WIN_BUILD_DIR (the mingw
// build), TINTOVA_DESKTOP_DIR.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/program.h"
#include "e2e/x_desktop.h"
#include "wine_desktop.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace layout = e2e::layout;

constexpr e2e::Pixel kRed = 0xFF0000;
constexpr auto kPollStep = std::chrono::microseconds(250);
constexpr auto kStartTimeout = std::chrono::seconds(20);
// The floor, the floor with Tintova's manifest, Tintova.
constexpr const char* kExes[] = {"minimal_window.exe", "minimal_manifest.exe", "tintova.exe"};
constexpr int kPrograms = 3;

// Milliseconds from the start of `exe` until `probe` shows red; nothing when
// it never did. The program is closed before this returns.
std::optional<double> TimeStart(e2e::XDesktop& desktop, const char* exe, e2e::Point probe) {
  if (!e2e::WaitFor([&] { return desktop.PixelAt(probe) != kRed; })) {
    std::fprintf(stderr, "the swatch's place is still red before the start\n");
    return std::nullopt;
  }
  const auto start = Clock::now();
  e2e::Program program(desktop, exe);
  for (;;) {
    const bool red = desktop.PixelAt(probe) == kRed;
    const auto now = Clock::now();
    if (red) {
      // The close at the end goes to the listed windows: wait for the listing,
      // which may come after the first picture.
      e2e::WaitFor([&] { return !program.Windows().empty(); }, std::chrono::seconds(5));
      return std::chrono::duration<double, std::milli>(now - start).count();
    }
    if (now - start > kStartTimeout || !program.Running()) return std::nullopt;
    std::this_thread::sleep_for(kPollStep);
  }
}

// The value below which `fraction` of the samples lie.
double Quantile(std::vector<double> samples, double fraction) {
  std::sort(samples.begin(), samples.end());
  const auto at =
      static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
  return samples[at];
}

double Median(const std::vector<double>& samples) { return Quantile(samples, 0.5); }

// Runs alternate between the programs; `before_each` sets the state.
// False when a start failed.
template <typename Prepare>
bool Measure(e2e::XDesktop& desktop, int runs, const char* state, Prepare&& before_each) {
  const e2e::Point probe = layout::OnScreen(layout::kSwatchInterior.Center());
  std::vector<double> times[kPrograms];
  for (int run = -1; run < runs; ++run) {
    for (int which = 0; which < kPrograms; ++which) {
      if (!before_each()) return false;
      const std::optional<double> ms = TimeStart(desktop, kExes[which], probe);
      if (!ms) {
        std::fprintf(stderr, "%s: no red swatch within %lld s\n", kExes[which],
                     static_cast<long long>(kStartTimeout.count()));
        return false;
      }
      if (run >= 0) times[which].push_back(*ms);  // run -1 warms the caches
    }
  }
  std::printf("%s: %d starts each, alternating, after one unmeasured start of each\n", state, runs);
  for (int which = 0; which < kPrograms; ++which) {
    const std::vector<double>& t = times[which];
    std::printf("  %-20s median %6.1f ms  quartiles %6.1f .. %6.1f  min %6.1f  max %6.1f\n",
                kExes[which], Median(t), Quantile(t, 0.25), Quantile(t, 0.75),
                *std::min_element(t.begin(), t.end()), *std::max_element(t.begin(), t.end()));
  }
  // The lower quartile is the less disturbed by a busy machine.
  std::printf("  ratio tintova / minimal: %.3f (lower quartiles %.3f)\n",
              Median(times[2]) / Median(times[0]),
              Quantile(times[2], 0.25) / Quantile(times[0], 0.25));
  std::printf("  ratio minimal with the manifest / minimal: %.3f (lower quartiles %.3f)\n",
              Median(times[1]) / Median(times[0]),
              Quantile(times[1], 0.25) / Quantile(times[0], 0.25));
  std::fflush(stdout);
  return true;
}

// One start of startup_steps.exe (see there), placed on the harness's clock:
// from the fork to the process's creation, its steps, and from its last
// step to the red swatch on the X screen.
using Steps = std::vector<std::pair<std::string, double>>;

double UnixMsNow() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::optional<Steps> RunSteps(e2e::XDesktop& desktop, const std::vector<std::string>& options) {
  const e2e::Point probe = layout::OnScreen(layout::kSwatchInterior.Center());
  if (!e2e::WaitFor([&] { return desktop.PixelAt(probe) != kRed; })) return std::nullopt;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  std::vector<std::string> argv{"wine", e2e::WinBuildFile("startup_steps.exe")};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.emplace_back("stay");
  const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const double forked = UnixMsNow();
  e2e::ChildProcess steps(argv, fds[1], quiet);
  close(fds[1]);
  close(quiet);
  double red = 0;
  while (red == 0 && steps.Running() && UnixMsNow() - forked < 20000) {
    if (desktop.PixelAt(probe) == kRed) red = UnixMsNow();
    std::this_thread::sleep_for(kPollStep);
  }
  // The close goes to the listed windows: wait for the listing, which may
  // come after the first picture.
  bool closed = false;
  e2e::WaitFor(
      [&] {
        for (const auto& window : desktop.ClientWindows()) {
          if (window.pid != steps.pid()) continue;
          desktop.RequestClose(window.id);
          closed = true;
        }
        return closed || !steps.Running();
      },
      std::chrono::seconds(5));
  if (!steps.WaitForExit(std::chrono::seconds(3))) steps.Kill();
  // NOTE: Wine services that the program started may hold the pipe open:
  // read what is there, without waiting for its end.
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(fds[0]);
  if (red == 0) return std::nullopt;

  Steps result;
  std::istringstream lines(text);
  std::string word;
  std::string name;
  double ms = 0;
  double at = 0;
  double last = 0;
  while (lines >> word >> name >> ms >> at) {
    if (name == "process-to-main") result.emplace_back("wine-to-process", at - ms - forked);
    last = at;
    const auto same = std::find_if(result.begin(), result.end(),
                                   [&](const auto& step) { return step.first == name; });
    if (same != result.end()) {
      same->second += ms;  // a step may come more than once
    } else {
      result.emplace_back(name, ms);
    }
  }
  if (result.empty()) return std::nullopt;
  result.emplace_back("last-step-to-screen", red - last);
  result.emplace_back("total-fork-to-screen", red - forked);
  return result;
}

// Medians of the steps over `runs` starts of each configuration, alternating
// between them; `before_each` sets the state.
template <typename Prepare>
bool PrintSteps(e2e::XDesktop& desktop, int runs, const char* state,
                const std::vector<std::vector<std::string>>& configurations,
                Prepare&& before_each) {
  std::vector<std::vector<std::string>> order(configurations.size());
  std::vector<std::map<std::string, std::vector<double>>> times(configurations.size());
  for (int run = 0; run < runs; ++run) {
    for (std::size_t c = 0; c < configurations.size(); ++c) {
      if (!before_each()) return false;
      const std::optional<Steps> steps = RunSteps(desktop, configurations[c]);
      if (!steps) {
        std::fprintf(stderr, "startup_steps.exe did not show its swatch\n");
        return false;
      }
      for (const auto& [step, ms] : *steps) {
        if (times[c].find(step) == times[c].end()) order[c].push_back(step);
        times[c][step].push_back(ms);
      }
    }
  }
  std::printf("%s: steps of startup_steps.exe, medians of %d starts, ms:\n", state, runs);
  for (std::size_t c = 0; c < configurations.size(); ++c) {
    std::string label;
    for (const std::string& word : configurations[c]) label += (label.empty() ? "" : " ") + word;
    std::printf("  %s:\n", label.c_str());
    for (const std::string& step : order[c]) {
      std::printf("    %-32s %7.2f\n", step.c_str(), Median(times[c][step]));
    }
  }
  std::fflush(stdout);
  return true;
}

int Run(int runs) {
  e2e::XDesktop desktop;
  // Far from the window, so that no hover changes what it shows.
  desktop.MoveTo({1000, 700});
  const auto warm = [] {
    if (bench::WineDesktopRunning()) return true;
    std::fprintf(stderr, "the desktop process ended during the warm starts\n");
    return false;
  };
  const auto cold = [] {
    if (bench::WaitForWineDesktopEnd()) return true;
    std::fprintf(stderr, "the desktop process did not end within 10 s\n");
    return false;
  };
  {
    const bench::WineDesktopKeeper keeper(std::chrono::minutes(10));
    if (!Measure(desktop, runs, "warm (desktop process running)", warm)) return 1;
    if (!PrintSteps(desktop, runs, "warm",
                    {{"minimal"},
                     {"minimal", "icon"},
                     {"minimal", "children"},
                     {"tintova"},
                     {"tintova", "fonts", "cursors", "icons"}},
                    warm)) {
      return 1;
    }
  }
  if (!Measure(desktop, runs, "cold (desktop process ended before each start)", cold)) return 1;
  if (!PrintSteps(desktop, runs, "cold", {{"minimal"}, {"tintova"}}, cold)) return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
  try {
    return Run(runs);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "startup_latency: %s\n", error.what());
    return 1;
  }
}
