// The pointer: jumps land where they were sent and are reported later as
// moves; the capture owner hears every move, in signed client coordinates.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "contract/contract.h"

namespace contract {
namespace {

constexpr Rect kOwner = Rect::FromSize(200, 200, 40, 30);
constexpr Rect kOther = Rect::FromSize(400, 300, 60, 40);
constexpr Point kAway{50, 50};

class PointerContract : public ContractTest {
 protected:
  // Lets the reports of earlier jumps arrive, then forgets them.
  void Settle() {
    for (int round = 0; round < 5; ++round) PumpMessages(platform());
    for (Popup* popup : {owner_.get(), other_.get()}) {
      if (popup) popup->listener.mouse.clear();
    }
  }
  void OpenBoth() {
    owner_ = OpenPopup(platform(), kOwner, base::Rgb(255, 0, 0));
    other_ = OpenPopup(platform(), kOther, base::Rgb(0, 0, 255));
    ASSERT_TRUE(owner_ && other_);
  }

  std::unique_ptr<Popup> owner_;
  std::unique_ptr<Popup> other_;
};

TEST_F(PointerContract, PointerIsWhereItWasSent) {
  for (const Point p : {Point{10, 10}, Point{637, 411}, Point{0, 0}, Point{1000, 700}}) {
    platform().MovePointer(p);
    EXPECT_EQ(platform().PointerPosition(), p);
  }
}

TEST_F(PointerContract, JumpIsReportedLaterAsAMoveToTheWindowUnderIt) {
  OpenBoth();
  platform().MovePointer(kAway);
  Settle();
  platform().MovePointer({kOther.left + 10, kOther.top + 7});
  EXPECT_TRUE(other_->listener.mouse.empty()) << "reported inside MovePointer";
  EXPECT_TRUE(WaitFor([&] { return other_->listener.MovedTo({10, 7}); }));
  EXPECT_TRUE(owner_->listener.mouse.empty());
}

// While the owner handles a move, the pointer is where that move went: the drag samples there.
TEST_F(PointerContract, CaptureOwnerHearsEveryMoveInSignedClientCoordinates) {
  OpenBoth();
  // Each move's client point, and where the pointer was said to be while it was handled.
  auto asked = std::make_shared<std::vector<std::pair<Point, std::optional<Point>>>>();
  owner_->listener.on_mouse = [this, asked](const platform::MouseEvent& event) {
    if (event.action == platform::MouseAction::kMove) {
      asked->emplace_back(event.client, platform().PointerPosition());
    }
  };
  platform().MovePointer({kOwner.left + 5, kOwner.top + 5});
  Settle();
  platform().SetCapture(*owner_->window);
  EXPECT_EQ(platform().CaptureOwner(), owner_->window.get());
  Settle();

  const struct {
    Point screen;
    Point client;  // of the owner
  } jumps[] = {
      {{150, 170}, {-50, -30}},                          // left of and above it
      {{kOther.left + 10, kOther.top + 7}, {210, 107}},  // over another window
      {{kOwner.left + 3, kOwner.top + 4}, {3, 4}},       // back over it
  };
  for (const auto& jump : jumps) {
    platform().MovePointer(jump.screen);
    EXPECT_TRUE(WaitFor([&] { return owner_->listener.MovedTo(jump.client); }))
        << "no move to " << jump.client.x << "," << jump.client.y;
    ASSERT_FALSE(asked->empty());
    EXPECT_EQ(asked->back().first, jump.client);
    EXPECT_EQ(asked->back().second, jump.screen)
        << "asked during the move to " << jump.screen.x << "," << jump.screen.y;
  }
  EXPECT_TRUE(other_->listener.mouse.empty());

  platform().ReleaseCapture();
  EXPECT_EQ(platform().CaptureOwner(), nullptr);
}

// The drag jumps first and takes the capture afterwards, in one handler: the
// jump's move still reaches the new owner, wherever the jump went.
TEST_F(PointerContract, JumpJustBeforeCaptureIsReportedToTheNewOwner) {
  if (const std::string why = MissingWineDragAssist(); !why.empty()) GTEST_SKIP() << why;
  OpenBoth();
  const Point targets[] = {
      {kOther.left + 20, kOther.top + 15},  // over another window
      {150, 160},                           // over no window of the program
  };
  for (const Point target : targets) {
    platform().MovePointer(kAway);
    Settle();
    platform().MovePointer(target);
    platform().SetCapture(*owner_->window);
    EXPECT_TRUE(WaitFor([&] {
      return owner_->listener.MovedTo({target.x - kOwner.left, target.y - kOwner.top});
    })) << "no move for the jump to "
        << target.x << "," << target.y;
    platform().ReleaseCapture();
  }
}

}  // namespace
}  // namespace contract
