// A drag of the real tintova.exe under Wine, driven and watched through X,
// for the benchmarks that time it or count its X traffic: a pattern window
// in which every pixel has its own colour, a press on the swatch, and moves
// of one pixel over the pattern, each awaited until the magnifier on the X
// screen shows the expected 4x view of the new point.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e/x_desktop.h"

namespace bench {

// Right of and below the program's window, clear of it.
inline constexpr e2e::Rect kPattern{420, 260, 480, 360};
// On the bare root, clear of every window, while a program starts.
inline constexpr e2e::Point kAway{kPattern.x + kPattern.width + 40,
                                  kPattern.y + kPattern.height + 40};

e2e::Image MakePattern();
// The colour of a screen point in the pattern.
e2e::Pixel PatternColor(e2e::Point p);

// The i-th point of a path that sweeps the pattern row by row, turning at
// each end, one pixel per move: every move changes the whole view.
e2e::Point PathPoint(int i);

// Presses on the swatch of the program's window and moves to `first`, each
// step awaited; the held button, or nothing (with the reason on stderr).
std::optional<e2e::HeldButton> BeginDrag(e2e::XDesktop& desktop, e2e::Point first);

// Moves of the drag along the path from point `from` on, each timed from
// the XTest motion until the magnifier shows the new point (milliseconds).
// Stops early after more than `max_missed` moves that did not show in time.
struct MoveTimes {
  std::vector<double> ms;
  int missed = 0;
};
MoveTimes TimeMoves(e2e::XDesktop& desktop, int from, int count, int max_missed = 5);

// The same for a view of another kind: before each move, `watch(to)` reads
// what it needs (what the view must show, or shows now) and returns the
// wait, which polls from the move at `start` until the move to `to` shows
// and returns the milliseconds from `start`, or a negative figure when it
// did not show in time.
using MoveShown = std::function<double(std::chrono::steady_clock::time_point start)>;
using WatchMove = std::function<MoveShown(e2e::Point to)>;
MoveTimes TimeMovesUntil(e2e::XDesktop& desktop, int from, int count, const WatchMove& watch,
                         int max_missed = 5);

// Polls `probe` until it shows another colour than `before`; the time from
// `start` (milliseconds), or a negative figure after kMoveTimeout. Polled as
// the magnifier is, every 0.2 ms.
double WaitForChange(e2e::XDesktop& desktop, e2e::Point probe, e2e::Pixel before,
                     std::chrono::steady_clock::time_point start);

// The longest a move may take to show before it counts as missed.
inline constexpr std::chrono::seconds kMoveTimeout{2};

// Polls the magnifier until it shows the pattern around `at`; the time from `start` in
// milliseconds, or a negative figure when it did not within kMoveTimeout.
double WaitForSampleAt(e2e::XDesktop& desktop, e2e::Point at,
                       std::chrono::steady_clock::time_point start);

// Median, p90, p99, worst and mean of a set of times, printed on one line
// after `name`; returns the median, the mean and the p99 (0 for no times).
struct Latency {
  double median = 0;
  double mean = 0;
  double p99 = 0;
};
Latency PrintLatency(const char* name, std::vector<double> ms);

}  // namespace bench
