// The drag pick, driven through XTest and checked on the real screen: a press on the swatch,
// moves over a test pattern of our own whose every pixel has a colour of its own, the release,
// and the next press that returns to the last picked point.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "e2e/drag_tools.h"
#include "e2e/program.h"
#include "e2e/x_desktop.h"

namespace e2e {
namespace {

using layout::OnScreen;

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

// Points of the pattern where the N x N neighbourhood touches its edges (at every scale up to
// 200 %: c is at most 11 and N - c at most 13), and one inside.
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

// Under Wine a later drag holds the pointer through a pointer clip, during which Wine can believe
// the pointer is far from where X has it: XInput2 raw motion of a device that reports absolute
// positions (XTest, remote desktops) comes to Wine as a move by the whole position, which lands
// in the screen's far corner until X's own report of the same motion puts it back. Under load
// that report came late, and the clip's change of edge near the corner made Wine drop it: the
// sample stayed in the corner while the pointer was elsewhere. Here the stray report is made as
// Wine's X11 driver makes it, and X's report never comes. The pattern changes first, so only a
// sample taken afterwards shows the new one.
TEST_F(DragTest, LaterDragSampleComesBackFromTheFarCornerToThePointer) {
  if (!UnderWine()) {
    GTEST_SKIP() << "Wine only: the stray relative report is how Wine's X11 driver moves its own "
                    "pointer inside the drag assistance's clip";
  }
  ASSERT_TRUE(PickAt(kPick));
  ASSERT_TRUE(PressOnSwatch());
  ASSERT_TRUE(PointerComesTo(kPick, "after the press"));
  const Point next = kPick + Point{-40, -30};
  ASSERT_TRUE(MovePointerTo(next));
  ASSERT_TRUE(ShowsSampleAt(first_, next));
  pattern_->Show(second_);
  ASSERT_TRUE(WaitFor([&] { return desktop_.Grab(kPatternBounds) == second_; }))
      << "the second test pattern did not show";

  RunHelper("stray_pointer_report", {std::to_string(next.x), std::to_string(next.y)});
  EXPECT_TRUE(ShowsSampleAt(second_, next)) << "after Wine's stray report of a move";
  EXPECT_EQ(desktop_.Pointer(), next);
  Release();
  EXPECT_TRUE(PointerComesTo(kSwatchCentre, "after the release"));
}

// A later drag (its press jumps to the last pick) reaches every edge of the screen, its last
// column and row too, as a hand comes to them: in steps. The pick is taken there: the next press
// jumps to it.
class ScreenEdgeTest : public DragTest, public testing::WithParamInterface<Point> {};

TEST_P(ScreenEdgeTest, LaterDragReachesTheEdge) {
  const Rect screen = desktop_.Screen();
  const Point edge{GetParam().x < 0 ? screen.width - 1 : GetParam().x,
                   GetParam().y < 0 ? screen.height - 1 : GetParam().y};
  ASSERT_TRUE(PickAt(kPick));
  ASSERT_TRUE(PressOnSwatch());
  ASSERT_TRUE(PointerComesTo(kPick, "after the press"));
  for (const int before : {40, 8, 0}) {
    const Point step{edge.x + (kPick.x - edge.x) * before / 400,
                     edge.y + (kPick.y - edge.y) * before / 400};
    // A hand keeps pushing until the pointer is there.
    Point at;
    ASSERT_TRUE(WaitFor([&] {
      desktop_.MoveTo(step);
      return (at = desktop_.Pointer()) == step;
    })) << "the pointer did not reach "
        << step << ": it is at " << at;
  }
  Release();
  ASSERT_TRUE(PointerComesTo(kSwatchCentre, "after the release"));
  ASSERT_TRUE(PressOnSwatch());
  EXPECT_TRUE(PointerComesTo(edge, "the next press does not jump to the pick at the edge"));
  Release();
}

// Negative coordinates stand for the last column or row. NOTE: along each edge the point lies in
// the first half of the screen: during Wine's pointer grab, a position that XTest gave in the
// second half was now and then reported one pixel further on (once (701,0) for (700,0)).
INSTANTIATE_TEST_SUITE_P(Edges, ScreenEdgeTest,
                         testing::Values(Point{-1, 300}, Point{500, -1}, Point{-1, -1},
                                         Point{0, 300}, Point{500, 0}, Point{0, 0}),
                         [](const testing::TestParamInfo<Point>& p) {
                           const auto coordinate = [](int c) {
                             return c < 0 ? std::string("Last") : std::to_string(c);
                           };
                           return "At" + coordinate(p.param.x) + "x" + coordinate(p.param.y);
                         });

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
    const Pixel text = ProgramSystemColors().Of(syscolor::kWindowText);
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
