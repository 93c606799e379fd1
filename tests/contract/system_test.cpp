// The clipboard steps, error codes and their descriptions, and cursors from
// the program's resources.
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

TEST_F(SystemContract, CursorsComeFromTheProgramsResources) {
  const platform::CursorId pick = platform().LoadCursorResource("CURSOR1");
  const platform::CursorId drag = platform().LoadCursorResource("CURSOR2");
  const platform::CursorId arrow = platform().ArrowCursor();
  EXPECT_NE(pick, 0u);
  EXPECT_NE(drag, 0u);
  EXPECT_NE(arrow, 0u);
  EXPECT_NE(pick, drag);
  EXPECT_NE(pick, arrow);
  EXPECT_EQ(platform().LoadCursorResource("CURSOR1"), pick) << "shared, loaded once";
  EXPECT_EQ(platform().LoadCursorResource("NOSUCH"), 0u);
}

}  // namespace
}  // namespace contract
