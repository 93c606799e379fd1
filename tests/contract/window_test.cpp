// Windows: the style given is the style they have, the topmost band and
// minimising are reflected at once, notifications arrive later and in order.
#include <cstdint>
#include <memory>

#include "contract/contract.h"

namespace contract {
namespace {

namespace style = platform::style;
using WindowContract = ContractTest;

constexpr Rect kBounds = Rect::FromSize(300, 150, 50, 40);

TEST_F(WindowContract, StyleIsTheStyleGiven) {
  const std::uint32_t top_level[] = {
      style::kPopup | style::kClipSiblings,
      style::kPopup | style::kClipSiblings | style::kClipChildren | style::kBorder,
      style::kPopup | style::kClipSiblings | style::kCaption | style::kSysMenu |
          style::kMinimizeBox,
  };
  RecordingListener listener;
  for (const std::uint32_t given : top_level) {
    platform::WindowParams params;
    params.bounds = kBounds;
    params.style = given;
    const auto window = platform().CreateWindow(params, listener);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Style(), given) << std::hex << given;

    RecordingListener child_listener;
    platform::WindowParams child;
    child.parent = window.get();
    child.bounds = Rect::FromSize(2, 2, 10, 10);
    child.style = style::kChild | style::kClipSiblings | style::kVisible;
    const auto inner = platform().CreateWindow(child, child_listener);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->Style(), child.style);
  }
}

TEST_F(WindowContract, TopLevelWindowsStartHiddenAndShowWhenAsked) {
  RecordingListener listener;
  platform::WindowParams params;
  params.bounds = kBounds;
  params.style = kPopupStyle | style::kVisible;
  const auto window = platform().CreateWindow(params, listener);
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

  window.Minimize();
  EXPECT_TRUE(IsMinimized(window));
  Restore(window);
  EXPECT_FALSE(IsMinimized(window));
}

TEST_F(WindowContract, DefaultHitTestSeesTheClientArea) {
  const auto popup = OpenPopup(platform(), kBounds, base::Rgb(0, 128, 0));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->window->DefaultHitTest({kBounds.left + 10, kBounds.top + 10}),
            platform::hit::kClient);
  EXPECT_EQ(popup->window->DefaultHitTest({kBounds.left - 10, kBounds.top + 10}),
            platform::hit::kNowhere);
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
  SendDpiChange(platform(), *popup->window, 144, suggested);
  ASSERT_EQ(popup->listener.dpi_changes.size(), 1u);
  EXPECT_EQ(popup->listener.dpi_changes[0].first, 144);
  EXPECT_EQ(popup->listener.dpi_changes[0].second, suggested);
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

// Destroying a parent's window takes its children with it; their objects
// may end afterwards.
TEST_F(WindowContract, ChildMayOutliveItsParent) {
  RecordingListener listener;
  platform::WindowParams params;
  params.bounds = kBounds;
  params.style = kPopupStyle;
  auto parent = platform().CreateWindow(params, listener);
  ASSERT_NE(parent, nullptr);
  parent->Show(true);
  params.parent = parent.get();
  params.bounds = Rect::FromSize(1, 1, 8, 8);
  params.style = style::kChild | style::kClipSiblings | style::kVisible;
  RecordingListener child_listener;
  auto child = platform().CreateWindow(params, child_listener);
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(child->IsVisible());
  parent.reset();
  EXPECT_FALSE(child->IsVisible());
  child.reset();
}

}  // namespace
}  // namespace contract
