// Start to first paint under Wine: the time from starting `wine EXE` until
// the swatch's red pixels show on the X screen, for tintova.exe and for
// minimal_window.exe (one window where Tintova's is, painted red), with the
// same harness and a warm wineserver. Runs alternate between the two after
// one unmeasured start of each; prints the medians and their ratio.
//
// Environment (scripts/bench.sh sets it): DISPLAY with a window manager,
// WINEPREFIX with a running wineserver, TINTOVA_WIN_BUILD_DIR (the mingw
// build), TINTOVA_DESKTOP_DIR.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <thread>
#include <vector>

#include "e2e/program.h"
#include "e2e/x_desktop.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace layout = e2e::layout;

constexpr e2e::Pixel kRed = 0xFF0000;
constexpr auto kPollStep = std::chrono::microseconds(250);
constexpr auto kStartTimeout = std::chrono::seconds(20);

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

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

int Run(int runs) {
  e2e::XDesktop desktop;
  const e2e::Point probe = layout::OnScreen(layout::SwatchInterior().Center());
  // Far from the window, so that no hover changes what it shows.
  desktop.MoveTo({1000, 700});
  const char* const exes[] = {"minimal_window.exe", "tintova.exe"};
  std::vector<double> times[2];
  for (int run = -1; run < runs; ++run) {
    for (int which = 0; which < 2; ++which) {
      const std::optional<double> ms = TimeStart(desktop, exes[which], probe);
      if (!ms) {
        std::fprintf(stderr, "%s: no red swatch within %lld s\n", exes[which],
                     static_cast<long long>(kStartTimeout.count()));
        return 1;
      }
      if (run >= 0) times[which].push_back(*ms);  // run -1 warms the caches
    }
  }
  const double floor = Median(times[0]);
  const double tintova = Median(times[1]);
  std::printf("starts: %d each, alternating, after one unmeasured start of each\n", runs);
  for (int which = 0; which < 2; ++which) {
    std::printf("%-20s median %7.1f ms  (min %.1f, max %.1f)\n", exes[which], Median(times[which]),
                *std::min_element(times[which].begin(), times[which].end()),
                *std::max_element(times[which].begin(), times[which].end()));
  }
  std::printf("ratio: %.3f\n", tintova / floor);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
  try {
    return Run(runs);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "startup_latency: %s\n", error.what());
    return 1;
  }
}
