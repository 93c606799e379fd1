// Pointer move to magnifier on the screen: the real tintova.exe under Wine,
// driven and watched through X (see drag_driver.h), and beside it, in the
// same run, a baseline exe built from another revision. The two alternate
// in blocks of moves, each block a fresh start of the program and one drag
// over the same stretch of the path, so that drift on a busy machine hits
// both alike. Prints the median, the 90th and 99th percentiles and the
// worst move and the mean of each, and the ratios of the medians and means.
//
// Usage: drag_latency [MOVES] [BASELINE_EXE]. MOVES per exe (default 1000);
// BASELINE_EXE a path (absolute, or in the mingw build folder); without it
// only the current build runs.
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
#include "e2e/program.h"

namespace {

constexpr int kBlock = 25;

struct Contender {
  std::string exe;  // as e2e::Program takes it: relative to the mingw build folder
  std::string label;
  std::vector<double> ms;
  int missed = 0;
};

// One block: start the program, drag over `count` moves from path point
// `from`, release and close. False when the drag could not be made.
bool RunBlock(e2e::XDesktop& desktop, Contender& contender, int from, int count) {
  desktop.MoveTo(bench::kAway);
  e2e::Program program(desktop, contender.exe);
  if (!program.WaitForWindow("Tintova")) {
    std::fprintf(stderr, "%s showed no window\n", contender.label.c_str());
    return false;
  }
  std::optional<e2e::HeldButton> held = bench::BeginDrag(desktop, bench::PathPoint(from));
  if (!held) return false;
  const bench::MoveTimes times = bench::TimeMoves(desktop, from + 1, count);
  held->Release();
  contender.ms.insert(contender.ms.end(), times.ms.begin(), times.ms.end());
  contender.missed += times.missed;
  return times.missed <= 5;
}

int Run(int moves, const char* baseline) {
  e2e::XDesktop desktop;
  const e2e::PatternWindow pattern(desktop, bench::kPattern, bench::MakePattern());
  std::vector<Contender> contenders = {{"tintova.exe", "current", {}, 0}};
  if (baseline != nullptr) contenders.push_back({baseline, "baseline", {}, 0});
  for (int from = 0, block = 0; from < moves; from += kBlock, ++block) {
    const int count = std::min(kBlock, moves - from);
    // ABBA: neither always goes first.
    for (std::size_t i = 0; i < contenders.size(); ++i) {
      Contender& contender = contenders[block % 2 == 0 ? i : contenders.size() - 1 - i];
      if (!RunBlock(desktop, contender, from, count)) return 1;
    }
  }
  std::printf("moves: %d per exe, in alternating blocks of %d, each block a fresh start\n", moves,
              kBlock);
  std::vector<bench::Latency> figures;
  for (const Contender& contender : contenders) {
    const std::string name = contender.label + " (" + contender.exe + ")";
    figures.push_back(bench::PrintLatency(name.c_str(), contender.ms));
    if (contender.missed > 0) {
      std::printf("  %d moves not shown within %lld s\n", contender.missed,
                  static_cast<long long>(bench::kMoveTimeout.count()));
    }
  }
  if (figures.size() == 2 && figures[1].median > 0) {
    std::printf("ratio current / baseline: medians %.3f, means %.3f\n",
                figures[0].median / figures[1].median, figures[0].mean / figures[1].mean);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int moves = argc > 1 ? std::atoi(argv[1]) : 1000;
  try {
    return Run(moves, argc > 2 ? argv[2] : nullptr);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "drag_latency: %s\n", error.what());
    return 1;
  }
}
