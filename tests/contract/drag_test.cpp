// Drags as a person makes them, with real buttons and pointer moves: the capture owner hears every
// move and the release after the pointer jumps while a button is held, and once no window of the
// program holds the capture the pointer is not confined, whatever buttons are still held.
#include <memory>
#include <string>
#include <vector>

#include "contract/contract.h"

namespace contract {
namespace {

using platform::MouseAction;
using platform::MouseButton;

constexpr Rect kOwner = Rect::FromSize(200, 200, 40, 30);
constexpr Point kOverOwner{220, 215};
constexpr Point kOutside{150, 160};  // over no window of the program
constexpr Point kFurther{120, 140};

constexpr Point Client(Point screen) { return {screen.x - kOwner.left, screen.y - kOwner.top}; }

const char* NameOf(MouseButton b) {
  return b == MouseButton::kLeft ? "left" : b == MouseButton::kRight ? "right" : "middle";
}

class DragContract : public ContractTest {
 protected:
  void SetUp() override {
    owner_ = OpenPopup(platform(), kOwner, base::Rgb(255, 0, 0));
    ASSERT_TRUE(owner_);
    ASSERT_TRUE(HandMove(platform(), kOverOwner)) << "no hand input on this system";
    ASSERT_TRUE(WaitFor([&] { return owner_->listener.MovedTo(Client(kOverOwner)); }))
        << "the pointer did not come over the window";
  }

  void TearDown() override {
    // Buttons still held go up over the window, where the system sees them.
    if (held_.empty()) return;
    platform().ReleaseCapture();
    HandMove(platform(), kOverOwner);
    WaitFor([&] { return owner_->listener.MovedTo(Client(kOverOwner)); });
    for (const MouseButton b : std::vector<MouseButton>(held_)) Button(b, false);
  }

  // Whether the owner heard `action` of `button` since the last Forget.
  bool Heard(MouseAction action, MouseButton button) const {
    for (const platform::MouseEvent& e : owner_->listener.mouse) {
      if (e.action == action && e.button == button) return true;
    }
    return false;
  }
  void Forget() { owner_->listener.mouse.clear(); }

  // A press or release by hand that the owner hears (under the pointer, or by the capture).
  testing::AssertionResult Button(MouseButton b, bool down) {
    Forget();
    if (!HandButton(platform(), b, down)) return testing::AssertionFailure() << "no hand input";
    if (down) {
      held_.push_back(b);
    } else {
      std::erase(held_, b);
    }
    const MouseAction action = down ? MouseAction::kDown : MouseAction::kUp;
    if (WaitFor([&] { return Heard(action, b); })) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the owner did not hear the " << NameOf(b) << (down ? " press" : " release");
  }

  testing::AssertionResult HearsMoveTo(Point screen) {
    if (WaitFor([&] { return owner_->listener.MovedTo(Client(screen)); })) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "the owner heard no move to " << screen.x << "," << screen.y;
  }

  std::unique_ptr<Popup> owner_;
  std::vector<MouseButton> held_;
};

// The drag's start: the pointer jumps to the last pick, outside the window, with the pressed
// button held; the capture is taken before the jump (the framework takes it at a left press) or
// right after it (for the other buttons). The owner hears the jump, every move after it and the
// release.
struct JumpWithAButtonHeld {
  const char* name;
  MouseButton button;
  bool capture_first;
};

void PrintTo(const JumpWithAButtonHeld& c, std::ostream* out) { *out << c.name; }

class JumpWithAButtonHeldContract : public DragContract,
                                    public testing::WithParamInterface<JumpWithAButtonHeld> {};

TEST_P(JumpWithAButtonHeldContract, OwnerHearsEveryMoveAndTheRelease) {
  if (const std::string why = MissingWineDragAssist(); !why.empty()) GTEST_SKIP() << why;
  const JumpWithAButtonHeld& c = GetParam();
  ASSERT_TRUE(Button(c.button, true));
  if (c.capture_first) platform().SetCapture(*owner_->window);
  platform().MovePointer(kOutside);
  if (!c.capture_first) platform().SetCapture(*owner_->window);
  EXPECT_TRUE(HearsMoveTo(kOutside)) << "for the jump";
  ASSERT_TRUE(HandMove(platform(), kFurther));
  EXPECT_TRUE(HearsMoveTo(kFurther)) << "for a move by hand after the jump";
  EXPECT_TRUE(Button(c.button, false)) << "outside the window after the jump";
  platform().ReleaseCapture();
}

INSTANTIATE_TEST_SUITE_P(
    Drags, JumpWithAButtonHeldContract,
    testing::Values(JumpWithAButtonHeld{"LeftCaptureFirst", MouseButton::kLeft, true},
                    JumpWithAButtonHeld{"RightCaptureAfter", MouseButton::kRight, false}),
    [](const testing::TestParamInfo<JumpWithAButtonHeld>& c) { return c.param.name; });

// The drag's end with a second button: the first release ends the drag, which releases the
// capture and jumps back to the press point while the other button is still held. The pointer is
// not confined then, nor after the last release.
struct TwoButtons {
  const char* name;
  MouseButton first;
  MouseButton second;
  bool first_up_first;
};

void PrintTo(const TwoButtons& c, std::ostream* out) { *out << c.name; }

class TwoButtonContract : public DragContract, public testing::WithParamInterface<TwoButtons> {};

TEST_P(TwoButtonContract, PointerIsFreeOnceTheCaptureEnds) {
  const TwoButtons& c = GetParam();
  ASSERT_TRUE(Button(c.first, true));
  platform().SetCapture(*owner_->window);
  ASSERT_TRUE(HandMove(platform(), kOutside));
  ASSERT_TRUE(HearsMoveTo(kOutside));
  ASSERT_TRUE(Button(c.second, true));
  const MouseButton ends = c.first_up_first ? c.first : c.second;
  const MouseButton stays = c.first_up_first ? c.second : c.first;
  ASSERT_TRUE(Button(ends, false));
  platform().ReleaseCapture();
  platform().MovePointer(kOverOwner);
  EXPECT_FALSE(PointerConfined(platform()))
      << "after the jump back, the " << NameOf(stays) << " button held";
  ASSERT_TRUE(HearsMoveTo(kOverOwner));
  EXPECT_FALSE(PointerConfined(platform())) << "once the jump was reported";
  ASSERT_TRUE(Button(stays, false));
  EXPECT_FALSE(PointerConfined(platform())) << "after the last release";
}

INSTANTIATE_TEST_SUITE_P(
    Orders, TwoButtonContract,
    testing::Values(TwoButtons{"LeftThenRight", MouseButton::kLeft, MouseButton::kRight, false},
                    TwoButtons{"LeftThenMiddle", MouseButton::kLeft, MouseButton::kMiddle, false},
                    TwoButtons{"RightThenLeft", MouseButton::kRight, MouseButton::kLeft, false},
                    TwoButtons{"MiddleThenLeft", MouseButton::kMiddle, MouseButton::kLeft, false},
                    TwoButtons{"LeftUpWhileRightHeld", MouseButton::kLeft, MouseButton::kRight,
                               true}),
    [](const testing::TestParamInfo<TwoButtons>& c) { return c.param.name; });

}  // namespace
}  // namespace contract
