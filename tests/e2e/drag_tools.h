// What the end-to-end tests of the drag share: Tintova started beside a test pattern of our own
// whose every pixel has a colour of its own, the program's cursor figures, presses on the swatch
// and polls for the pointer, the cursor and the samples.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "e2e/program.h"
#include "e2e/x_desktop.h"

namespace e2e {

// Where the test pattern lies: away from the program, so it never covers it.
inline constexpr Rect kPatternBounds{500, 300, 256, 256};

// Two test patterns; each gives every pixel its own colour, and no pixel has the same colour in
// both.
Image FirstPattern();
Image SecondPattern();
Pixel PatternAt(const Image& pattern, Point on_screen);
// What the magnifier shows with the hotspot on `on_screen`: the 12x12 pixels around it, each as
// a 4x4 block.
Image MagnifiedAround(const Image& pattern, Point on_screen);

// The cursor figures, one character a pixel: 'X' black, 'o' white, '.' transparent; pixels
// beyond the rows given are transparent.
struct CursorFigure {
  const char* name;
  Point hotspot;
  int image_size;  // the cursor image's width and height; 0: any that holds the rows
  std::vector<const char*> rows;
};

// A cross-hair whose arms meet an octagonal ring around an open centre.
extern const CursorFigure kPickCursor;
// A square frame around the 12x12 pixels that the magnifier shows, with a tick on each side.
extern const CursorFigure kDragCursor;

// Faults of the X cursor against a figure: the hotspot, then every pixel (black and white exact,
// transparent with alpha 0); empty when the cursor is the figure.
std::string CursorFaults(const CursorImage& cursor, const CursorFigure& figure);

class DragTest : public testing::Test {
 protected:
  // The press point on the swatch and a point of the pattern far from its edges.
  static constexpr Point kSwatchCentre = layout::OnScreen(layout::kSwatch.Center());
  static constexpr Point kPick{620, 410};
  static constexpr Point kRestingPoint{100, 650};

  void SetUp() override;

  Image Swatch() { return desktop_.Grab(layout::OnScreen(layout::kSwatchInterior)); }
  Image Magnifier() { return desktop_.Grab(layout::OnScreen(layout::kMagnifierView)); }

  testing::AssertionResult MovePointerTo(Point p);
  // Polls until the pointer is at `p`; the moves that make it so are the program's.
  testing::AssertionResult PointerComesTo(Point p, const char* why);
  testing::AssertionResult CursorBecomes(const CursorFigure& figure);
  // Polls until the magnifier and the swatch show what the picker sees with its hotspot on `p`.
  testing::AssertionResult ShowsSampleAt(const Image& pattern, Point p);
  // Presses `button` on the swatch centre and waits for the drag cursor: the press has been
  // handled, so the drag's origin is set before the first move.
  testing::AssertionResult PressOnSwatch(int button = 1);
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
