// A drag leaves nothing held, however it ends: after the last button is up, another X client can
// grab the pointer, the cursor over the bare desktop is not one of the program's, and a click on
// another client's window reaches that window. Checked within half a second of the last release.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "e2e/drag_tools.h"
#include "e2e/other_client.h"
#include "e2e/window_tools.h"
#include "e2e/x_desktop.h"
#include "e2e/x_input.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// How soon after the last release the pointer must be free.
constexpr auto kFreeWithin = 500ms;
// Points away from the program's window: over the test pattern, and over the bare desktop.
constexpr Point kOverPattern{600, 380};
constexpr Point kBareDesktop{300, 620};
constexpr Rect kClientBounds{900, 120, 120, 80};

constexpr int kLeft = 1;
constexpr int kMiddle = 2;
constexpr int kRight = 3;

class DragEndTest : public DragTest {
 protected:
  void SetUp() override {
    DragTest::SetUp();
    if (HasFatalFailure()) return;
    other_.emplace(kClientBounds, 0x3060A0);
  }

  // Polls for at most kFreeWithin.
  static bool Soon(const std::function<bool()>& condition) {
    return WaitFor(condition, kFreeWithin);
  }

  // Nothing of the drag is held: another client can grab the pointer, the cursor over the bare
  // desktop is not the program's, and a click on another client's window reaches it.
  testing::AssertionResult NothingHeld() {
    if (!Soon([&] { return other_->CanGrabPointer(); })) {
      return testing::AssertionFailure() << "another client cannot grab the pointer: it is held";
    }
    desktop_.MoveTo(kBareDesktop);
    std::string pick;
    std::string drag;
    if (!Soon([&] {
          const CursorImage cursor = desktop_.Cursor();
          pick = CursorFaults(cursor, CursorKind::kPick);
          drag = CursorFaults(cursor, CursorKind::kDrag);
          return desktop_.Pointer() == kBareDesktop && !pick.empty() && !drag.empty();
        })) {
      return testing::AssertionFailure()
             << "over the bare desktop at " << desktop_.Pointer() << " the cursor is "
             << NameOf(pick.empty() ? CursorKind::kPick : CursorKind::kDrag);
    }
    const int before = other_->Presses();
    desktop_.MoveTo(kClientBounds.Center());
    desktop_.Press().Release();
    if (!Soon([&] { return other_->Presses() > before; })) {
      return testing::AssertionFailure() << "a click on another client's window did not reach it";
    }
    return testing::AssertionSuccess();
  }

  std::optional<OtherClient> other_;
};

TEST_F(DragEndTest, OrdinaryDrag) {
  ASSERT_TRUE(PickAt(kPick));
  EXPECT_TRUE(NothingHeld());
}

TEST_F(DragEndTest, OrdinaryLaterDrag) {
  ASSERT_TRUE(PickAt(kPick));
  ASSERT_TRUE(PressOnSwatch());
  ASSERT_TRUE(PointerComesTo(kPick, "after the second press"));
  ASSERT_TRUE(MovePointerTo(kOverPattern));
  Release();
  ASSERT_TRUE(PointerComesTo(kSwatchCentre, "after the release"));
  EXPECT_TRUE(NothingHeld());
}

// A second button pressed and released during a drag, or the first released while the second is
// held; the button still held then goes up outside the window.
struct TwoButtons {
  const char* name;
  int first;            // pressed on the swatch: starts the drag
  int second;           // pressed during the drag
  bool first_up_first;  // the first button goes up first, ending the drag
  bool later_drag;      // a drag before, so that the press jumps to the last pick
};

void PrintTo(const TwoButtons& b, std::ostream* out) { *out << b.name; }

class TwoButtonDragTest : public DragEndTest, public testing::WithParamInterface<TwoButtons> {};

TEST_P(TwoButtonDragTest, LeavesNothingHeld) {
  const TwoButtons& b = GetParam();
  if (b.later_drag) {
    ASSERT_TRUE(PickAt(kPick));
  }
  ASSERT_TRUE(PressOnSwatch(b.first));
  if (b.later_drag) {
    ASSERT_TRUE(PointerComesTo(kPick, "after the press"));
  }
  ASSERT_TRUE(MovePointerTo(kOverPattern));
  HeldButton second = desktop_.Press(b.second);
  // The release that ends the drag returns the pointer to the press point.
  if (b.first_up_first) {
    Release();
  } else {
    second.Release();
  }
  ASSERT_TRUE(PointerComesTo(kSwatchCentre, "after the release that ends the drag"));
  ASSERT_TRUE(MovePointerTo(kOverPattern));
  if (b.first_up_first) {
    second.Release();
  } else {
    Release();
  }
  EXPECT_TRUE(NothingHeld());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, TwoButtonDragTest,
    testing::Values(TwoButtons{"LeftThenRight", kLeft, kRight, false, false},
                    TwoButtons{"LeftThenMiddle", kLeft, kMiddle, false, false},
                    TwoButtons{"RightThenLeft", kRight, kLeft, false, false},
                    TwoButtons{"MiddleThenLeft", kMiddle, kLeft, false, false},
                    TwoButtons{"LeftUpWhileRightHeld", kLeft, kRight, true, false},
                    TwoButtons{"LaterLeftThenRight", kLeft, kRight, false, true},
                    TwoButtons{"LaterLeftThenMiddle", kLeft, kMiddle, false, true},
                    TwoButtons{"LaterRightThenLeft", kRight, kLeft, false, true},
                    TwoButtons{"LaterMiddleThenLeft", kMiddle, kLeft, false, true},
                    TwoButtons{"LaterLeftUpWhileRightHeld", kLeft, kRight, true, true}),
    [](const testing::TestParamInfo<TwoButtons>& b) { return b.param.name; });

// A drag ended by minimising the window. While a drag lasts the program holds the mouse, so its
// own Minimize button cannot be clicked; a person minimises with a key of the window manager
// (or a pager's request), which arrives as WM_CHANGE_STATE to IconicState: the request sent here.
// The button then goes up outside the window.
class MinimizedDragTest : public DragEndTest, public testing::WithParamInterface<bool> {};

TEST_P(MinimizedDragTest, LeavesNothingHeld) {
  const bool later_drag = GetParam();
  if (later_drag) {
    ASSERT_TRUE(PickAt(kPick));
  }
  ASSERT_TRUE(PressOnSwatch());
  ASSERT_TRUE(MovePointerTo(kOverPattern));
  RequestIconify(desktop_, main_window_);
  ASSERT_TRUE(WaitFor([&] { return IsMinimised(desktop_, main_window_); }))
      << "the window was not minimised";
  ASSERT_TRUE(MovePointerTo(kBareDesktop));
  Release();
  EXPECT_TRUE(NothingHeld());
}

INSTANTIATE_TEST_SUITE_P(Drags, MinimizedDragTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& later) {
                           return later.param ? "LaterDrag" : "FirstDrag";
                         });

// A left click on the title strip whose release follows the press with no pause (one flush, as a
// touchpad's tap can give it), alone or with a move between them. Under Wine the window manager's
// move began after the button was already up and held the pointer, the window following it, until
// the next click. Afterwards nothing is held, and the window lies where the move between the press
// and the release put it, exactly.
struct TitleClick {
  const char* name;
  Point moved_by;  // the pointer's move between the press and the release
};

void PrintTo(const TitleClick& click, std::ostream* out) { *out << click.name; }

class TitleClickTest : public DragEndTest, public testing::WithParamInterface<TitleClick> {};

TEST_P(TitleClickTest, LeavesNothingHeldAndTheWindowWhereTheClickPutIt) {
  const TitleClick& click = GetParam();
  const Point grip = layout::OnScreen(parts::TitleText());
  ASSERT_TRUE(MovePointerTo(grip));
  if (click.moved_by == Point{}) {
    SendFakeInput(desktop_, {FakeInput::Press(kLeft), FakeInput::Release(kLeft)});
  } else {
    SendFakeInput(desktop_, {FakeInput::Press(kLeft), FakeInput::Motion(grip + click.moved_by),
                             FakeInput::Release(kLeft)});
  }
  // NOTE: openbox holds the pointer frozen over a click on a window, to give it the focus, and
  // passes the click on after; a move made meanwhile makes X report the release where that move
  // went. The pointer moves on only once X has taken the release.
  ASSERT_TRUE(WaitFor([&] { return !desktop_.AnyButtonDown(); })) << "the release never came";
  const Rect expected = layout::Window().Offset(click.moved_by);
  std::optional<Rect> bounds;
  EXPECT_TRUE(WaitFor([&] { return (bounds = desktop_.BoundsOf(main_window_)) == expected; }))
      << "the window is at " << bounds.value_or(Rect{}) << ", not at " << expected;
  // The program has handled the click once a hover after it raises the hex button; only then
  // does another client try to grab the pointer, which could keep a window manager's move from
  // starting.
  ASSERT_TRUE(
      HexButtonRises(desktop_, layout::OnScreen(layout::HexButton()).Offset(click.moved_by)))
      << "after the click";
  EXPECT_TRUE(NothingHeld());
  EXPECT_EQ(desktop_.BoundsOf(main_window_), expected) << "after the pointer moved away";
}

INSTANTIATE_TEST_SUITE_P(Clicks, TitleClickTest,
                         testing::Values(TitleClick{"PressRelease", {0, 0}},
                                         TitleClick{"PressMoveRelease", {30, 20}}),
                         [](const testing::TestParamInfo<TitleClick>& click) {
                           return click.param.name;
                         });

}  // namespace
}  // namespace e2e
