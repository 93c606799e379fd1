// The drag pick as a person does it: the pick state, every transition of
// it, the pointer jumps and the cursors.
#include <set>

#include "tintova_fixture.h"

namespace tintova_test {
namespace {

using namespace framework;

constexpr Point kPicked{400, 300};
constexpr Point kBareDesktop{900, 650};  // bare desktop: no window of the program

enum class Where { kSwatch, kAtPick, kNearPick, kScreenOrigin, kAtDesktop, kMagnifier };

// The platform calls that tell what the pick handlers did: pointer reads and
// jumps, capture, cursor changes, and the one read of the screen that each
// sample takes.
std::vector<std::string> PickCalls(const std::vector<std::string>& calls) {
  return CallsAmong(calls, {"GetCursorPos", "SetCursorPos", "SetCapture", "ReleaseCapture",
                            "SetCursor", "RefreshCursor", "ScreenRead"});
}

class PickTest : public TintovaTest {
 public:
  Point Swatch() const { return CenterOf(form().swatch); }
  Point Resolve(Where where) const {
    switch (where) {
      case Where::kSwatch:
        return Swatch();
      case Where::kAtPick:
        return kPicked;
      case Where::kMagnifier:
        return form().magnifier->ClientToScreen({5, 5});
      case Where::kNearPick:
        return {kPicked.x + 10, kPicked.y + 20};
      case Where::kScreenOrigin:
        return {0, 0};
      case Where::kAtDesktop:
        break;
    }
    return kBareDesktop;
  }

  // The states of the pick, reached as a person reaches them, with the
  // pointer resting on the swatch.
  void BeforeFirstDrag() { MoveOnto(form().swatch); }
  void Idle() {
    DragTo(kPicked);
    MoveOnto(form().swatch);
  }
  void Dragging(MouseButton button = MouseButton::kLeft) {
    PressOn(form().swatch, button);
    sim.MoveTo(kPicked);
  }
  // Another window took the capture, and the button went up over it.
  void Stranded() {
    Dragging();
    sim.TakeCaptureAway();
    sim.Release();
    MoveOnto(form().swatch);
  }
  // A button pressed over another program's window, then held over a spot
  // of the swatch that is not where the last drag began.
  void HoldingAButtonFromElsewhere() {
    sim.MoveTo(kBareDesktop);
    sim.Press();
    sim.MoveTo(form().swatch->ClientToScreen({4, 17}));
  }
};

struct Transition {
  const char* name;
  void (*setup)(PickTest&);
  void (*input)(PickTest&);
  std::vector<std::string> calls;
  bool first_pick;
  bool dragging;
  bool form_has_capture;
  ScreenCursor app_cursor;
  Where pointer;
};

void PrintTo(const Transition& t, std::ostream* os) { *os << t.name; }

class PickTransitions : public PickTest, public ::testing::WithParamInterface<Transition> {};

TEST_P(PickTransitions, RunsItsStepsAndReachesItsState) {
  const Transition& t = GetParam();
  t.setup(*this);
  sim.ClearCalls();
  t.input(*this);
  EXPECT_EQ(PickCalls(sim.Calls()), t.calls);
  EXPECT_EQ(form().picker().FirstPick(), t.first_pick);
  EXPECT_EQ(form().picker().Dragging(), t.dragging);
  EXPECT_EQ(sim.CaptureOwner() == form().Window(), t.form_has_capture);
  EXPECT_EQ(TheScreen()->Cursor(), t.app_cursor);
  EXPECT_EQ(sim.Pointer(), Resolve(t.pointer));
}

// The framework's own capture on a left press and release shows as the
// first SetCapture or ReleaseCapture in these lists.
const Transition kTransitions[] = {
    {"FirstPressMakesNoJump",
     [](PickTest& t) { t.BeforeFirstDrag(); },
     [](PickTest& t) { t.sim.Press(); },
     {"SetCapture", "SetCursor", "SetCapture"},
     false,
     true,
     true,
     2,
     Where::kSwatch},
    {"FirstPressWithTheRightButton",
     [](PickTest& t) { t.BeforeFirstDrag(); },
     [](PickTest& t) { t.sim.Press(MouseButton::kRight); },
     {"SetCursor", "SetCapture"},
     false,
     true,
     true,
     2,
     Where::kSwatch},
    {"LaterPressJumpsToThePickAndSamplesIt",
     [](PickTest& t) { t.Idle(); },
     [](PickTest& t) { t.sim.Press(MouseButton::kMiddle); },
     {"SetCursorPos", "SetCursor", "SetCapture", "GetCursorPos", "ScreenRead"},
     false,
     true,
     true,
     2,
     Where::kAtPick},
    {"PressEndsAStrandedDragWithAFreshStart",
     [](PickTest& t) { t.Stranded(); },
     [](PickTest& t) { t.sim.Press(); },
     {"SetCapture", "SetCursorPos", "SetCapture", "GetCursorPos", "ScreenRead"},
     false,
     true,
     true,
     2,
     Where::kAtPick},
    {"MoveSamples",
     [](PickTest& t) { t.Dragging(); },
     [](PickTest& t) {
       t.sim.MoveTo({kPicked.x + 10, kPicked.y + 20});
     },
     {"GetCursorPos", "ScreenRead"},
     false,
     true,
     true,
     2,
     Where::kNearPick},
    {"FurtherButtonDoesNothing",
     [](PickTest& t) { t.Dragging(); },
     [](PickTest& t) { t.sim.Press(MouseButton::kRight); },
     {},
     false,
     true,
     true,
     2,
     Where::kAtPick},
    {"LeftReleaseEndsTheDrag",
     [](PickTest& t) { t.Dragging(); },
     [](PickTest& t) { t.sim.Release(); },
     {"ReleaseCapture", "ReleaseCapture", "SetCursorPos", "RefreshCursor", "SetCursor",
      "SetCursor"},
     false,
     false,
     false,
     0,
     Where::kSwatch},
    {"RightReleaseEndsTheDrag",
     [](PickTest& t) { t.Dragging(MouseButton::kRight); },
     [](PickTest& t) { t.sim.Release(MouseButton::kRight); },
     {"ReleaseCapture", "SetCursorPos", "RefreshCursor", "SetCursor", "SetCursor"},
     false,
     false,
     false,
     0,
     Where::kSwatch},
    {"CaptureTakenAwayStrandsTheDrag",
     [](PickTest& t) { t.Dragging(); },
     [](PickTest& t) { t.sim.TakeCaptureAway(); },
     {},
     false,
     true,
     false,
     2,
     Where::kAtPick},
    {"StrandedDragSamplesNothing",
     [](PickTest& t) {
       t.Dragging();
       t.sim.TakeCaptureAway();
     },
     [](PickTest& t) { t.sim.MoveTo(kBareDesktop); },
     {},
     false,
     true,
     false,
     2,
     Where::kAtDesktop},
    {"ReleaseOverTheSwatchEndsAStrandedDrag",
     [](PickTest& t) {
       t.Stranded();
       t.HoldingAButtonFromElsewhere();
     },
     [](PickTest& t) { t.sim.Release(); },
     {"ReleaseCapture", "SetCursorPos", "RefreshCursor", "SetCursor", "SetCursor"},
     false,
     false,
     false,
     0,
     Where::kSwatch},
    {"ReleaseOverTheSwatchWhenIdleJumpsToTheDragOrigin",
     [](PickTest& t) {
       t.Idle();
       t.HoldingAButtonFromElsewhere();
     },
     [](PickTest& t) { t.sim.Release(); },
     {"ReleaseCapture", "SetCursorPos", "SetCursor"},
     false,
     false,
     false,
     0,
     Where::kSwatch},
    {"ReleaseOverTheSwatchBeforeAnyDragJumpsToTheScreenOrigin",
     [](PickTest& t) { t.HoldingAButtonFromElsewhere(); },
     [](PickTest& t) { t.sim.Release(); },
     {"ReleaseCapture", "SetCursorPos"},
     true,
     false,
     false,
     0,
     Where::kScreenOrigin},
    {"MagnifierPressBeforeAnyDrag",
     [](PickTest& t) {
       t.sim.MoveTo(t.form().magnifier->ClientToScreen({5, 5}));
     },
     [](PickTest& t) { t.sim.Press(MouseButton::kRight); },
     {"GetCursorPos", "ScreenRead"},
     true,
     false,
     false,
     0,
     Where::kMagnifier},
};

INSTANTIATE_TEST_SUITE_P(Pick, PickTransitions, ::testing::ValuesIn(kTransitions),
                         [](const ::testing::TestParamInfo<Transition>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(PickTest, ReleaseSamplesNothingAtTheDragOrigin) {
  DragTo(kPicked);
  EXPECT_EQ(sim.Pointer(), Swatch());
  EXPECT_EQ(form().picker().PickPoint(), kPicked);
  EXPECT_EQ(form().picker().DragOrigin(), Swatch());
  EXPECT_EQ(Shown(form().swatch, {11, 11}), UniqueColor(kPicked));
  EXPECT_EQ(form().hex_button->Caption().size(), 6u);
}

// The drag origin is where the press message says the press was made: the
// pointer is not read for it, so a read that fails (or that input after the
// press has already moved on) leaves it alone.
TEST_F(PickTest, DragOriginIsThePressPointNotAReadOfThePointer) {
  DragTo(kPicked);
  const Point press = form().swatch->ClientToScreen({4, 17});
  sim.MoveTo(press);
  sim.faults.fail_pointer_reads = true;
  sim.Press(MouseButton::kRight);
  EXPECT_EQ(form().picker().DragOrigin(), press);
  sim.faults.fail_pointer_reads = false;
  sim.MoveTo({kPicked.x + 3, kPicked.y});
  sim.Release(MouseButton::kRight);
  EXPECT_EQ(sim.Pointer(), press);
}

// A read of the pointer that fails keeps the last known place: the sample
// shows what is there, and the next drag starts there, not in the screen's
// corner.
TEST_F(PickTest, FailedPointerReadKeepsThePickWhereItWas) {
  DragTo(kPicked);
  PressOn(form().swatch);  // jumps to the pick and samples it
  sim.faults.fail_pointer_reads = true;
  sim.MoveTo({kPicked.x + 40, kPicked.y + 30});
  EXPECT_EQ(form().picker().PickPoint(), kPicked);
  EXPECT_EQ(Shown(form().swatch, {11, 11}), UniqueColor(kPicked));
  EXPECT_EQ(ViewPixel(4 * 5, 4 * 5), UniqueColor(kPicked));
  sim.Release();
  sim.faults.fail_pointer_reads = false;
  PressOn(form().swatch);
  EXPECT_EQ(sim.Pointer(), kPicked);
  sim.Release();
}

TEST_F(PickTest, NextDragStartsOnThePickAndRefinesItPixelByPixel) {
  DragTo(kPicked);
  // Something on the screen changes at the picked point between the drags.
  sim.SetScreenPattern([](Point p) { return p == kPicked ? base::Rgb(1, 2, 3) : UniqueColor(p); });
  PressOn(form().swatch);
  EXPECT_EQ(sim.Pointer(), kPicked);
  EXPECT_EQ(form().hex_button->Caption(), "010203");
  sim.MoveTo({kPicked.x + 1, kPicked.y});
  EXPECT_EQ(form().picker().PickPoint(), Point(kPicked.x + 1, kPicked.y));
  EXPECT_EQ(ViewPixel(16, 20), base::Rgb(1, 2, 3));
  sim.Release();
  EXPECT_EQ(sim.Pointer(), Swatch());
}

TEST_F(PickTest, ClickWithNoMoveFirstLeavesThePickAtTheScreenOrigin) {
  ClickOn(form().swatch);
  EXPECT_FALSE(form().picker().FirstPick());
  EXPECT_EQ(form().picker().PickPoint(), Point(0, 0));
  EXPECT_EQ(form().hex_button->Caption(), "000000");
  PressOn(form().swatch);
  EXPECT_EQ(sim.Pointer(), Point(0, 0));
  EXPECT_EQ(Shown(form().swatch, {11, 11}), UniqueColor({0, 0}));
}

TEST_F(PickTest, DoubleClickOnTheSwatchIsTwoDrags) {
  DragTo(kPicked);
  ClickOn(form().swatch);
  sim.QuickNextPress();
  sim.Press();
  EXPECT_EQ(sim.Pointer(), kPicked);
  EXPECT_TRUE(form().picker().Dragging());
  sim.Release();
  EXPECT_EQ(sim.Pointer(), Swatch());
}

TEST_F(PickTest, SecondButtonReleasedOnTheSwatchRunsTheDragEndAgain) {
  PressOn(form().swatch);
  sim.MoveTo(kPicked);
  sim.Press(MouseButton::kRight);
  sim.Release();  // the first release ends the drag: the pointer is back
  EXPECT_EQ(sim.Pointer(), Swatch());
  EXPECT_FALSE(form().picker().Dragging());
  sim.ClearCalls();
  sim.Release(MouseButton::kRight);
  EXPECT_EQ(PickCalls(sim.Calls()),
            (std::vector<std::string>{"ReleaseCapture", "SetCursorPos", "SetCursor"}));
  EXPECT_EQ(sim.Pointer(), Swatch());
  EXPECT_EQ(form().picker().PickPoint(), kPicked);
}

TEST_F(PickTest, CursorsFollowThePick) {
  const auto pick_cursor = PickCursorOf(sim);
  const auto drag_cursor = DragCursorOf(sim);
  MoveOnto(form().magnifier);
  EXPECT_EQ(sim.ShownCursor(), pick_cursor);
  MoveOnto(form().swatch);
  EXPECT_EQ(sim.ShownCursor(), pick_cursor);
  sim.Press();
  EXPECT_EQ(sim.ShownCursor(), drag_cursor);
  // Everywhere during the capture: over the bare desktop, over the title.
  sim.MoveTo(kBareDesktop);
  EXPECT_EQ(sim.ShownCursor(), drag_cursor);
  MoveOnto(form().title_label);
  EXPECT_EQ(sim.ShownCursor(), drag_cursor);
  sim.Release();
  EXPECT_EQ(sim.ShownCursor(), pick_cursor);
}

TEST_F(PickTest, StrandedDragKeepsTheDragCursorOverTheWindowButNotTheTitle) {
  Dragging();
  sim.TakeCaptureAway();
  MoveOnto(form().body);
  EXPECT_EQ(sim.ShownCursor(), DragCursorOf(sim));
  MoveOnto(form().title_label);
  EXPECT_EQ(sim.ShownCursor(), SimDesktop::kArrow);
}

TEST_F(PickTest, CancelModeEndsADragWhenTheLeftButtonJoinedIt) {
  PressOn(form().swatch, MouseButton::kRight);
  sim.MoveTo(kPicked);
  sim.Press(MouseButton::kLeft);  // reaches the window holding the capture
  sim.SendCancelMode();
  EXPECT_FALSE(form().picker().Dragging());
  EXPECT_EQ(sim.Pointer(), Swatch());
  EXPECT_EQ(TheScreen()->Cursor(), kDefaultCursor);
}

TEST_F(PickTest, CancelModeStrandsADragBegunWithTheLeftButton) {
  Dragging();
  sim.SendCancelMode();
  EXPECT_TRUE(form().picker().Dragging());
  EXPECT_EQ(sim.CaptureOwner(), nullptr);
  EXPECT_EQ(sim.Pointer(), kPicked);
}

TEST_F(PickTest, RefusedJumpSamplesWhereThePointerReallyIs) {
  DragTo(kPicked);
  sim.faults.refuse_jumps = true;
  PressOn(form().swatch);
  EXPECT_EQ(sim.Pointer(), Swatch());
  sim.MoveTo({700, 500});
  EXPECT_EQ(form().picker().PickPoint(), Point(700, 500));
  sim.Release();
  EXPECT_EQ(sim.Pointer(), Point(700, 500));  // the jump back is refused too
}

TEST_F(PickTest, PickOnAMonitorLeftOfThePrimaryIsReachedUnchanged) {
  sim.SetMonitors({{0, 0, 1280, 800}, {-1280, 0, 0, 800}});
  DragTo({-300, 200});
  PressOn(form().swatch);
  EXPECT_EQ(sim.Pointer(), Point(-300, 200));
  EXPECT_EQ(form().picker().PickPoint(), Point(-300, 200));
  EXPECT_EQ(Shown(form().swatch, {11, 11}), UniqueColor({-300, 200}));
}

TEST_F(PickTest, MagnifierPressesSampleOnceEachAndNeverMoveThePick) {
  DragTo(kPicked);
  sim.MoveTo(form().magnifier->ClientToScreen({40, 40}));
  sim.ClearCalls();
  sim.Press();
  sim.Release();
  sim.QuickNextPress();
  sim.Press();
  sim.Release();
  const auto calls = PickCalls(sim.Calls());
  EXPECT_EQ(CountOf(calls, "ScreenRead"), 2);
  EXPECT_EQ(form().picker().PickPoint(), kPicked);
  EXPECT_FALSE(form().picker().Dragging());
  EXPECT_EQ(TheScreen()->Cursor(), kDefaultCursor);
}

}  // namespace
}  // namespace tintova_test
