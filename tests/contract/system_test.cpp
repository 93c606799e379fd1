// The clipboard steps, error codes and their descriptions, cursors made from
// pictures, and the monitors.
#include <cstring>
#include <string>

#include "contract/contract.h"

namespace contract {
namespace {

using SystemContract = ContractTest;

constexpr unsigned kMoveableShared = 0x2002;  // GMEM_MOVEABLE | GMEM_DDESHARE
constexpr unsigned kCfText = 1;
constexpr std::uint32_t kClipboardNotOpen = 1418;

// The steps the program takes to put text on the clipboard.
TEST_F(SystemContract, ClipboardHoldsTheTextPutThere) {
  for (const std::string text : {"12, 34, 56", "FF8000"}) {
    ASSERT_TRUE(platform().OpenClipboard());
    ASSERT_TRUE(platform().EmptyClipboard());
    const platform::MemoryBlock block = platform().GlobalAlloc(kMoveableShared, text.size() + 1);
    ASSERT_NE(block, 0u);
    void* memory = platform().GlobalLock(block);
    ASSERT_NE(memory, nullptr);
    std::memcpy(memory, text.c_str(), text.size() + 1);
    platform().GlobalUnlock(block);
    EXPECT_TRUE(platform().SetClipboardData(kCfText, block));  // the clipboard owns it now
    EXPECT_TRUE(platform().CloseClipboard());
    EXPECT_EQ(ReadClipboardText(platform()), text);
  }
}

TEST_F(SystemContract, FailedStepLeavesItsErrorCodeAndDescription) {
  EXPECT_FALSE(platform().CloseClipboard());
  EXPECT_EQ(platform().LastError(), kClipboardNotOpen);

  const struct {
    std::uint32_t code;
    bool described;
  } codes[] = {{5, true}, {kClipboardNotOpen, true}, {0x2000FFFFu, false}};
  for (const auto& c : codes) {
    EXPECT_EQ(!platform().ErrorDescription(c.code).empty(), c.described) << c.code;
  }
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

TEST_F(SystemContract, CursorsAreMadeFromPicturesUntilDestroyed) {
  const platform::CursorId small = platform().CreateCursor(Picture(32, {10, 10}));
  const platform::CursorId large = platform().CreateCursor(Picture(64, {20, 20}));
  const platform::CursorId arrow = platform().ArrowCursor();
  EXPECT_NE(small, 0u);
  EXPECT_NE(large, 0u);
  EXPECT_NE(arrow, 0u);
  EXPECT_NE(small, large);
  EXPECT_NE(small, arrow);
  platform().ShowCursor(large);
  platform().ShowCursor(arrow);
  platform().DestroyCursor(small);
  platform().DestroyCursor(large);
  EXPECT_EQ(platform().CreateCursor(platform::CursorImage()), 0u) << "a picture of no pixels";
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
