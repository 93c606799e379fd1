// What the end-to-end tests of the drag share: Tintova started beside a test pattern of our own
// whose every pixel has a colour of its own, presses on the swatch and polls for the pointer, the
// cursor (cursor_figures.h) and the samples.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "e2e/cursor_figures.h"
#include "e2e/program.h"
#include "e2e/window_tools.h"
#include "e2e/x_desktop.h"

namespace e2e {

// Where the test pattern lies: away from the program at every scale, so it never covers it.
inline constexpr Rect kPatternBounds{700, 400, 256, 256};

// Two test patterns; each gives every pixel its own colour, and no pixel has the same colour in
// both.
Image FirstPattern();
Image SecondPattern();
Pixel PatternAt(const Image& pattern, Point on_screen);
// What the magnifier shows with the hotspot on `centre`: the N x N pixels around it, the
// hotspot's (c, c), each as a 4x4 block of the colour that `source` gives it.
Image MagnifiedAround(Point centre, const std::function<Pixel(Point)>& source);

class DragTest : public testing::Test {
 protected:
  // The press point on the swatch and a point of the pattern far from its edges.
  const Point kSwatchCentre = layout::OnScreen(layout::Swatch().Center());
  static constexpr Point kPick{820, 510};
  static constexpr Point kRestingPoint{100, 650};

  void SetUp() override;

  Image Swatch() { return desktop_.Grab(layout::OnScreen(layout::SwatchInterior())); }
  Image Magnifier() { return desktop_.Grab(layout::OnScreen(layout::MagnifierView())); }

  testing::AssertionResult MovePointerTo(Point p) { return e2e::MovePointerTo(desktop_, p); }
  // Polls until the pointer is at `p`; the moves that make it so are the program's.
  testing::AssertionResult PointerComesTo(Point p, const char* why) {
    return e2e::PointerComesTo(desktop_, p, why);
  }
  testing::AssertionResult CursorBecomes(CursorKind kind) {
    return e2e::CursorBecomes(desktop_, kind);
  }
  // Polls until the magnifier and the swatch show what the picker sees with its hotspot on `p`.
  testing::AssertionResult ShowsSampleAt(const Image& pattern, Point p);
  // Presses `button` on the swatch centre and waits for the drag cursor: the press has been
  // handled, so the drag's origin is set before the first move.
  testing::AssertionResult PressOnSwatch(int button = 1) {
    return e2e::PressOnSwatch(desktop_, kSwatchCentre, held_, button);
  }
  void Release() {
    if (held_) held_->Release();
    held_.reset();
  }
  // One whole drag from the swatch to `p` and back.
  testing::AssertionResult PickAt(Point p);

  const Image first_ = FirstPattern();
  const Image second_ = SecondPattern();
  XDesktop desktop_;
  std::optional<PatternWindow> pattern_;
  std::optional<Program> program_;
  XWindowId main_window_ = 0;
  std::optional<HeldButton> held_;  // released before the program is closed
};

}  // namespace e2e
