// The drag pick, driven through XTest and checked on the real screen: a press on the swatch,
// moves over a test pattern of our own whose every pixel has a colour of its own, the release,
// and the next press that returns to the last picked point.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/cursor_figures.h"
#include "e2e/program.h"
#include "e2e/window_tools.h"
#include "e2e/x_desktop.h"

namespace e2e {
namespace {

using layout::OnScreen;

// Where the test pattern lies: away from the program at every scale, so it never covers it.
constexpr Rect kPatternBounds{700, 400, 256, 256};

// Two test patterns; each gives every pixel its own colour, and no pixel has the same colour in
// both.
Image FirstPattern() {
  Image image(kPatternBounds.width, kPatternBounds.height);
  for (int y = 0; y < image.height; ++y) {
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
  return pattern.At(on_screen.x - kPatternBounds.x, on_screen.y - kPatternBounds.y);
}

// What the magnifier shows with the hotspot on `on_screen`: the N x N pixels around it, the
// hotspot's (c, c), each as a 4x4 block.
Image MagnifiedAround(const Image& pattern, Point on_screen) {
  const int size = layout::Capture() * layout::kZoom;
  const int before = layout::CaptureBefore();
  Image view(size, size);
  for (int v = 0; v < size; ++v) {
    for (int u = 0; u < size; ++u) {
      view.At(u, v) = PatternAt(pattern, {on_screen.x - before + u / layout::kZoom,
                                          on_screen.y - before + v / layout::kZoom});
    }
  }
  return view;
}

class DragTest : public testing::Test {
 protected:
  // The press point on the swatch and a point of the pattern far from its edges.
  const Point kSwatchCentre = OnScreen(layout::Swatch().Center());
  static constexpr Point kPick{820, 510};
  static constexpr Point kRestingPoint{100, 650};

  void SetUp() override {
    // Start with the pointer away from the program and the pattern, as a person's would be.
    ASSERT_TRUE(MovePointerTo(kRestingPoint));
    pattern_.emplace(desktop_, kPatternBounds, first_);
    ASSERT_TRUE(WaitFor([&] { return desktop_.Grab(kPatternBounds) == first_; }))
        << "the test pattern did not show";
    program_.emplace(desktop_, "tintova.exe");
    ASSERT_TRUE(program_->WaitForWindow("Tintova")) << "no window titled Tintova appeared";
    ASSERT_TRUE(WaitFor([&] { return Swatch().AllPixelsAre(MakeRgb(255, 0, 0)); }))
        << "the swatch did not turn red at the start";
    // The magnifier may be painted after the swatch; a test that reads it first needs the
    // prompt there.
    const Pixel face = PrefixSystemColors().Of(syscolor::kBtnFace);
    const Pixel text = PrefixSystemColors().Of(syscolor::kWindowText);
    ASSERT_TRUE(WaitFor([&] {
      const Image view = Magnifier();
      const auto has = [&](Pixel p) {
        return std::find(view.pixels.begin(), view.pixels.end(), p) != view.pixels.end();
      };
      return has(face) && has(text);
    })) << "the magnifier did not show the prompt at the start";
  }

  Image Swatch() { return desktop_.Grab(OnScreen(layout::SwatchInterior())); }
  Image Magnifier() { return desktop_.Grab(OnScreen(layout::MagnifierView())); }

  testing::AssertionResult MovePointerTo(Point p) {
    desktop_.MoveTo(p);
    if (WaitFor([&] { return desktop_.Pointer() == p; })) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the pointer did not reach " << p;
  }

  // Polls until the pointer is at `p`; the moves that make it so are the program's.
  testing::AssertionResult PointerComesTo(Point p, const char* why) {
    Point at;
    if (WaitFor([&] { return (at = desktop_.Pointer()) == p; })) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << why << ": the pointer is at " << at << ", not at " << p;
  }

  testing::AssertionResult CursorBecomes(CursorKind kind) {
    std::string faults;
    if (WaitFor([&] { return (faults = CursorFaults(desktop_.Cursor(), kind)).empty(); })) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the X cursor is not " << NameOf(kind) << ":" << faults;
  }

  // Polls until the magnifier and the swatch show what the picker sees with its hotspot on `p`.
  testing::AssertionResult ShowsSampleAt(const Image& pattern, Point p) {
    if (auto shown = SampleShows(desktop_, OnScreen(layout::MagnifierView()),
                                 OnScreen(layout::SwatchInterior()), MagnifiedAround(pattern, p),
                                 PatternAt(pattern, p));
        !shown) {
      return testing::AssertionFailure() << "sampling at " << p << ":" << shown.message();
    }
    return testing::AssertionSuccess();
  }

  // Presses on the swatch centre and waits for the drag cursor: the press has been handled, so
  // the drag's origin is set before the first move.
  testing::AssertionResult PressOnSwatch() {
    if (auto moved = MovePointerTo(kSwatchCentre); !moved) return moved;
    held_.emplace(desktop_.Press());
    if (auto cursor = CursorBecomes(CursorKind::kDrag); !cursor) {
      return cursor << " after the press on the swatch";
    }
    return testing::AssertionSuccess();
  }

  void Release() {
    if (held_) held_->Release();
    held_.reset();
  }

  // One whole drag from the swatch to `p` and back.
  testing::AssertionResult PickAt(Point p) {
    if (auto pressed = PressOnSwatch(); !pressed) return pressed;
    if (auto moved = MovePointerTo(p); !moved) return moved;
    if (auto sampled = ShowsSampleAt(first_, p); !sampled) return sampled;
    Release();
    return PointerComesTo(kSwatchCentre, "after the release");
  }

  const Image first_ = FirstPattern();
  const Image second_ = SecondPattern();
  XDesktop desktop_;
  std::optional<PatternWindow> pattern_;
  std::optional<Program> program_;
  std::optional<HeldButton> held_;  // released before the program is closed
};

TEST_F(DragTest, PickCursorShowsOverTheSwatch) {
  // Hover as a hand does, moving a pixel to and fro over the swatch: under load the program may
  // still be starting when the first move arrives, and the cursor is set on a move.
  std::string faults;
  int step = 0;
  const bool shown = WaitFor([&] {
    desktop_.MoveTo(kSwatchCentre + Point{step % 2, step % 2});
    ++step;
    faults = CursorFaults(desktop_.Cursor(), CursorKind::kPick);
    return faults.empty();
  });
  EXPECT_TRUE(shown) << "the X cursor over the swatch is not the pick cursor: " << faults;
}

// Points of the pattern where the N x N neighbourhood touches its edges, and one inside.
class DragSampleTest : public DragTest, public testing::WithParamInterface<Point> {};

TEST_P(DragSampleTest, MagnifiesTheNeighbourhoodAndReturnsThePointer) {
  const Point p = GetParam();
  ASSERT_TRUE(PressOnSwatch());
  ASSERT_TRUE(MovePointerTo(p));
  EXPECT_TRUE(ShowsSampleAt(first_, p));
  EXPECT_TRUE(CursorBecomes(CursorKind::kDrag)) << "over another client during the drag";
  Release();
  EXPECT_TRUE(PointerComesTo(kSwatchCentre, "after the release"));
}

// The edge points suit every scale up to 200 %: c is at most 11 and N - c at most 13.
INSTANTIATE_TEST_SUITE_P(PatternPoints, DragSampleTest,
                         testing::Values(Point{kPatternBounds.x + 11, kPatternBounds.y + 11},
                                         Point{820, 510},
                                         Point{kPatternBounds.x + kPatternBounds.width - 13,
                                               kPatternBounds.y + kPatternBounds.height - 13}),
                         [](const testing::TestParamInfo<Point>& point) {
                           return "At" + std::to_string(point.param.x) + "x" +
                                  std::to_string(point.param.y);
                         });

TEST_F(DragTest, NextPressJumpsToTheLastPickAndSamplesItAfresh) {
  ASSERT_TRUE(PickAt(kPick));
  pattern_->Show(second_);
  ASSERT_TRUE(WaitFor([&] { return desktop_.Grab(kPatternBounds) == second_; }))
      << "the second test pattern did not show";

  ASSERT_TRUE(MovePointerTo(kSwatchCentre));
  held_.emplace(desktop_.Press());
  ASSERT_TRUE(PointerComesTo(kPick, "after the second press"));
  EXPECT_TRUE(ShowsSampleAt(second_, kPick)) << "without any move after the jump";

  const Point next = kPick + Point{1, 1};
  ASSERT_TRUE(MovePointerTo(next));
  EXPECT_TRUE(ShowsSampleAt(second_, next)) << "after a move by (1,1)";
  Release();
  EXPECT_TRUE(PointerComesTo(kSwatchCentre, "after the second release"));
}

// A press in the magnifier takes the colour of the magnified pixel under the pointer.
struct MagnifierPress {
  const char* name;
  bool pick_first;  // a drag to kPick before the press
  // The pressed view pixel, in pixels of the 96-DPI view (47 is the last); none: a pixel of the
  // prompt text.
  std::optional<Point> in_view;
};

void PrintTo(const MagnifierPress& press, std::ostream* out) { *out << press.name; }

class MagnifierPressTest : public DragTest, public testing::WithParamInterface<MagnifierPress> {};

TEST_P(MagnifierPressTest, SwatchTakesTheMagnifiedPixelAndTheMagnifierStays) {
  const MagnifierPress& press = GetParam();
  if (press.pick_first) {
    ASSERT_TRUE(PickAt(kPick));
  }
  const Image before = Magnifier();
  std::optional<Point> in_view;
  if (press.in_view) {
    // The last device pixel of that layout pixel, within the view.
    const int last = layout::MagnifierView().width - 1;
    const Point p = Scaled(*press.in_view + Point{1, 1});
    in_view = Point{std::min(p.x - 1, last), std::min(p.y - 1, last)};
  } else {
    const Pixel text = PrefixSystemColors().Of(syscolor::kWindowText);
    for (int i = 0; i < before.width * before.height && !in_view; ++i) {
      if (before.pixels[i] == text) in_view = Point{i % before.width, i / before.width};
    }
    ASSERT_TRUE(in_view) << "the magnifier shows no prompt text";
  }
  const Pixel expected = before.At(in_view->x, in_view->y);
  ASSERT_FALSE(Swatch().AllPixelsAre(expected)) << "the swatch shows the colour already";

  ASSERT_TRUE(MovePointerTo(OnScreen(layout::MagnifierView().Origin() + *in_view)));
  held_.emplace(desktop_.Press());
  EXPECT_TRUE(WaitFor([&] { return Swatch().AllPixelsAre(expected); }))
      << "the swatch did not take " << RgbText(expected) << " from view pixel " << *in_view;
  const Image during = Magnifier();
  EXPECT_TRUE(during == before) << "the magnifier changed: " << DescribeDifference(during, before);
  Release();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MagnifierPressTest,
    testing::Values(MagnifierPress{"OnThePromptText", false, std::nullopt},
                    MagnifierPress{"OnThePromptBackground", false, Point{0, 0}},
                    MagnifierPress{"AfterADragTopLeft", true, Point{0, 0}},
                    MagnifierPress{"AfterADragBottomRight", true, Point{47, 47}},
                    MagnifierPress{"AfterADragOffCentre", true, Point{13, 30}}),
    [](const testing::TestParamInfo<MagnifierPress>& press) { return press.param.name; });

}  // namespace
}  // namespace e2e
