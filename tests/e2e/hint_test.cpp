// Hints, checked through X: each of the seven controls that have one shows it in a tip once the
// pointer rests on it, near the pointer and wholly on the screen; the tip goes when the pointer
// leaves or presses, and the magnifier and the title show none. A tip is a window of its own on
// the X screen, under Wine and natively alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "e2e/program.h"
#include "e2e/window_tools.h"
#include "e2e/x_desktop.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using layout::OnScreen;

// A control with a hint: where the pointer rests on it, in the window.
struct Hinted {
  const char* name;
  Point at;
  std::string_view hint;
};

std::vector<Hinted> HintedControls() {
  return {
      {"HexButton", layout::HexButton().Center(), "Hex values (click to copy to clipboard)"},
      {"DecimalLabel", Scaled(Point{93, 59}), "Decimal RGB values"},
      {"Swatch", layout::Swatch().Center(), "Drag from here to select location"},
      {"About", parts::AboutButton().Center(), "About"},
      {"StayTopmost", parts::TopmostButton().Center(), "Stay Topmost"},
      {"Minimize", parts::MinimizeButton().Center(), "Minimize"},
      {"Close", parts::CloseButton().Center(), "Close"},
  };
}

class HintTest : public TintovaTest {
 protected:
  // The windows that show besides those that showed when the pointer went to rest: a tip, if
  // one shows.
  std::vector<XWindowId> NewWindows() {
    std::vector<XWindowId> added;
    for (const XWindowId id : desktop_.ShownTopLevels()) {
      if (std::find(before_.begin(), before_.end(), id) == before_.end()) added.push_back(id);
    }
    return added;
  }

  // Moves the pointer to rest, waits until no tip shows, and takes the windows that show then.
  testing::AssertionResult Rest() {
    if (auto moved = MovePointerTo(kRestingPoint); !moved) return moved;
    if (!before_.empty() && !WaitFor([&] { return NewWindows().empty(); })) {
      return testing::AssertionFailure() << "a tip still shows with the pointer at rest";
    }
    before_ = desktop_.ShownTopLevels();
    return testing::AssertionSuccess();
  }

  // Rests the pointer on a point of the window and polls, for at most `timeout`, for one tip.
  std::optional<Rect> TipAfterHovering(Point in_window, std::chrono::milliseconds timeout = 10s) {
    if (!MovePointerTo(OnScreen(in_window))) return std::nullopt;
    std::vector<XWindowId> tips;
    if (!WaitFor([&] { return (tips = NewWindows()).size() == 1; }, timeout)) return std::nullopt;
    return desktop_.BoundsOf(tips.front());
  }

  testing::AssertionResult TipGoes(const char* when) {
    if (WaitFor([&] { return NewWindows().empty(); })) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the tip still shows " << when;
  }

  std::vector<XWindowId> before_;
};

TEST_F(HintTest, EveryHintedControlShowsATipNearThePointerThatGoesWhenThePointerLeaves) {
  const Rect screen = desktop_.Screen();
  std::vector<std::pair<std::string_view, int>> widths;  // hint, tip width
  for (const Hinted& control : HintedControls()) {
    SCOPED_TRACE(control.name);
    ASSERT_TRUE(Rest());
    const auto tip = TipAfterHovering(control.at);
    ASSERT_TRUE(tip) << "no tip showed";
    const Point pointer = OnScreen(control.at);
    EXPECT_TRUE(tip->x >= 0 && tip->y >= 0 && tip->x + tip->width <= screen.width &&
                tip->y + tip->height <= screen.height)
        << "the tip at " << *tip << " leaves the screen";
    const Rect near{pointer.x - Scaled(150), pointer.y - Scaled(60), Scaled(300), Scaled(120)};
    EXPECT_TRUE(near.Contains(tip->Origin()))
        << "the tip at " << *tip << " is far from " << pointer;
    widths.emplace_back(control.hint, tip->width);
    ASSERT_TRUE(Rest());
  }
  // Each tip shows its own control's text: a hint twice as long as another has a wider tip.
  for (const auto& [hint, width] : widths) {
    for (const auto& [other, other_width] : widths) {
      if (hint.size() >= 2 * other.size()) {
        EXPECT_GT(width, other_width) << "\"" << hint << "\" against \"" << other << "\"";
      }
    }
  }
}

TEST_F(HintTest, PressHidesTheTip) {
  const Point label = HintedControls()[1].at;
  ASSERT_TRUE(Rest());
  ASSERT_TRUE(TipAfterHovering(label)) << "no tip showed over the decimal readout";
  HeldButton held = desktop_.Press();
  EXPECT_TRUE(TipGoes("after a press"));
  held.Release();
}

// No tip shows within three times the system's usual delay (half a second).
TEST_F(HintTest, MagnifierAndTitleShowNoTip) {
  const struct {
    const char* name;
    Point at;
  } unhinted[] = {
      {"magnifier", layout::MagnifierView().Center()},
      {"title", parts::TitleText()},
  };
  for (const auto& part : unhinted) {
    ASSERT_TRUE(Rest());
    const auto tip = TipAfterHovering(part.at, 1500ms);
    EXPECT_FALSE(tip) << "a tip showed over the " << part.name << " at " << *tip;
  }
}

}  // namespace
}  // namespace e2e
