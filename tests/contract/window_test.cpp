// The window: borderless, it is client area throughout; it starts hidden,
// the topmost band and minimising are reflected at once, notifications
// arrive later and in order, and the system asks the window's hit test only
// about its client area, and for the pointer's shape only where that says
// client.
#include <algorithm>
#include <memory>
#include <string>

#include "contract/contract.h"

namespace contract {
namespace {

using WindowContract = ContractTest;

constexpr Rect kBounds = Rect::FromSize(300, 150, 50, 40);

TEST_F(WindowContract, BorderlessWindowIsClientAreaThroughout) {
  const auto popup = OpenPopup(platform(), kBounds, base::Rgb(0, 128, 0));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->window->Bounds(), kBounds);
  EXPECT_EQ(popup->window->ClientToScreen({0, 0}), kBounds.TopLeft());
  EXPECT_EQ(popup->window->ClientToScreen({kBounds.Width() - 1, kBounds.Height() - 1}),
            (Point{kBounds.right - 1, kBounds.bottom - 1}));
  // Every pixel of it is the window's own.
  EXPECT_EQ(ScreenPixel(platform(), kBounds.TopLeft()), base::Rgb(0, 128, 0));
  EXPECT_EQ(ScreenPixel(platform(), {kBounds.right - 1, kBounds.bottom - 1}), base::Rgb(0, 128, 0));
}

TEST_F(WindowContract, WindowStartsHiddenAndShowsWhenAsked) {
  RecordingListener listener;
  const auto window = platform().CreateWindow({kBounds, "Hidden", true}, listener);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->IsVisible());
  window->Show(true);
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(window->Bounds(), kBounds);
  EXPECT_EQ(window->Dpi(), platform().MonitorNearest(kBounds).dpi) << "the monitor's";
  const Rect moved = Rect::FromSize(320, 160, 60, 30);
  window->SetBounds(moved);
  EXPECT_EQ(window->Bounds(), moved);
  window->Show(false);
  EXPECT_FALSE(window->IsVisible());
}

TEST_F(WindowContract, TopmostAndMinimisedStatesAreReflectedAtOnce) {
  const auto popup = OpenPopup(platform(), kBounds, base::Rgb(0, 128, 0));
  ASSERT_NE(popup, nullptr);
  platform::NativeWindow& window = *popup->window;
  EXPECT_FALSE(window.IsTopmost());
  EXPECT_TRUE(window.SetTopmost(true));
  EXPECT_TRUE(window.IsTopmost());
  EXPECT_TRUE(window.SetTopmost(false));
  EXPECT_FALSE(window.IsTopmost());
  EXPECT_EQ(window.Bounds(), kBounds) << "the band changed the place";

  if (const std::string why = MissingMinimize(); !why.empty()) GTEST_SKIP() << why;
  window.Minimize();
  EXPECT_TRUE(IsMinimized(window));
  Restore(window);
  EXPECT_FALSE(IsMinimized(window));
}

TEST_F(WindowContract, NotificationsArriveLaterInTheOrderPosted) {
  const auto popup = OpenPopup(platform(), kBounds, base::Rgb(0, 128, 0));
  ASSERT_NE(popup, nullptr);
  for (const int code : {3, 1, 2}) popup->window->PostNotification(code);
  EXPECT_TRUE(popup->listener.notifications.empty());
  EXPECT_TRUE(WaitFor([&] { return popup->listener.notifications.size() >= 3; }));
  EXPECT_EQ(popup->listener.notifications, (std::vector<int>{3, 1, 2}));
}

TEST_F(WindowContract, DpiChangeReachesTheListenerWithTheSuggestedPlace) {
  const auto popup = OpenPopup(platform(), kBounds, base::Rgb(0, 128, 0));
  ASSERT_NE(popup, nullptr);
  const Rect suggested = Rect::FromSize(310, 160, 75, 60);
  struct Restore {
    platform::Platform& platform;
    ~Restore() { RestoreScale(platform); }
  } restore{platform()};
  const Rect expected = ChangeScale(platform(), *popup->window, 144, suggested);
  ASSERT_TRUE(WaitFor([&] { return !popup->listener.dpi_changes.empty(); }));
  ASSERT_EQ(popup->listener.dpi_changes.size(), 1u);
  EXPECT_EQ(popup->listener.dpi_changes[0].first, 144);
  EXPECT_EQ(popup->listener.dpi_changes[0].second, expected);
  EXPECT_EQ(popup->window->Bounds(), kBounds) << "the window moves only when told to";
}

TEST_F(WindowContract, MessageLoopDeliversWhatWasQueuedThenReturnsTheQuitCode) {
  const auto popup = OpenPopup(platform(), kBounds, base::Rgb(0, 128, 0));
  ASSERT_NE(popup, nullptr);
  popup->window->PostNotification(7);
  platform().PostQuit(42);
  EXPECT_EQ(platform().RunMessageLoop(), 42);
  EXPECT_EQ(popup->listener.notifications, std::vector<int>{7});
}

// A window whose hit test answers kCaption over its top strip, as the
// program's title row does, with the pointer moved over it by hand.
class HitTestContract : public ContractTest {
 protected:
  static constexpr Rect kCaption{0, 0, 50, 12};  // client coordinates

  void SetUp() override {
    popup_ = OpenPopup(platform(), kBounds, base::Rgb(0, 128, 0), kCaption);
    ASSERT_NE(popup_, nullptr);
  }
  // Moves the pointer by hand to a client point and waits until the system
  // has asked the window's hit test about it.
  testing::AssertionResult MoveOver(Point client) {
    RecordingListener& l = popup_->listener;
    if (!HandMove(platform(), popup_->window->ClientToScreen(client))) {
      return testing::AssertionFailure() << "no hand input on this system";
    }
    if (WaitFor([&] { return std::count(l.hit_tests.begin(), l.hit_tests.end(), client) > 0; })) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "no hit test at " << client.x << "," << client.y;
  }

  std::unique_ptr<Popup> popup_;
};

TEST_F(HitTestContract, CaptionAnswerKeepsMouseAndCursorRequestsToTheClientArea) {
  RecordingListener& l = popup_->listener;
  ASSERT_TRUE(MoveOver({20, 30}));
  ASSERT_TRUE(WaitFor([&] { return l.MovedTo({20, 30}); }));
  ASSERT_TRUE(MoveOver({25, 5}));  // over the caption
  ASSERT_TRUE(MoveOver({30, 32}));
  ASSERT_TRUE(WaitFor([&] { return l.MovedTo({30, 32}); }));
  for (const platform::MouseEvent& e : l.mouse) {
    EXPECT_FALSE(kCaption.Contains(e.client)) << "a move reported at " << e.client.y;
  }
  EXPECT_FALSE(l.cursor_queries.empty());
  for (const Point p : l.cursor_queries) {
    EXPECT_FALSE(kCaption.Contains(p)) << "the shape asked for at " << p.x << "," << p.y;
  }
  // The hit test hears client coordinates of the window only.
  for (const Point p : l.hit_tests) {
    EXPECT_TRUE(Rect::FromSize(0, 0, kBounds.Width(), kBounds.Height()).Contains(p))
        << p.x << "," << p.y;
  }
}

}  // namespace
}  // namespace contract
