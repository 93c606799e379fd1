// gpick (Debian's package), the native colour picker the X benchmarks
// compare with, driven and watched through X only, as a user sees it: a
// click on its swatch (the middle of its hexagons) starts picking; from then
// on, with no button held, the zoomed view below the swatch shows the
// screen around the pointer wherever the pointer goes, until a click or
// Space picks or Escape ends it. Nothing here depends on how it does that.
#pragma once

#include <optional>
#include <string>

#include "drag_driver.h"
#include "e2e/x_desktop.h"

namespace bench {

// Its command: its window's client area at (1, 350) on the screen, left of
// the pattern (bench::kPattern) and wholly on a 1280 x 800 screen.
std::string GpickCommand();

// Removes its settings (in $XDG_CONFIG_HOME, which scripts/bench.sh points
// to a folder of the benchmark's), so that each start is its first.
void ForgetGpickSettings();

// Waits until `window` (gpick's main window) is painted, clicks its swatch,
// moves the pointer to `first` and finds the zoomed view by what a move of
// one pixel changes: the point of the view to poll (away from its centre's
// ring and its colour label), or nothing with the reason on stderr.
std::optional<e2e::Point> BeginGpickPicking(e2e::XDesktop& desktop, const e2e::ClientWindow& window,
                                            e2e::Point first);

// Moves along the path from point `from` on, each after a pause of 0 to
// 50 ms (untimed) and timed from the XTest motion until the zoomed view's
// pixel at `probe` changes.
MoveTimes TimeGpickMoves(e2e::XDesktop& desktop, e2e::Point probe, int from, int count);

}  // namespace bench
