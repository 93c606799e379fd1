// Pointer move to magnifier on the screen: the real tintova.exe under Wine,
// driven and watched through X. A pattern window of our own shows a picture
// in which every pixel has its own colour; a press on the swatch starts a
// drag, and for each of N moves of one pixel over the pattern, the time runs
// from the XTest motion until the magnifier's pixels on the X screen show
// the expected 4x view of the new point. Prints the median, the 90th and
// 99th percentiles and the worst move.
//
// Environment (scripts/bench.sh sets it): DISPLAY with a window manager,
// WINEPREFIX, TINTOVA_WIN_BUILD_DIR (the mingw build), TINTOVA_DESKTOP_DIR.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>
#include <vector>

#include "e2e/program.h"
#include "e2e/x_desktop.h"

namespace {

using Clock = std::chrono::steady_clock;
using e2e::Image;
using e2e::Pixel;
using e2e::Point;
using e2e::Rect;
namespace layout = e2e::layout;

// Right of and below the program's window, clear of it.
constexpr Rect kPattern{420, 260, 480, 360};
// The magnifier shows this many screen pixels before the sampled one.
constexpr int kMargin = 16;
constexpr auto kPollStep = std::chrono::microseconds(200);
constexpr auto kMoveTimeout = std::chrono::seconds(2);

// Every pixel of the screen has its own colour in the pattern.
Pixel PatternColor(Point p) {
  return e2e::MakeRgb(p.x & 0xFF, p.y & 0xFF, ((p.x >> 8) & 0xF) | ((p.y >> 8) << 4));
}

Image MakePattern() {
  Image image(kPattern.width, kPattern.height);
  for (int y = 0; y < kPattern.height; ++y) {
    for (int x = 0; x < kPattern.width; ++x) {
      image.At(x, y) = PatternColor({kPattern.x + x, kPattern.y + y});
    }
  }
  return image;
}

// What the magnifier shows with the pointer at `at`: screen pixel
// (at.x - 5 + u / 4, at.y - 5 + v / 4) at view pixel (u, v).
Image ExpectedView(Point at) {
  const Rect view = layout::MagnifierView();
  Image image(view.width, view.height);
  for (int v = 0; v < view.height; ++v) {
    for (int u = 0; u < view.width; ++u) {
      image.At(u, v) = PatternColor({at.x - layout::CaptureBefore() + u / layout::kZoom,
                                     at.y - layout::CaptureBefore() + v / layout::kZoom});
    }
  }
  return image;
}

// The i-th point of a path that sweeps the pattern row by row, turning at
// each end, one pixel per move.
Point PathPoint(int i) {
  const int span = kPattern.width - 2 * kMargin;
  const int row = i / span;
  const int along = i % span;
  const int x = row % 2 == 0 ? along : span - 1 - along;
  return {kPattern.x + kMargin + x, kPattern.y + kMargin + row % (kPattern.height - 2 * kMargin)};
}

// Polls the magnifier until it shows `expected`; the time from `start`, or
// a negative figure when it did not come in time.
double WaitForView(e2e::XDesktop& desktop, const Image& expected, Clock::time_point start) {
  const Rect view = layout::OnScreen(layout::MagnifierView());
  const auto deadline = start + kMoveTimeout;
  for (;;) {
    const bool shown = desktop.Grab(view) == expected;
    const auto now = Clock::now();
    if (shown) return std::chrono::duration<double, std::milli>(now - start).count();
    if (now > deadline) return -1;
    std::this_thread::sleep_for(kPollStep);
  }
}

double Percentile(const std::vector<double>& sorted, double fraction) {
  const auto at = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(at, sorted.size() - 1)];
}

int Run(int moves) {
  e2e::XDesktop desktop;
  const e2e::PatternWindow pattern(desktop, kPattern, MakePattern());
  // On the bare root, clear of every window, while the program starts.
  const Point away{kPattern.x + kPattern.width + 40, kPattern.y + kPattern.height + 40};
  desktop.MoveTo(away);
  e2e::Program program(desktop, "tintova.exe");
  if (!program.WaitForWindow("Tintova")) {
    std::fprintf(stderr, "tintova.exe showed no window\n");
    return 1;
  }
  // The drag origin is read when the press is handled: wait for the pick
  // cursor over the swatch before the press and for the drag cursor after.
  const Point swatch = layout::OnScreen(layout::Swatch().Center());
  const auto cursor_before = desktop.Cursor().argb;
  desktop.MoveTo(swatch);
  if (!e2e::WaitFor([&] { return !(desktop.Cursor().argb == cursor_before); })) {
    std::fprintf(stderr, "the pointer over the swatch did not change its shape\n");
    return 1;
  }
  const auto cursor_over = desktop.Cursor().argb;
  e2e::HeldButton held = desktop.Press(1);
  if (!e2e::WaitFor([&] { return !(desktop.Cursor().argb == cursor_over); })) {
    std::fprintf(stderr, "the press on the swatch started no drag\n");
    return 1;
  }
  // The first move over the pattern may wait for Wine to grab the pointer.
  desktop.MoveTo(PathPoint(0));
  if (WaitForView(desktop, ExpectedView(PathPoint(0)), Clock::now()) < 0 &&
      WaitForView(desktop, ExpectedView(PathPoint(0)), Clock::now()) < 0) {
    std::fprintf(stderr, "the magnifier did not follow the first move\n");
    return 1;
  }

  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(moves));
  int missed = 0;
  for (int i = 1; i <= moves; ++i) {
    const Point to = PathPoint(i);
    const Image expected = ExpectedView(to);
    const auto start = Clock::now();
    desktop.MoveTo(to);
    const double ms = WaitForView(desktop, expected, start);
    if (ms < 0) {
      ++missed;
      if (missed > 5) break;
      continue;
    }
    times.push_back(ms);
  }
  held.Release();
  if (times.empty()) {
    std::fprintf(stderr, "no move reached the magnifier\n");
    return 1;
  }
  std::sort(times.begin(), times.end());
  std::printf("moves: %zu measured, %d not shown within %lld ms\n", times.size(), missed,
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(kMoveTimeout).count()));
  std::printf(
      "pointer move to magnifier on screen: median %.2f ms, p90 %.2f ms, p99 %.2f ms, "
      "max %.2f ms\n",
      Percentile(times, 0.5), Percentile(times, 0.9), Percentile(times, 0.99), times.back());
  return missed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int moves = argc > 1 ? std::atoi(argv[1]) : 400;
  try {
    return Run(moves);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "drag_latency: %s\n", error.what());
    return 1;
  }
}
