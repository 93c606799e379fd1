#include "gpick_driver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
using e2e::Image;
using e2e::Point;
using e2e::Rect;

// Where its parts are in its client area, as version 0.2.6 lays them out at
// its default size: the left of its "Pick color" button, the swatch's
// middle, and the column below the hexagons that holds the zoomed view.
constexpr Point kPickButton{20, 84};
constexpr Point kSwatch{76, 170};
constexpr Rect kBelowSwatch{0, 236, 160, 190};

}  // namespace

std::string GpickCommand() { return "gpick --geometry=640x447+0+330"; }

void ForgetGpickSettings() {
  // NOTE: gpick keeps whether it was picking when it closed, and starts
  // picking at once next time; a click on the swatch would then end it.
  if (const char* settings = std::getenv("XDG_CONFIG_HOME"); settings && *settings) {
    std::filesystem::remove_all(std::filesystem::path(settings) / "gpick");
  }
}

std::optional<Point> BeginGpickPicking(e2e::XDesktop& desktop, const e2e::ClientWindow& window,
                                       Point first) {
  const Point origin = window.bounds.Origin();
  const Point swatch = origin + kSwatch;
  // The root under the window is black; the button is drawn once it shows
  // anything else, and the window takes clicks once drawn.
  if (!e2e::WaitFor([&] { return desktop.PixelAt(origin + kPickButton) != 0; })) {
    std::fprintf(stderr, "gpick's window was not drawn\n");
    return std::nullopt;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  desktop.MoveTo(swatch);
  desktop.PressButton(1);
  desktop.ReleaseButton(1);
  const Rect column = kBelowSwatch.Offset(origin);
  const Rect view{column.x, column.y, column.width,
                  std::min(column.height, desktop.Screen().height - column.y)};
  // Between two points of the pattern one pixel apart the zoomed view
  // changes and nothing else in the column does.
  desktop.MoveTo(first + Point{1, 0});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Image before = desktop.Grab(view);
  desktop.MoveTo(first);
  Image after;
  if (!e2e::WaitFor(
          [&] {
            after = desktop.Grab(view);
            return !(after == before);
          },
          std::chrono::seconds(3))) {
    std::fprintf(stderr, "gpick's zoomed view did not follow the pointer\n");
    return std::nullopt;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  after = desktop.Grab(view);
  const std::optional<Rect> changed = e2e::DifferingBox(before, after);
  if (!changed || changed->width < 16 || changed->height < 16) {
    std::fprintf(stderr, "gpick's zoomed view was not found\n");
    return std::nullopt;
  }
  // A quarter of the way from its middle (the ring) to its lower left corner
  // (the label is at its top).
  const Point probe =
      view.Origin() + Point{changed->x + changed->width / 4, changed->y + changed->height * 3 / 4};
  const Point in_view{probe.x - view.x, probe.y - view.y};
  if (before.At(in_view.x, in_view.y) == after.At(in_view.x, in_view.y)) {
    std::fprintf(stderr, "gpick's zoomed view does not change at %d,%d\n", probe.x, probe.y);
    return std::nullopt;
  }
  return probe;
}

MoveTimes TimeGpickMoves(e2e::XDesktop& desktop, Point probe, int from, int count) {
  // NOTE: gpick's view changes about 33 ms after a move, whenever the move
  // comes: it redraws on a clock of its own, not at the move. A move made as
  // soon as the last one showed would always meet the same phase of that
  // clock (the worst); a pause of a random length first lets each move come
  // at any moment, as a hand's do.
  std::mt19937 random(static_cast<unsigned>(from));
  std::uniform_int_distribution<int> pause_us(0, 50'000);
  return TimeMovesUntil(desktop, from, count, [&](Point) -> MoveShown {
    std::this_thread::sleep_for(std::chrono::microseconds(pause_us(random)));
    return [&desktop, probe, before = desktop.PixelAt(probe)](Clock::time_point start) {
      return WaitForChange(desktop, probe, before, start);
    };
  });
}

}  // namespace bench
