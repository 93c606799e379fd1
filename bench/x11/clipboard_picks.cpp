// Picks and copies of the real tintova.exe under Wine, or of the native program, while X clients
// read the clipboard (the
// clipboard benchmark starts them): each round is a later drag from the swatch, whose press
// jumps the pointer to the last pick, one XTest move from there to a new point of a pattern
// whose every pixel has its own colour, and the release; then a click on the hex button copies
// what the swatch shows. Prints how many picks showed exactly the point moved to (the
// magnifier's whole view, within kMoveTimeout of the move) and how many copies put exactly the
// shown colour on the X clipboard, how many picks showed another point on the way (a sample
// taken elsewhere first) and the slowest pick, and describes each one that failed.
//
// Usage: clipboard_picks [PICKS] [EXE...]: PICKS (default 300) for each exe (default
// tintova.exe; a path, absolute or in the mingw build folder), one after the other; a name
// without ".exe" is a native program, run as it is. Environment as for drag_latency.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "drag_driver.h"
#include "e2e/program.h"
#include "launch.h"

namespace {

using Clock = std::chrono::steady_clock;
using e2e::Point;
namespace layout = e2e::layout;

// The new point of each round: alternately somewhere in the middle of the pattern, and that
// point moved by (97, 61), the move of the faults first seen.
Point PickPoint(int round) {
  const int pair = round / 2;
  const Point base{bench::kPattern.x + 140 + pair * 37 % 100,
                   bench::kPattern.y + 100 + pair * 53 % 120};
  return round % 2 == 0 ? base : base + Point{97, 61};
}

struct Tally {
  int exact_picks = 0;
  int exact_copies = 0;
  int rounds = 0;
  double slowest_pick_ms = 0;
  int strayed_picks = 0;  // the swatch showed another point on the way
};

struct PickResult {
  double ms = -1;  // from the move until the magnifier showed its point; negative: never
  bool strayed = false;
};

// Polls until the X cursor differs from `before`; whether it did within the move timeout.
bool CursorChangesFrom(e2e::XDesktop& desktop, const e2e::Image& before) {
  return e2e::WaitFor([&] { return !(desktop.Cursor().argb == before); }, bench::kMoveTimeout);
}

// One drag: the press on the swatch, one move to `to`, the release; throws when the program did
// not answer the press or the release. The swatch is watched from the move on: any colour but the
// one it had and the one of `to` is a sample taken elsewhere (every pixel of the pattern has its
// own colour).
PickResult Pick(e2e::XDesktop& desktop, Point to, std::optional<Point> last) {
  const Point swatch = layout::OnScreen(layout::Swatch().Center());
  const e2e::Image before = desktop.Cursor().argb;
  desktop.MoveTo(swatch);
  if (!CursorChangesFrom(desktop, before)) throw std::runtime_error("no pick cursor on the swatch");
  const e2e::Image over = desktop.Cursor().argb;
  e2e::HeldButton held = desktop.Press(1);
  // The drag cursor shows once the press has been handled, after the jump to the last pick.
  if (!CursorChangesFrom(desktop, over)) throw std::runtime_error("the press started no drag");
  if (last && !e2e::WaitFor([&] { return desktop.Pointer() == *last; }, bench::kMoveTimeout)) {
    throw std::runtime_error("the press did not jump to the last pick");
  }
  const Point swatch_probe = layout::OnScreen(layout::SwatchInterior().Center());
  const e2e::Pixel shown_before = desktop.PixelAt(swatch_probe);
  const e2e::Pixel target = bench::PatternColor(to);
  PickResult result;
  const auto start = Clock::now();
  desktop.MoveTo(to);
  for (e2e::Pixel shown = shown_before;
       shown != target && Clock::now() - start < bench::kMoveTimeout;
       shown = desktop.PixelAt(swatch_probe)) {
    if (shown != shown_before) result.strayed = true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  result.ms = bench::WaitForSampleAt(desktop, to, start);
  if (result.ms < 0) {
    const e2e::Pixel shown = desktop.PixelAt(swatch_probe);
    std::printf(
        "  pick at (%d,%d) from (%d,%d): the swatch shows %s, the pattern there is %s; "
        "X has the pointer at (%d,%d)\n",
        to.x, to.y, last ? last->x : -1, last ? last->y : -1, e2e::RgbText(shown).c_str(),
        e2e::RgbText(target).c_str(), desktop.Pointer().x, desktop.Pointer().y);
  }
  held.Release();
  if (!e2e::WaitFor([&] { return desktop.Pointer() == swatch; }, bench::kMoveTimeout)) {
    throw std::runtime_error("the release did not return the pointer to the swatch");
  }
  return result;
}

// A click on the hex button; whether the X clipboard then held what the swatch shows.
bool Copy(e2e::XDesktop& desktop, e2e::XFixesCounter& clipboard_taken) {
  const std::string shown =
      e2e::RgbText(desktop.PixelAt(layout::OnScreen(layout::SwatchInterior().Center())));
  const int taken = clipboard_taken.Count();
  desktop.MoveTo(layout::OnScreen(layout::HexButton().Center()));
  desktop.Press(1).Release();
  // Read once the copy has reached X, so that the read does not race the copy.
  if (!e2e::WaitFor([&] { return clipboard_taken.Count() > taken; }, bench::kMoveTimeout)) {
    std::printf("  copy of %s: no one took the clipboard\n", shown.c_str());
    return false;
  }
  const std::optional<std::string> text = e2e::ReadClipboard();
  if (text == shown) return true;
  std::printf("  copy of %s: the clipboard holds %s\n", shown.c_str(),
              text ? text->c_str() : "nothing");
  return false;
}

Tally Run(e2e::XDesktop& desktop, const std::string& exe, int picks) {
  desktop.MoveTo(bench::kAway);
  std::optional<e2e::Program> started;
  if (exe.ends_with(".exe")) {
    started.emplace(desktop, exe);
  } else {
    // The native program, on the end-to-end tests' native route.
    setenv("TINTOVA_PROGRAM", "native", 1);
    setenv("TINTOVA_LINUX_PROGRAM", exe.c_str(), 1);
    started.emplace(desktop);
  }
  e2e::Program& program = *started;
  if (!program.WaitForWindow("Tintova")) throw std::runtime_error(exe + " showed no window");
  e2e::XFixesCounter clipboard_taken(e2e::XFixesCounter::Event::kClipboardTaken);
  Tally tally;
  std::optional<Point> last;
  for (int round = 0; round < picks; ++round) {
    const Point to = PickPoint(round);
    const PickResult pick = Pick(desktop, to, last);
    if (pick.ms >= 0) ++tally.exact_picks;
    if (pick.ms > tally.slowest_pick_ms) tally.slowest_pick_ms = pick.ms;
    if (pick.strayed) ++tally.strayed_picks;
    last = to;
    if (Copy(desktop, clipboard_taken)) ++tally.exact_copies;
    ++tally.rounds;
  }
  return tally;
}

}  // namespace

int main(int argc, char** argv) {
  const int picks = argc > 1 ? std::atoi(argv[1]) : 300;
  const std::vector<std::string> exes = bench::ProgramsNamed(argc, argv);
  try {
    e2e::XDesktop desktop;
    const e2e::PatternWindow pattern(desktop, bench::kPattern, bench::MakePattern());
    for (const std::string& exe : exes) {
      std::printf("%s:\n", exe.c_str());
      const Tally t = Run(desktop, exe, picks);
      std::printf(
          "%d picks: %d exact, %d showed another point on the way, slowest %.0f ms; "
          "%d copies: %d exact\n",
          t.rounds, t.exact_picks, t.strayed_picks, t.slowest_pick_ms, t.rounds, t.exact_copies);
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "clipboard_picks: %s\n", error.what());
    return 1;
  }
}
