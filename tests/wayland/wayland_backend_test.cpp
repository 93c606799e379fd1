// What the Wayland backend promises beyond the contract suite, checked on
// headless sway with the contract's hooks for hand input: a title move
// follows the pointer's travel exactly and ends with the button, so that the
// window takes clicks again. Runs in contract_wayland.
#include <memory>

#include "contract/contract.h"

namespace {

using base::Point;
using base::Rect;
using contract::ContractTest;
using contract::OpenPopup;
using platform::MouseAction;
using platform::MouseButton;

class WaylandTitleMove : public ContractTest {};

TEST_F(WaylandTitleMove, WindowFollowsThePointerExactlyAndTakesClicksAfterTheRelease) {
  constexpr Rect kStart = Rect::FromSize(200, 150, 80, 50);
  constexpr Rect kTitle{0, 0, 80, 12};  // client coordinates
  const auto popup = OpenPopup(platform(), kStart, base::Rgb(0, 128, 0), kTitle);
  ASSERT_NE(popup, nullptr);
  contract::RecordingListener& l = popup->listener;
  // First a pick's drag, as the program makes it: a press in the client
  // area, the capture, the pointer jumped away and back on the release.
  l.on_mouse = [&](const platform::MouseEvent& e) {
    if (e.action == MouseAction::kDown) {
      platform().SetCapture(*popup->window);
      platform().MovePointer({600, 500});
    } else if (e.action == MouseAction::kUp) {
      platform().ReleaseCapture();
      platform().MovePointer(popup->window->ClientToScreen({40, 30}));
    }
  };
  ASSERT_TRUE(HandMove(platform(), popup->window->ClientToScreen({40, 30})));
  ASSERT_TRUE(WaitFor([&] { return l.MovedTo({40, 30}); }));
  ASSERT_TRUE(HandButton(platform(), MouseButton::kLeft, true));
  ASSERT_TRUE(WaitFor([&] { return l.MovedTo({400, 350}); }));
  ASSERT_TRUE(HandMove(platform(), {650, 550}));
  ASSERT_TRUE(WaitFor([&] { return l.MovedTo({450, 400}); }));
  ASSERT_TRUE(HandButton(platform(), MouseButton::kLeft, false));
  ASSERT_TRUE(WaitFor([&] { return l.MovedTo({40, 30}); }));
  l.on_mouse = nullptr;

  const Point grip{kStart.left + 20, kStart.top + 5};
  ASSERT_TRUE(HandMove(platform(), grip));
  ASSERT_TRUE(WaitFor([&] { return !l.hit_tests.empty(); }));
  ASSERT_TRUE(HandButton(platform(), MouseButton::kLeft, true));
  for (const int step : {50, 150, 300}) {
    ASSERT_TRUE(HandMove(platform(), {grip.x + step, grip.y + step}));
    EXPECT_TRUE(WaitFor([&] { return popup->window->Bounds() == kStart.Offset(step, step); }))
        << "after " << step;
  }
  ASSERT_TRUE(HandButton(platform(), MouseButton::kLeft, false));
  EXPECT_TRUE(WaitFor([&] {
    return contract::ScreenPixel(platform(), {kStart.left + 310, kStart.top + 330}) ==
           base::Rgb(0, 128, 0);
  })) << "the window does not show at its new place";

  // A click on the client area at the new place reaches the window.
  l.mouse.clear();
  const Point client{40, 30};
  ASSERT_TRUE(HandMove(platform(), popup->window->ClientToScreen(client)));
  ASSERT_TRUE(WaitFor([&] { return l.MovedTo(client); }));
  ASSERT_TRUE(HandButton(platform(), MouseButton::kLeft, true));
  ASSERT_TRUE(HandButton(platform(), MouseButton::kLeft, false));
  EXPECT_TRUE(WaitFor([&] {
    for (const platform::MouseEvent& e : l.mouse) {
      if (e.action == MouseAction::kUp && e.client == client) return true;
    }
    return false;
  })) << "the click after the move went nowhere";
}

}  // namespace
