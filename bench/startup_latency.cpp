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
// Then, in the warm state, the in-process steps of startup_steps.exe (where
// the time of a start goes), medians per step.
//
// Usage: startup_latency [RUNS] (per program and state, default 15).
//
// Environment (scripts/bench.sh sets it): DISPLAY with a window manager,
// WINEPREFIX with a running wineserver, TINTOVA_WIN_BUILD_DIR (the mingw
// build), TINTOVA_DESKTOP_DIR.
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
    if (red) return std::chrono::duration<double, std::milli>(now - start).count();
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

// Medians of the in-process steps of startup_steps.exe (see there) over
// `runs` starts of each configuration, alternating between them.
void PrintSteps(int runs) {
  const std::vector<std::vector<std::string>> configurations = {
      {"minimal"},
      {"minimal", "icon"},
      {"minimal", "children"},
      {"tintova"},
      {"tintova", "fonts", "cursors", "icons"}};
  // Per configuration: the steps in their order, and each step's times.
  std::vector<std::vector<std::string>> order(configurations.size());
  std::vector<std::map<std::string, std::vector<double>>> times(configurations.size());
  for (int run = 0; run < runs; ++run) {
    for (std::size_t c = 0; c < configurations.size(); ++c) {
      std::istringstream lines(e2e::RunHelper("startup_steps.exe", configurations[c]));
      std::map<std::string, double> sums;  // a step may come more than once
      std::string word;
      std::string name;
      double ms = 0;
      while (lines >> word >> name >> ms) {
        if (sums.find(name) == sums.end() && times[c].find(name) == times[c].end()) {
          order[c].push_back(name);
        }
        sums[name] += ms;
      }
      for (const auto& [step, sum] : sums) times[c][step].push_back(sum);
    }
  }
  std::printf("steps inside the process (startup_steps.exe), medians of %d starts, ms:\n", runs);
  for (std::size_t c = 0; c < configurations.size(); ++c) {
    std::string label;
    for (const std::string& word : configurations[c]) label += (label.empty() ? "" : " ") + word;
    std::printf("  %s:\n", label.c_str());
    double total = 0;
    for (const std::string& step : order[c]) {
      const double median = Median(times[c][step]);
      if (step != "process-to-main") total += median;
      std::printf("    %-32s %7.2f\n", step.c_str(), median);
    }
    std::printf("    %-32s %7.2f\n", "sum after main", total);
  }
}

int Run(int runs) {
  e2e::XDesktop desktop;
  // Far from the window, so that no hover changes what it shows.
  desktop.MoveTo({1000, 700});
  {
    const bench::WineDesktopKeeper keeper(std::chrono::minutes(10));
    if (!Measure(desktop, runs, "warm (desktop process running)", [] {
          // One that was ending as the keeper came may take a moment to be replaced.
          if (e2e::WaitFor(bench::WineDesktopRunning, std::chrono::seconds(5))) return true;
          std::fprintf(stderr, "the desktop process ended during the warm starts\n");
          return false;
        })) {
      return 1;
    }
    PrintSteps(runs);
  }
  if (!Measure(desktop, runs, "cold (desktop process ended before each start)", [] {
        if (bench::WaitForWineDesktopEnd()) return true;
        std::fprintf(stderr, "the desktop process did not end within 10 s\n");
        return false;
      })) {
    return 1;
  }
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
