// Tintova's window as a user handles it, checked through X and, for message boxes under Wine,
// through Win32: the title drag, Stay Topmost, the title's colours as the activation comes and
// goes, the About box, Minimize and Close.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/program.h"
#include "e2e/window_tools.h"
#include "e2e/x_desktop.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;
using layout::OnScreen;

constexpr const char* kAbove = "_NET_WM_STATE_ABOVE";
constexpr const char* kHidden = "_NET_WM_STATE_HIDDEN";

class WindowTest : public TintovaTest {
 protected:
  // Polls until the main window's client area lies at `bounds`.
  testing::AssertionResult WindowComesTo(const Rect& bounds) {
    std::optional<ClientWindow> main;
    if (WaitFor([&] { return (main = MainWindow()) && main->bounds == bounds; })) {
      return testing::AssertionSuccess();
    }
    if (!main) return testing::AssertionFailure() << "the main window is no longer listed";
    return testing::AssertionFailure()
           << "the window is at " << main->bounds << ", not at " << bounds;
  }

  // The first half of a title drag, as a hand does it: the press, and the move by `by` with the
  // button still held, which the window follows.
  testing::AssertionResult HoldTitleMovedBy(Point in_window, Point by) {
    const Point from = OnScreen(in_window);
    if (auto moved = MovePointerTo(from); !moved) return moved;
    held_.emplace(desktop_.Press());
    if (!UnderWine()) {
      if (auto started = WindowManagerMoveFollows(from); !started) return started;
    }
    if (auto moved = MovePointerTo(from + by); !moved) return moved;
    return WindowComesTo(layout::Window().Offset(by));
  }

  // NOTE: the native program asks the window manager for the move at the first motion after the
  // press, so that a click moves nothing, and the window manager's move follows only the motions
  // that come once it holds the pointer: one sent before is lost to it. The pointer nudges to and
  // fro beside `from`, where the button went down, until the window follows it.
  testing::AssertionResult WindowManagerMoveFollows(Point from) {
    const Rect start = layout::Window();
    int nudges = 0;
    std::optional<ClientWindow> main;
    if (WaitFor([&] {
          desktop_.MoveTo(from + Point{1 + nudges++ % 2, 0});
          main = MainWindow();
          return main &&
                 (main->bounds == start.Offset({1, 0}) || main->bounds == start.Offset({2, 0}));
        })) {
      return testing::AssertionSuccess();
    }
    if (!main) return testing::AssertionFailure() << "the main window is no longer listed";
    return testing::AssertionFailure() << "the window did not follow the pointer's first " << nudges
                                       << " moves with the button held on the title; "
                                       << "it is at " << main->bounds;
  }

  // The release that ends a title drag by `by`; returns once the program has taken it: the hex
  // button, moved with the window, rises under the pointer.
  testing::AssertionResult ReleaseTitle(Point by) {
    held_.reset();
    // NOTE: natively the window manager holds the pointer until it has taken the release, and a
    // move meanwhile is its own: the program hears where the pointer is only at a later move.
    const Hover hover = UnderWine() ? Hover::kStill : Hover::kNudged;
    if (auto risen = HexButtonRises(desktop_, OnScreen(layout::HexButton()).Offset(by), hover);
        !risen) {
      return risen << " after the move";
    }
    return MovePointerTo(kRestingPoint);
  }

  // A whole title drag; the window must then stay where the drag put it while the pointer goes.
  testing::AssertionResult DragTitle(Point in_window, Point by) {
    auto followed = HoldTitleMovedBy(in_window, by);
    if (!followed) {
      (void)ReleaseTitle(by);
      return followed;
    }
    if (auto released = ReleaseTitle(by); !released) return released;
    return WindowComesTo(layout::Window().Offset(by)) << " after the release";
  }

  testing::AssertionResult Activates(XWindowId window, const char* what) {
    Activate(desktop_, window);
    if (WaitFor([&] { return ActiveWindow(desktop_) == window; })) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << what << " did not become active";
  }

  testing::AssertionResult ShowsUp(TestWindow& window) {
    if (WaitFor([&] { return IsShown(desktop_, window.id()); })) {
      return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the test window did not map";
  }

  std::optional<HeldButton> held_;  // released before the program is closed
};

// Press-drag-releases on the title move the window by the drag.
class TitleDragTest : public WindowTest, public testing::WithParamInterface<Point> {};

// The grips are in pixels of the 96-DPI layout: the title's text, the window's corner and the
// row between the title and the body.
TEST_P(TitleDragTest, MovesTheWindowByTheDrag) {
  EXPECT_TRUE(DragTitle(Scaled(GetParam()), {40, 30}));
}

INSTANTIATE_TEST_SUITE_P(Grips, TitleDragTest,
                         testing::Values(Point{32, 9}, Point{0, 0}, Point{0, 19}, Point{100, 19},
                                         Point{137, 19}),
                         [](const testing::TestParamInfo<Point>& point) {
                           return "At" + std::to_string(point.param.x) + "x" +
                                  std::to_string(point.param.y);
                         });

// Under Wine the release that ends a title drag comes to the window under the pointer by the
// windows' places before the move: where the swatch was, it ended a drag that was not there and
// sent the pointer back to where the last drag began.
TEST_F(WindowTest, TitleDragEndingWhereTheSwatchWasLeavesThePointerAlone) {
  const Point grip = parts::TitleText();
  const Point swatch = layout::Swatch().Center();
  EXPECT_TRUE(DragTitle(grip, {swatch.x - grip.x, swatch.y - grip.y}));
}

// A press-drag-release elsewhere leaves the window in place. With the button still held, the
// pointer first goes where a flat button then changes its face: the program has handled the
// press before the drag goes on. The window must then still be where it was, and a title drag
// afterwards must move it from there.
struct StillGrip {
  const char* name;
  Point at;         // in the window, in pixels of the 96-DPI layout
  Point held_over;  // where the pointer goes with the button held, likewise
  Point face;       // a pixel of the window that then turns to `face_colour`, likewise
  int face_colour;  // a system colour index
};

void PrintTo(const StillGrip& grip, std::ostream* out) { *out << grip.name; }

class StillGripTest : public WindowTest, public testing::WithParamInterface<StillGrip> {};

TEST_P(StillGripTest, DragLeavesTheWindowInPlace) {
  const StillGrip& grip = GetParam();
  const Point at = Scaled(grip.at);
  const Point face = Scaled(grip.face);
  const Pixel changed = ProgramSystemColors().Of(grip.face_colour);
  ASSERT_TRUE(MovePointerTo(OnScreen(at)));
  ASSERT_NE(PixelAt(face), changed) << "before the press";
  HeldButton held = desktop_.Press();
  ASSERT_TRUE(MovePointerTo(OnScreen(Scaled(grip.held_over))));
  ASSERT_TRUE(WaitFor([&] {
    const auto main = MainWindow();
    return main && main->bounds == layout::Window() && PixelAt(face) == changed;
  })) << "the program did not take the press at "
      << at << " as its own";
  ASSERT_TRUE(MovePointerTo(OnScreen(at + Point{40, 30})));
  held.Release();
  ASSERT_TRUE(WindowComesTo(layout::Window())) << "after the drag from " << at;
  EXPECT_TRUE(DragTitle(parts::TitleText(), {-30, 20})) << "a title drag afterwards";
}

INSTANTIATE_TEST_SUITE_P(
    Grips, StillGripTest,
    testing::Values(
        // The title-row panel's free edge: held over About, its face rises (its top-left pixel
        // turns to the highlight colour).
        StillGrip{"ButtonPanelTopLeft", {64, 0}, {74, 9}, {65, 1}, syscolor::kBtnHighlight},
        StillGrip{"ButtonPanelRightEdge", {137, 10}, {74, 9}, {65, 1}, syscolor::kBtnHighlight},
        // The body, on the hex button: the button sinks (its top-left pixel turns to the
        // shadow colour).
        StillGrip{"Body", {100, 40}, {100, 40}, {76, 21}, syscolor::kBtnShadow}),
    [](const testing::TestParamInfo<StillGrip>& grip) { return grip.param.name; });

TEST_F(WindowTest, StayTopmostKeepsTheWindowAboveAnActivatedWindowUntilClickedAgain) {
  const Image body = Grab(parts::Body());
  ASSERT_TRUE(Click(
      parts::TopmostButton().Center(), [&] { return MainWindowHas(kAbove); }, "not above"));

  constexpr Pixel kCoverColour = 0x20C040;
  const Rect window = layout::Window();
  TestWindow cover(desktop_, {window.x - 43, window.y - 45, window.width + 122, window.height + 97},
                   kCoverColour);
  ASSERT_TRUE(ShowsUp(cover));
  ASSERT_TRUE(Activates(cover.id(), "the covering window"));
  const Rect covered = cover.Bounds();
  ASSERT_TRUE(covered.Contains(layout::Window().Origin()) &&
              covered.Contains(layout::Window().Origin() +
                               Point{layout::Window().width - 1, layout::Window().height - 1}))
      << "the window manager put the covering window at " << covered;
  ASSERT_TRUE(WaitFor([&] { return desktop_.PixelAt(covered.Origin()) == kCoverColour; }))
      << "the covering window does not show";
  Image seen;
  EXPECT_TRUE(WaitFor([&] { return (seen = Grab(parts::Body())) == body; }))
      << "the body is covered: " << DescribeDifference(seen, body);

  ASSERT_TRUE(Click(
      parts::TopmostButton().Center(), [&] { return !MainWindowHas(kAbove); }, "still above"));
  ASSERT_TRUE(Activates(cover.id(), "the covering window"));
  EXPECT_TRUE(WaitFor([&] { return Grab(parts::Body()).AllPixelsAre(kCoverColour); }))
      << "the window still shows above the active window";
}

TEST_F(WindowTest, ModalBoxTakesTheTopmostWindowOutOfTheTopmostBandWhileItShows) {
  ASSERT_TRUE(Click(
      parts::TopmostButton().Center(), [&] { return MainWindowHas(kAbove); }, "not above"));
  ASSERT_TRUE(Click(
      parts::AboutButton().Center(), [&] { return !Boxes().empty(); }, "no About box showed"));
  const auto box = WaitForBox();
  ASSERT_TRUE(box) << "no About box showed";
  EXPECT_TRUE(StateBecomes(kAbove, false)) << "while the About box shows";
  ASSERT_TRUE(WaitFor([&] { return ActiveWindow(desktop_) == box->id; }))
      << "the About box is not active";
  TapKey(desktop_, "Return");
  ASSERT_TRUE(BoxesGo());
  EXPECT_TRUE(StateBecomes(kAbove, true)) << "after the About box closed";
}

TEST_F(WindowTest, TitleShowsTheActiveCaptionColourOnlyWhileTheWindowIsActive) {
  const Pixel active = ProgramSystemColors().Of(syscolor::kActiveCaption);
  const Pixel inactive = ProgramSystemColors().Of(syscolor::kInactiveCaption);
  ASSERT_NE(active, inactive) << "the prefix's colours cannot tell the two apart";
  ASSERT_TRUE(Activates(main_window_, "the program's window"));
  EXPECT_TRUE(PixelBecomes(parts::TitleBackground(), active, "active at the start"));

  TestWindow other(desktop_, {700, 400, 200, 150}, 0x4080C0);
  ASSERT_TRUE(ShowsUp(other));
  ASSERT_TRUE(Activates(other.id(), "another window"));
  EXPECT_TRUE(PixelBecomes(parts::TitleBackground(), inactive, "with another window active"));

  ASSERT_TRUE(Activates(main_window_, "the program's window"));
  EXPECT_TRUE(PixelBecomes(parts::TitleBackground(), active, "active again"));
}

// While the box shows, the main window takes no input: a click on Stay Topmost does nothing, and
// once the box is gone a click there works again.
TEST_F(WindowTest, AboutShowsAModalBoxThatEnterCloses) {
  ASSERT_TRUE(Click(
      parts::AboutButton().Center(), [&] { return !Boxes().empty(); }, "no About box showed"));
  const auto box = WaitForBox();
  ASSERT_TRUE(box) << "no About box showed";
  EXPECT_EQ(TransientFor(desktop_, box->id), main_window_) << "the box is not the program's";
  EXPECT_EQ(BoxFaults(*box, {"Tintova v1.0", false}), "");

  ASSERT_TRUE(MovePointerTo(OnScreen(parts::TopmostButton().Center())));
  desktop_.Press().Release();
  ASSERT_TRUE(MovePointerTo(kRestingPoint));
  ASSERT_TRUE(WaitFor([&] { return ActiveWindow(desktop_) == box->id; }))
      << "the About box is not active, so Enter cannot reach it";
  TapKey(desktop_, "Return");
  ASSERT_TRUE(BoxesGo()) << "after Enter";
  EXPECT_TRUE(program_->Running());
  EXPECT_FALSE(MainWindowHas(kAbove)) << "a click on Stay Topmost went through the box";
  EXPECT_TRUE(Click(
      parts::TopmostButton().Center(), [&] { return MainWindowHas(kAbove); },
      "Stay Topmost does not work after the box"));
}

// The About box stands in the middle of the screen, frame and all, and the title keeps its active
// colours while the box shows.
TEST_F(WindowTest, AboutBoxStandsInTheMiddleOfTheScreenAndTheTitleStaysActive) {
  ASSERT_TRUE(Activates(main_window_, "the program's window"));
  ASSERT_TRUE(PixelBecomes(parts::TitleBackground(),
                           ProgramSystemColors().Of(syscolor::kActiveCaption), "before the box"));
  const Image title = Grab(parts::TitleStrip());
  ASSERT_TRUE(Click(
      parts::AboutButton().Center(), [&] { return !Boxes().empty(); }, "no About box showed"));
  const auto box = WaitForBox();
  ASSERT_TRUE(box) << "no About box showed";
  ASSERT_TRUE(WaitFor([&] { return ActiveWindow(desktop_) == box->id; }))
      << "the About box is not active";
  EXPECT_EQ(BoxFaults(*box, {"Tintova v1.0", false}), "");

  const Point middle = desktop_.Screen().Center();
  // Near it: the system's own box under Wine stands a little low, more so at larger scales (2 px
  // at 125 %, 9 px at 200 %); a box left where the window manager puts it stands hundreds of
  // pixels away.
  const int near = desktop_.Screen().height / 50;
  Rect outer;
  EXPECT_TRUE(WaitFor([&] {
    const auto bounds = desktop_.BoundsOf(box->id);
    if (!bounds) return false;
    const FrameExtents frame = desktop_.FrameExtentsOf(box->id).value_or(FrameExtents{});
    outer = {bounds->x - static_cast<int>(frame.left), bounds->y - static_cast<int>(frame.top),
             bounds->width + static_cast<int>(frame.left + frame.right),
             bounds->height + static_cast<int>(frame.top + frame.bottom)};
    return std::abs(outer.Center().x - middle.x) <= near &&
           std::abs(outer.Center().y - middle.y) <= near;
  })) << "the box with its frame stands at "
      << outer << ", its middle not at the screen's " << middle;
  Image seen;
  EXPECT_EQ(seen = Grab(parts::TitleStrip()), title)
      << "the title while the box shows: " << DescribeDifference(seen, title);
  TapKey(desktop_, "Return");
  EXPECT_TRUE(BoxesGo());
}

TEST_F(WindowTest, MinimizeHidesTheWindowAndActivationRestoresItInPlace) {
  const Image title = Grab(parts::TitleStrip());
  const Image body = Grab(parts::Body());
  ASSERT_TRUE(Click(
      parts::MinimizeButton().Center(), [&] { return IsMinimised(desktop_, main_window_); },
      "the window still shows"));

  // As a task bar restores it.
  Activate(desktop_, main_window_);
  ASSERT_TRUE(WaitFor([&] {
    const auto main = MainWindow();
    return main && IsShown(desktop_, main->id) && !main->HasState(kHidden);
  })) << "the window did not come back";
  EXPECT_TRUE(WindowComesTo(layout::Window()));
  Image seen;
  EXPECT_TRUE(WaitFor([&] { return (seen = Grab(parts::Body())) == body; }))
      << "the body after the restore: " << DescribeDifference(seen, body);
  EXPECT_TRUE(WaitFor([&] { return (seen = Grab(parts::TitleStrip())) == title; }))
      << "the title after the restore: " << DescribeDifference(seen, title);
}

TEST_F(WindowTest, CloseRequestDuringATitleDragEndsTheProgram) {
  constexpr Point kBy{40, 30};
  ASSERT_TRUE(HoldTitleMovedBy(parts::TitleText(), kBy));
  // As the window manager's close (Alt+F4) asks while the window moves.
  desktop_.RequestClose(main_window_);
  held_.reset();
  const auto status = program_->WaitForExit(10s);
  ASSERT_TRUE(status) << "the program still runs after a close request during a title drag";
  EXPECT_EQ(*status, kExitedWithZero);
}

TEST_F(WindowTest, CloseButtonEndsTheProgramWithStatusZero) {
  ASSERT_TRUE(Click(
      parts::CloseButton().Center(), [&] { return !program_->Running(); }, "the program runs on"));
  const auto status = program_->WaitForExit(10s);
  ASSERT_TRUE(status) << "the program still runs after the Close button";
  EXPECT_EQ(*status, kExitedWithZero);
}

// The session that the program is started in says Wayland, but its DISPLAY names a real X server
// (a nested or remote one started from a Wayland desktop): the screen is read as on any X
// server, and a pick takes the colour under the pointer.
class WaylandSessionTest : public WindowTest {
 protected:
  void SetUp() override {
    if (UnderWine()) {
      GTEST_SKIP() << "native only: under Wine the screen is read through Wine's own X11 "
                      "driver; the session's variables are the native program's concern";
    }
    for (const char* name : {"XDG_SESSION_TYPE", "WAYLAND_DISPLAY"}) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name,
                          value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("XDG_SESSION_TYPE", "wayland", 1);
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    WindowTest::SetUp();
  }
  void TearDown() override {
    // A skipped case changed nothing.
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
  }

  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;  // as the test found
};

TEST_F(WaylandSessionTest, PickTakesTheColourOnAnXServer) {
  // The bare desktop, far from the window.
  const Point target = kRestingPoint;
  const Pixel colour = desktop_.PixelAt(target);
  ASSERT_NE(colour, MakeRgb(255, 0, 0)) << "the desktop is the swatch's colour at the start";
  ASSERT_TRUE(MovePointerTo(OnScreen(layout::Swatch()).Center()));
  {
    const auto pressed = desktop_.Press();
    ASSERT_TRUE(MovePointerTo(target + Point{-1, 0}));
    ASSERT_TRUE(MovePointerTo(target));
  }
  EXPECT_TRUE(PixelBecomes(layout::SwatchInterior().Center(), colour, "the swatch after the pick"));
  EXPECT_TRUE(Boxes().empty()) << "a message box showed";
  EXPECT_TRUE(program_->Running());
}

}  // namespace
}  // namespace e2e
