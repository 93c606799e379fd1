// Pointer move to magnifier on the screen: Tintova driven and watched
// through X (see drag_driver.h), several builds in one run: the current
// tintova.exe under Wine beside a baseline exe built from another revision,
// or the native tintova beside tintova.exe and gpick (see gpick_driver.h,
// where the zoomed view that follows the pointer is timed until it changes).
// The contenders alternate in blocks of moves, each block a fresh start of
// the program and one drag over the same stretch of the path, in ABC CBA
// order, so that drift on a busy machine hits all alike. Prints the
// median, the 90th and 99th percentiles and the worst move and the mean of
// each, and against the first contender the ratios of the medians and means
// and its p99 over the other's median.
//
// Usage: drag_latency MOVES CONTENDER...: MOVES per contender (default
// 1000); a CONTENDER an exe (absolute, or in the mingw build folder; under
// Wine), the native tintova's path, or `gpick` (run as GpickCommand()).
//
// Environment (scripts/bench.sh sets it): DISPLAY with a window manager,
// WINEPREFIX, TINTOVA_WIN_BUILD_DIR (the mingw build), TINTOVA_DESKTOP_DIR.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "drag_driver.h"
#include "gpick_driver.h"
#include "launch.h"

namespace {

constexpr int kBlock = 25;

struct Contender {
  bench::Launch launch;
  bool gpick = false;
  std::vector<double> ms;
  int missed = 0;
};

// One block: start the program, drag over `count` moves from path point
// `from`, release and close. False when the drag could not be made.
bool RunBlock(e2e::XDesktop& desktop, Contender& contender, int from, int count) {
  desktop.MoveTo(bench::kAway);
  if (contender.gpick) bench::ForgetGpickSettings();
  bench::StartedProgram program(desktop, contender.launch);
  bench::MoveTimes times;
  if (contender.gpick) {
    const std::optional<e2e::ClientWindow> window =
        program.WaitForAnyWindow(std::chrono::seconds(10));
    if (!window) {
      std::fprintf(stderr, "gpick showed no window\n");
      return false;
    }
    const std::optional<e2e::Point> probe =
        bench::BeginGpickPicking(desktop, *window, bench::PathPoint(from));
    if (!probe) return false;
    times = bench::TimeGpickMoves(desktop, *probe, from + 1, count);
  } else {
    if (!program.WaitForWindow("Tintova")) {
      std::fprintf(stderr, "%s showed no window\n", contender.launch.label.c_str());
      return false;
    }
    std::optional<e2e::HeldButton> held = bench::BeginDrag(desktop, bench::PathPoint(from));
    if (!held) return false;
    times = bench::TimeMoves(desktop, from + 1, count);
    held->Release();
  }
  contender.ms.insert(contender.ms.end(), times.ms.begin(), times.ms.end());
  contender.missed += times.missed;
  return times.missed <= 5;
}

int Run(int moves, const std::vector<std::string>& names) {
  e2e::XDesktop desktop;
  const e2e::PatternWindow pattern(desktop, bench::kPattern, bench::MakePattern());
  std::vector<Contender> contenders;
  for (const std::string& name : names) {
    const bool gpick = name == "gpick";
    contenders.push_back({bench::ParseLaunch(gpick ? bench::GpickCommand() : name), gpick, {}, 0});
  }
  for (int from = 0, block = 0; from < moves; from += kBlock, ++block) {
    const int count = std::min(kBlock, moves - from);
    // ABC CBA: none always goes first or follows the same one.
    for (std::size_t i = 0; i < contenders.size(); ++i) {
      Contender& contender = contenders[block % 2 == 0 ? i : contenders.size() - 1 - i];
      if (!RunBlock(desktop, contender, from, count)) return 1;
    }
  }
  std::printf("moves: %d per contender, in alternating blocks of %d, each block a fresh start\n",
              moves, kBlock);
  std::vector<bench::Latency> figures;
  for (const Contender& contender : contenders) {
    figures.push_back(bench::PrintLatency(contender.launch.label.c_str(), contender.ms));
    if (contender.missed > 0) {
      std::printf("  %d moves not shown within %lld s\n", contender.missed,
                  static_cast<long long>(bench::kMoveTimeout.count()));
    }
  }
  for (std::size_t i = 1; i < figures.size(); ++i) {
    if (figures[i].median <= 0) continue;
    std::printf("%s / %s: medians %.3f, means %.3f; p99 of %s / median of %s %.3f\n",
                contenders[0].launch.label.c_str(), contenders[i].launch.label.c_str(),
                figures[0].median / figures[i].median, figures[0].mean / figures[i].mean,
                contenders[0].launch.label.c_str(), contenders[i].launch.label.c_str(),
                figures[0].p99 / figures[i].median);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int moves = argc > 1 ? std::atoi(argv[1]) : 1000;
  try {
    return Run(moves, bench::ProgramsNamed(argc, argv));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "drag_latency: %s\n", error.what());
    return 1;
  }
}
