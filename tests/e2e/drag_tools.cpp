/*
 * Provides the fixture and expected images for the drag tests. SetUp brings up the pattern window,
 * then the program, and waits for its first paint. ShowsSampleAt builds the expected magnifier
 * from the pattern with MagnifiedAround and PatternAt, then hands it to SampleShows. PickAt chains
 * press, move, sample and release into one drag.
 */
#include "e2e/drag_tools.h"

#include <algorithm>

namespace e2e {

using layout::OnScreen;

Image FirstPattern() {
  Image image(kPatternBounds.width, kPatternBounds.height);
  for (int y = 0; y < image.height; ++y) {
    // Red and green follow x and y, so all 256 x 256 pixels differ; the third component (0x40
    // here, 0xC0 in the second pattern) keeps the two patterns from sharing any colour.
    for (int x = 0; x < image.width; ++x) image.At(x, y) = MakeRgb(x, y, 0x40);
  }
  return image;
}

Image SecondPattern() {
  Image image(kPatternBounds.width, kPatternBounds.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) image.At(x, y) = MakeRgb(255 - y, x, 0xC0);
  }
  return image;
}

Pixel PatternAt(const Image& pattern, Point on_screen) {
  // There is no bounds check, so on_screen must lie inside kPatternBounds: (700, 400) reads
  // pattern pixel (0, 0).
  return pattern.At(on_screen.x - kPatternBounds.x, on_screen.y - kPatternBounds.y);
}

Image MagnifiedAround(Point centre, const std::function<Pixel(Point)>& source) {
  const int size = layout::Capture() * layout::kZoom;
  const int before = layout::CaptureBefore();
  Image view(size, size);
  for (int v = 0; v < size; ++v) {
    for (int u = 0; u < size; ++u) {
      // Integer division repeats each source pixel kZoom times: u = 0 maps to centre.x - before,
      // and u = kZoom maps to one pixel further right.
      view.At(u, v) =
          source({centre.x - before + u / layout::kZoom, centre.y - before + v / layout::kZoom});
    }
  }
  return view;
}

void DragTest::SetUp() {
  // Start with the pointer away from the program and the pattern, as a person's would be.
  ASSERT_TRUE(MovePointerTo(kRestingPoint));
  // The pattern is confirmed on screen before the program starts, so later grabs compare against a
  // known image.
  pattern_.emplace(desktop_, kPatternBounds, first_);
  ASSERT_TRUE(WaitFor([&] { return desktop_.Grab(kPatternBounds) == first_; }))
      << "the test pattern did not show";
  program_.emplace(desktop_);
  const auto window = program_->WaitForWindow("Tintova");
  ASSERT_TRUE(window) << program_->NoWindowTitled("Tintova");
  main_window_ = window->id;
  ASSERT_TRUE(WaitFor([&] { return Swatch().AllPixelsAre(MakeRgb(255, 0, 0)); }))
      << "the swatch did not turn red at the start";
  // The magnifier may be painted after the swatch; a test that reads it first needs the
  // prompt there.
  const Pixel face = ProgramSystemColors().Of(syscolor::kBtnFace);
  const Pixel text = ProgramSystemColors().Of(syscolor::kWindowText);
  ASSERT_TRUE(WaitFor([&] {
    const Image view = Magnifier();
    const auto has = [&](Pixel p) {
      return std::find(view.pixels.begin(), view.pixels.end(), p) != view.pixels.end();
    };
    return has(face) && has(text);
  })) << "the magnifier did not show the prompt at the start";
}

testing::AssertionResult DragTest::ShowsSampleAt(const Image& pattern, Point p) {
  if (auto shown = SampleShows(desktop_, OnScreen(layout::MagnifierView()),
                               OnScreen(layout::SwatchInterior()),
                               MagnifiedAround(p, [&](Point q) { return PatternAt(pattern, q); }),
                               PatternAt(pattern, p));
      !shown) {
    return testing::AssertionFailure() << "sampling at " << p << ":" << shown.message();
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult DragTest::PickAt(Point p) {
  // Each step returns its own failure at once, so a failing PickAt skips the release and any later
  // step.
  if (auto pressed = PressOnSwatch(); !pressed) return pressed;
  if (auto moved = MovePointerTo(p); !moved) return moved;
  if (auto sampled = ShowsSampleAt(first_, p); !sampled) return sampled;
  Release();
  return PointerComesTo(kSwatchCentre, "after the release");
}

}  // namespace e2e
