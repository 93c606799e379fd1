// The clipboard copy, checked through X: a click on the hex button puts "#RRGGBB" of the colour
// it shows on the clipboard, a press that is released off the button copies nothing, a clipboard
// that another program keeps open brings the error box and leaves the clipboard as it was, and
// the native program hands its copy to a clipboard manager as it exits.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "e2e/cursor_figures.h"
#include "e2e/program.h"
#include "e2e/window_tools.h"
#include "e2e/x_desktop.h"
#include "e2e/x_input.h"

namespace e2e {
namespace {

using layout::OnScreen;

// A test pattern of two colours side by side, away from the program. The colours mix digits
// and letters, so the copy shows its case.
constexpr Rect kPatternBounds{700, 400, 64, 32};
constexpr Pixel kLeftColour = 0x1A2B3C;
constexpr Pixel kRightColour = 0xE5D4C3;
constexpr Point kLeftPick{716, 416};
constexpr Point kRightPick{748, 416};

Image TwoColourPattern() {
  Image image(kPatternBounds.width, kPatternBounds.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      image.At(x, y) = x < image.width / 2 ? kLeftColour : kRightColour;
    }
  }
  return image;
}

class ClipboardTest : public TintovaTest {
 protected:
  void SetUp() override {
    TintovaTest::SetUp();
    if (HasFatalFailure()) return;
    const Image pattern = TwoColourPattern();
    pattern_.emplace(desktop_, kPatternBounds, pattern);
    ASSERT_TRUE(WaitFor([&] { return desktop_.Grab(kPatternBounds) == pattern; }))
        << "the test pattern did not show";
  }

  const Point kSwatchCentre = OnScreen(layout::Swatch().Center());
  const Point kHexCentre = layout::HexButton().Center();

  // One drag pick from the swatch to a point of the pattern that has `colour`.
  testing::AssertionResult PickAt(Point on_screen, Pixel colour) {
    std::optional<HeldButton> held;
    if (auto pressed = PressOnSwatch(desktop_, kSwatchCentre, held); !pressed) return pressed;
    if (auto moved = MovePointerTo(on_screen); !moved) return moved;
    if (!WaitFor([&] { return Grab(layout::SwatchInterior()).AllPixelsAre(colour); })) {
      return testing::AssertionFailure() << "the swatch did not show " << RgbText(colour);
    }
    held->Release();
    if (auto back = PointerComesTo(desktop_, kSwatchCentre, "after the release"); !back) {
      return back;
    }
    return MovePointerTo(kRestingPoint);
  }

  // Clicks the hex button and reads the clipboard once the copy has reached X; reading earlier
  // could make Wine's clipboard bridge race the program's own copy.
  testing::AssertionResult CopyGives(std::string_view expected) {
    watch_.Reset();
    if (auto clicked = Click(
            kHexCentre, [&] { return watch_.NewOwners() > 0; }, "no one took the clipboard");
        !clicked) {
      return clicked;
    }
    const auto text = ReadClipboard();
    if (text == expected) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the clipboard holds " << (text ? "\"" + *text + "\"" : "nothing") << ", not \""
           << expected << "\"";
  }

  ClipboardWatch watch_;
  std::optional<PatternWindow> pattern_;
};

TEST_F(ClipboardTest, ClickCopiesTheShownColourAsHashAndUpperCaseHex) {
  EXPECT_TRUE(CopyGives("#000000")) << "before any pick";
  ASSERT_TRUE(PickAt(kLeftPick, kLeftColour));
  EXPECT_TRUE(CopyGives("#1A2B3C"));
  ASSERT_TRUE(PickAt(kRightPick, kRightColour));
  EXPECT_TRUE(CopyGives("#E5D4C3"));
}

// A click on the hex button right after a drag's release, before the program has handled the
// release: X takes the click's press, then the program's jump back to the drag's start comes
// before the click's release, which X reports where the jump put the pointer. The click still
// copies.
TEST_F(ClipboardTest, ClickRightAfterADragsReleaseCopies) {
  if (UnderWine()) {
    GTEST_SKIP() << "native only: on Windows, and under Wine, a release after the program's own "
                    "jump is where the jump put the pointer, as the system rules; the native "
                    "program places the release of a press made before its jump where it was let "
                    "go";
  }
  const struct {
    Point pick;
    Pixel colour;
    const char* copied;
  } rounds[] = {{kLeftPick, kLeftColour, "#1A2B3C"}, {kRightPick, kRightColour, "#E5D4C3"}};
  for (const auto& round : rounds) {
    ASSERT_TRUE(MovePointerTo(kSwatchCentre));
    SendFakeInput(desktop_, {FakeInput::Press(1)});
    ASSERT_TRUE(CursorBecomes(desktop_, CursorKind::kDrag)) << "after the press on the swatch";
    ASSERT_TRUE(MovePointerTo(round.pick));
    ASSERT_TRUE(WaitFor([&] { return Grab(layout::SwatchInterior()).AllPixelsAre(round.colour); }))
        << "the swatch did not show " << RgbText(round.colour);
    watch_.Reset();
    // The click's release comes a while after its press: by then the program has jumped back.
    SendFakeInput(desktop_, {FakeInput::Release(1), FakeInput::Motion(OnScreen(kHexCentre)),
                             FakeInput::Press(1), FakeInput::Release(1, 30)});
    EXPECT_TRUE(WaitFor([&] { return watch_.NewOwners() > 0; })) << "no copy of " << round.copied;
    EXPECT_EQ(ReadClipboard(), round.copied);
    ASSERT_TRUE(MovePointerTo(kRestingPoint));
  }
}

// Where a press on the hex button is released.
struct ReleaseOff {
  const char* name;
  Point at;  // on the screen
};

void PrintTo(const ReleaseOff& release, std::ostream* out) { *out << release.name; }

class ClipboardReleaseOffTest : public ClipboardTest,
                                public testing::WithParamInterface<ReleaseOff> {};

TEST_P(ClipboardReleaseOffTest, PressOnTheButtonReleasedOffItCopiesNothing) {
  ASSERT_TRUE(CopyGives("#000000"));
  ASSERT_TRUE(PickAt(kLeftPick, kLeftColour));
  watch_.Reset();

  ASSERT_TRUE(MovePointerTo(OnScreen(kHexCentre)));
  HeldButton held = desktop_.Press();
  ASSERT_TRUE(MovePointerTo(GetParam().at));
  held.Release();
  // The program handles input in order: once it has set the pick cursor for a later hover over
  // the swatch, it has handled the release.
  // NOTE: the pointer nudges over the swatch while it waits. Natively at 192 DPI, about once in
  // 80 runs, the program heard no move at all after the release while X had the pointer over the
  // swatch, and the next move reached it: another client held the pointer for a moment.
  ASSERT_TRUE(MovePointerTo(kRestingPoint));
  ASSERT_TRUE(MovePointerTo(kSwatchCentre));
  int nudges = 0;
  std::string faults;
  ASSERT_TRUE(WaitFor([&] {
    desktop_.MoveTo(kSwatchCentre + Point{++nudges % 2, 0});
    return (faults = CursorFaults(desktop_.Cursor(), CursorKind::kPick)).empty();
  })) << "the X cursor is not the pick cursor: "
      << faults << " (hovering over the swatch)";
  ASSERT_TRUE(MovePointerTo(kRestingPoint));

  EXPECT_EQ(watch_.NewOwners(), 0) << "the clipboard was taken after the release";
  EXPECT_EQ(ReadClipboard(), "#000000");
  EXPECT_TRUE(CopyGives("#1A2B3C")) << "a click after it";
}

INSTANTIATE_TEST_SUITE_P(
    Places, ClipboardReleaseOffTest,
    testing::Values(ReleaseOff{"OutsideTheWindow", {900, 500}},
                    ReleaseOff{"OnTheDecimalReadout", OnScreen(Point{100, 60})}),
    [](const testing::TestParamInfo<ReleaseOff>& release) { return release.param.name; });

TEST_F(ClipboardTest, HeldClipboardBringsTheErrorBoxAndLeavesTheClipboardAsItWas) {
  if (!UnderWine()) {
    GTEST_SKIP() << "Windows-only: a Win32 program can hold the clipboard open so that a copy "
                    "fails; X has no such lock, and a copy there cannot fail this way";
  }
  ASSERT_TRUE(CopyGives("#000000"));
  ASSERT_TRUE(PickAt(kLeftPick, kLeftColour));
  watch_.Reset();
  ClipboardHolder holder;

  ASSERT_TRUE(Click(
      kHexCentre, [&] { return !Boxes().empty(); }, "no error box showed"));
  const auto box = WaitForBox();
  ASSERT_TRUE(box) << "no error box showed";
  EXPECT_EQ(TransientFor(desktop_, box->id), main_window_) << "the box is not the program's";
  EXPECT_EQ(BoxFaults(*box, {"System Error.  Code: 5.", true}), "");

  ASSERT_EQ(holder.LetGo(), kExitedWithZero) << "clipboard_holder.exe";
  EXPECT_EQ(watch_.NewOwners(), 0) << "the clipboard was taken after the failed copy";
  EXPECT_EQ(ReadClipboard(), "#000000");

  ASSERT_TRUE(WaitFor([&] { return ActiveWindow(desktop_) == box->id; }))
      << "the error box is not active, so Enter cannot reach it";
  TapKey(desktop_, "Return");
  ASSERT_TRUE(BoxesGo()) << "after Enter";
  EXPECT_TRUE(CopyGives("#1A2B3C")) << "after the error box closed";
}

// The copy after the program's end: natively the program owns the CLIPBOARD selection, which
// goes with it unless a clipboard manager takes the text over as the program exits.
class ClipboardAtExitTest : public ClipboardTest {
 protected:
  void SetUp() override {
    if (UnderWine()) {
      GTEST_SKIP() << "native only: under Wine the X clipboard belongs to Wine's desktop "
                      "process, which outlives the program; the hand-over at exit is the native "
                      "program's";
    }
    ClipboardTest::SetUp();
  }

  // Closes the program as a user does and waits for its end.
  testing::AssertionResult CloseEndsTheProgram() {
    desktop_.RequestClose(main_window_);
    const auto status = program_->WaitForExit(std::chrono::seconds(10));
    if (status == kExitedWithZero) return testing::AssertionSuccess();
    auto failure = testing::AssertionFailure() << "after WM_DELETE_WINDOW the program ";
    if (!status) return failure << "still runs";
    return failure << "ended with " << *status;
  }
};

TEST_F(ClipboardAtExitTest, ClipboardManagerKeepsTheCopyAfterTheProgramEnds) {
  ClipboardManager manager;
  ASSERT_TRUE(PickAt(kLeftPick, kLeftColour));
  ASSERT_TRUE(CopyGives("#1A2B3C"));
  ASSERT_TRUE(CloseEndsTheProgram());
  EXPECT_TRUE(manager.Reports("saved #1A2B3C"));
  EXPECT_EQ(ReadClipboard(), "#1A2B3C") << "after the program ended";
}

TEST_F(ClipboardAtExitTest, WithoutAClipboardManagerTheCopyEndsWithTheProgram) {
  ASSERT_TRUE(CopyGives("#000000"));
  ASSERT_TRUE(CloseEndsTheProgram());
  EXPECT_EQ(ReadClipboard(), std::nullopt) << "after the program ended";
}

// A manager that never answers must not keep the program from ending: the hand-over is bounded.
TEST_F(ClipboardAtExitTest, SilentClipboardManagerDoesNotKeepTheProgramRunning) {
  ClipboardManager manager(ClipboardManager::Answers::kNever);
  ASSERT_TRUE(CopyGives("#000000"));
  ASSERT_TRUE(CloseEndsTheProgram());
  EXPECT_TRUE(manager.Reports("asked")) << "the program did not offer the manager its copy";
}

}  // namespace
}  // namespace e2e
