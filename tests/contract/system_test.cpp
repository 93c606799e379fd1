// The clipboard, its refusal while another program holds it, cursors made
// from pictures, and the monitors.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "contract/contract.h"

namespace contract {
namespace {

using SystemContract = ContractTest;

// A click by hand on a window of the program, as the program puts text on
// the clipboard when clicked: a Wayland compositor takes the clipboard only
// from a program that the user's input reached. The window stays for the test.
std::unique_ptr<Popup> ClickOnAWindow(platform::Platform& platform) {
  constexpr Rect kBounds = Rect::FromSize(260, 180, 40, 30);
  auto popup = OpenPopup(platform, kBounds, base::Rgb(0, 128, 0));
  if (!popup || !HandMove(platform, {kBounds.left + 5, kBounds.top + 5})) return popup;
  const auto heard = [&](platform::MouseAction action) {
    return WaitFor(platform, [&] {
      for (const platform::MouseEvent& e : popup->listener.mouse) {
        if (e.action == action) return true;
      }
      return false;
    });
  };
  if (heard(platform::MouseAction::kMove) &&
      HandButton(platform, platform::MouseButton::kLeft, true)) {
    heard(platform::MouseAction::kDown);
    HandButton(platform, platform::MouseButton::kLeft, false);
    heard(platform::MouseAction::kUp);
  }
  return popup;
}

TEST_F(SystemContract, ClipboardHoldsTheTextPutThere) {
  const auto clicked = ClickOnAWindow(platform());
  for (const std::string text : {"12, 34, 56", "FF8000"}) {
    EXPECT_EQ(platform().PutText(text), std::nullopt);
    EXPECT_EQ(ReadClipboardText(platform()), text);
  }
  // Up to the first NUL only.
  EXPECT_EQ(platform().PutText(std::string_view("#A0B1C2\0tail", 12)), std::nullopt);
  EXPECT_EQ(ReadClipboardText(platform()), "#A0B1C2");
}

// Put while another program holds the clipboard open, the text is tried
// again for a while, then refused with the system's code and description;
// the clipboard keeps what it held.
TEST_F(SystemContract, ClipboardHeldElsewhereRefusesWithTheSystemsError) {
  const auto clicked = ClickOnAWindow(platform());
  ASSERT_EQ(platform().PutText("#010203"), std::nullopt);
  if (!HoldClipboardElsewhere(platform(), true)) {
    GTEST_SKIP() << "no other program can hold this system's clipboard open";
  }
  const std::optional<platform::SystemError> refused = platform().PutText("#040506");
  HoldClipboardElsewhere(platform(), false);
  ASSERT_TRUE(refused.has_value());
  EXPECT_NE(refused->code, 0u);
  EXPECT_FALSE(refused->description.empty());
  EXPECT_EQ(ReadClipboardText(platform()), "#010203");
  EXPECT_EQ(platform().PutText("#070809"), std::nullopt) << "once it is let go";
  EXPECT_EQ(ReadClipboardText(platform()), "#070809");
}

// A picture with its hotspot; the shape does not matter to the system.
platform::CursorImage Picture(int size, Point hotspot) {
  platform::CursorImage image(size);
  image.hotspot = hotspot;
  for (int i = 0; i < size; ++i) {
    image.Set(i, hotspot.y, platform::CursorPixel::kBlack);
    image.Set(hotspot.x, i, platform::CursorPixel::kWhite);
  }
  return image;
}

TEST_F(SystemContract, CursorsAreMadeFromPicturesAndFreedByTheirOwners) {
  auto small = platform().CreateCursor(Picture(32, {10, 10}));
  auto large = platform().CreateCursor(Picture(64, {20, 20}));
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  platform().ShowCursor(large.get());
  platform().ShowCursor(nullptr);  // the system's arrow
  const auto small_held = WatchCursor(platform(), *small);
  const auto large_held = WatchCursor(platform(), *large);
  EXPECT_TRUE(small_held());
  EXPECT_TRUE(large_held());
  small.reset();
  large.reset();
  // The system may hear of it at its next turn.
  EXPECT_TRUE(WaitFor([&] { return !small_held(); }))
      << "the system still holds a cursor whose owner has gone";
  EXPECT_TRUE(WaitFor([&] { return !large_held(); }))
      << "the system still holds a cursor once shown whose owner has gone";
  EXPECT_EQ(platform().CreateCursor(platform::CursorImage()), nullptr) << "a picture of no pixels";
}

// The system's cursor size at a DPI, whatever the screen's own DPI is.
TEST_F(SystemContract, CursorSizeGrowsWithTheScaleInSteps) {
  const struct {
    int dpi;
    int size;
  } sizes[] = {{96, 32}, {120, 32}, {144, 48}, {192, 64}};
  for (const auto& s : sizes) EXPECT_EQ(platform().CursorSize(s.dpi), s.size) << s.dpi;
}

TEST_F(SystemContract, PrimaryMonitorHoldsTheOriginAndIsNearestToPointsOffScreen) {
  const platform::MonitorInfo primary = platform().PrimaryMonitor();
  EXPECT_TRUE(primary.bounds.Contains({0, 0}));
  EXPECT_EQ(primary.work_area.Intersect(primary.bounds), primary.work_area);
  EXPECT_FALSE(primary.work_area.Empty());
  EXPECT_GE(primary.dpi, 96);
  const platform::MonitorInfo on = platform().MonitorNearest(Rect::FromSize(10, 10, 50, 40));
  EXPECT_EQ(on.bounds, primary.bounds);
  EXPECT_EQ(on.dpi, primary.dpi);
  const platform::MonitorInfo far = platform().MonitorNearest(Rect::FromSize(-30000, 9000, 50, 40));
  EXPECT_FALSE(far.bounds.Empty());
  EXPECT_FALSE(far.work_area.Empty());
}

}  // namespace
}  // namespace contract
