#include "drag_driver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <utility>

#include "e2e/program.h"
#include "stats.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
using e2e::Image;
using e2e::Pixel;
using e2e::Point;
using e2e::Rect;
namespace layout = e2e::layout;

// The path keeps this far from the pattern's edges, so that the whole
// magnified square lies on the pattern.
constexpr int kMargin = 16;
constexpr auto kPollStep = std::chrono::microseconds(200);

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

// Polls the magnifier until it shows `expected`; the time from `start`, or
// a negative figure when it did not come in time. The poll reads one pixel
// (the sampled one's block), which changes at every move, and the whole view
// only once that has come: a whole read at every poll would load the X
// server that the program draws through.
double WaitForView(e2e::XDesktop& desktop, const Image& expected, Clock::time_point start) {
  const Rect view = layout::OnScreen(layout::MagnifierView());
  const int at = layout::CaptureBefore() * layout::kZoom;
  const Point probe{view.x + at, view.y + at};
  const Pixel probe_expected = expected.At(at, at);
  const auto deadline = start + kMoveTimeout;
  for (;;) {
    const bool shown = desktop.PixelAt(probe) == probe_expected;
    const auto now = Clock::now();
    if (shown && desktop.Grab(view) == expected) {
      return std::chrono::duration<double, std::milli>(now - start).count();
    }
    if (now > deadline) return -1;
    std::this_thread::sleep_for(kPollStep);
  }
}

}  // namespace

// Every pixel of the screen has its own colour in the pattern.
Pixel PatternColor(Point p) {
  return e2e::MakeRgb(p.x & 0xFF, p.y & 0xFF, ((p.x >> 8) & 0xF) | ((p.y >> 8) << 4));
}

double WaitForSampleAt(e2e::XDesktop& desktop, Point at, Clock::time_point start) {
  return WaitForView(desktop, ExpectedView(at), start);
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

Point PathPoint(int i) {
  const int span = kPattern.width - 2 * kMargin;
  const int row = i / span;
  const int along = i % span;
  const int x = row % 2 == 0 ? along : span - 1 - along;
  return {kPattern.x + kMargin + x, kPattern.y + kMargin + row % (kPattern.height - 2 * kMargin)};
}

std::optional<e2e::HeldButton> BeginDrag(e2e::XDesktop& desktop, Point first) {
  // The drag origin is read when the press is handled: wait for the pick
  // cursor over the swatch before the press and for the drag cursor after.
  const Point swatch = layout::OnScreen(layout::Swatch().Center());
  const auto cursor_before = desktop.Cursor().argb;
  desktop.MoveTo(swatch);
  if (!e2e::WaitFor([&] { return !(desktop.Cursor().argb == cursor_before); })) {
    std::fprintf(stderr, "the pointer over the swatch did not change its shape\n");
    return std::nullopt;
  }
  const auto cursor_over = desktop.Cursor().argb;
  e2e::HeldButton held = desktop.Press(1);
  // NOTE: a program whose drag cursor does not show is still timed: the
  // first move's picture below tells that the drag began.
  if (!e2e::WaitFor([&] { return !(desktop.Cursor().argb == cursor_over); },
                    std::chrono::seconds(1))) {
    static bool told = false;
    if (!std::exchange(told, true)) {
      std::fprintf(stderr, "the press on the swatch showed no drag cursor\n");
    }
  }
  // The first move over the pattern may wait for Wine to grab the pointer.
  desktop.MoveTo(first);
  const Image expected = ExpectedView(first);
  if (WaitForView(desktop, expected, Clock::now()) < 0 &&
      WaitForView(desktop, expected, Clock::now()) < 0) {
    std::fprintf(stderr, "the magnifier did not follow the first move\n");
    return std::nullopt;
  }
  return held;
}

MoveTimes TimeMoves(e2e::XDesktop& desktop, int from, int count, int max_missed) {
  return TimeMovesUntil(
      desktop, from, count,
      [&desktop](Point to) -> MoveShown {
        return [&desktop, expected = ExpectedView(to)](Clock::time_point start) {
          return WaitForView(desktop, expected, start);
        };
      },
      max_missed);
}

MoveTimes TimeMovesUntil(e2e::XDesktop& desktop, int from, int count, const WatchMove& watch,
                         int max_missed) {
  MoveTimes result;
  result.ms.reserve(static_cast<std::size_t>(count));
  for (int i = from; i < from + count; ++i) {
    const Point to = PathPoint(i);
    const MoveShown shown = watch(to);
    const auto start = Clock::now();
    desktop.MoveTo(to);
    const double ms = shown(start);
    if (ms >= 0) {
      result.ms.push_back(ms);
    } else if (++result.missed > max_missed) {
      break;
    }
  }
  return result;
}

double WaitForChange(e2e::XDesktop& desktop, Point probe, Pixel before, Clock::time_point start) {
  const auto deadline = start + kMoveTimeout;
  for (;;) {
    const bool changed = desktop.PixelAt(probe) != before;
    const auto now = Clock::now();
    if (changed) return std::chrono::duration<double, std::milli>(now - start).count();
    if (now > deadline) return -1;
    std::this_thread::sleep_for(kPollStep);
  }
}

Latency PrintLatency(const char* name, std::vector<double> ms) {
  if (ms.empty()) {
    std::printf("%s: no move measured\n", name);
    return {};
  }
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (const double m : ms) sum += m;
  const Latency latency{Quantile(ms, 0.5), sum / static_cast<double>(ms.size()),
                        Quantile(ms, 0.99)};
  std::printf(
      "%s: median %.2f ms, quartiles %.2f .. %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms, "
      "mean %.2f ms (%zu moves)\n",
      name, latency.median, Quantile(ms, 0.25), Quantile(ms, 0.75), Quantile(ms, 0.9), latency.p99,
      ms.back(), latency.mean, ms.size());
  return latency;
}

}  // namespace bench
