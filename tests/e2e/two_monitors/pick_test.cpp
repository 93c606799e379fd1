// The drag pick on a desktop with two monitors in an L (tests/e2e/desktop.sh, layout
// `two-monitors`): the primary at (0,0)-(1024,768) and a second one at (-1024,-300)-(0,468) in
// the program's coordinates (Wine's, and the native program's alike, count from the primary's
// corner), X's being the program's plus (1024, 300). Two parts of the X screen show on no
// monitor: the gap above the primary and the gap below the second. Test patterns of our own
// cover the second monitor, both gaps and the primary's edges next to them, every X pixel in a
// colour of its own; the magnifier must show the pattern where a monitor shows it and black in
// the gaps, exactly, and the pointer must land exactly where the pick puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/drag_tools.h"
#include "e2e/program.h"
#include "e2e/window_tools.h"
#include "e2e/x_desktop.h"

namespace e2e {
namespace {

// Where the program's (0, 0), the primary monitor's top-left corner, lies on the X screen.
constexpr Point kProgramOrigin{1024, 300};

constexpr Point ToX(Point at) { return at + kProgramOrigin; }
constexpr Rect ToX(const Rect& area) { return area.Offset(kProgramOrigin); }

// The monitors in the program's coordinates, primary first.
using Monitors = std::vector<Rect>;
constexpr Rect kPrimary{0, 0, 1024, 768};
constexpr Rect kSecond{-1024, -300, 1024, 768};
const Monitors kTwoMonitors{kPrimary, kSecond};

bool OnAMonitor(Point at, const Monitors& monitors) {
  return std::any_of(monitors.begin(), monitors.end(),
                     [&](const Rect& m) { return m.Contains(at); });
}

// monitors.exe's lines for a layout.
std::string MonitorLines(const Monitors& monitors) {
  std::ostringstream lines;
  for (const Rect& m : monitors) {
    lines << m.x << " " << m.y << " " << m.x + m.width << " " << m.y + m.height << "\n";
  }
  return lines.str();
}

// The monitors as XRandR lists them now (`xrandr --listmonitors`, where the native program reads
// them), in monitors.exe's lines, or why it could not tell.
std::string XrandrMonitorLines() {
  const auto listed = CommandOutput("xrandr --listmonitors");
  if (!listed) return "xrandr --listmonitors failed\n";
  std::istringstream lines(*listed);
  std::string line;
  std::getline(lines, line);  // "Monitors: N"
  Monitors monitors;
  Point primary;
  while (std::getline(lines, line)) {
    // " 0: +*DUMMY0 1024/271x768/203+1024+300  DUMMY0": '*' marks the primary.
    int width = 0, height = 0, x = 0, y = 0;
    const auto geometry = line.find_first_of("0123456789", line.find(' ', line.find(':') + 2));
    if (geometry == std::string::npos ||
        std::sscanf(line.c_str() + geometry, "%d/%*dx%d/%*d+%d+%d", &width, &height, &x, &y) != 4) {
      return "xrandr listed \"" + line + "\"\n";
    }
    const Rect monitor{x, y, width, height};
    if (line.find('*') < geometry) {
      primary = monitor.Origin();
      monitors.insert(monitors.begin(), monitor);
    } else {
      monitors.push_back(monitor);
    }
  }
  for (Rect& m : monitors) m = m.Offset({-primary.x, -primary.y});
  return MonitorLines(monitors);
}

// The monitors as the program sees them now, in monitors.exe's lines, or why it could not tell.
// NOTE: while Wine's desktop process rewrites its list of display devices (as it starts, or after a
// change of monitors), a program's enumeration can fail; callers poll.
std::string ProgramMonitorLines() {
  if (!UnderWine()) return XrandrMonitorLines();
  try {
    std::string text = RunHelper("monitors");
    std::erase(text, '\r');  // a Win32 program's text output ends its lines with CR LF
    return text;
  } catch (const std::runtime_error& failure) {
    return std::string(failure.what()) + "\n";
  }
}

// Polls until the program's system shows `monitors`.
testing::AssertionResult ProgramSees(const Monitors& monitors) {
  const std::string expected = MonitorLines(monitors);
  std::string seen;
  if (WaitFor([&] { return (seen = ProgramMonitorLines()) == expected; })) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the program's system shows the monitors\n"
                                     << seen << "not\n"
                                     << expected;
}

// The colour of every X pixel in the patterns: its own, never black.
Pixel PatternColour(Point x_point) {
  return static_cast<Pixel>(((x_point.x << 11) | x_point.y) + 1);
}

Image PatternOver(const Rect& x_area) {
  Image image(x_area.width, x_area.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      image.At(x, y) = PatternColour({x_area.x + x, x_area.y + y});
    }
  }
  return image;
}

// The patterns' places on the X screen: the second monitor with the gap below it, the gap above
// the primary with the primary's top rows, and the primary's left columns. None covers Tintova.
const Rect kPatternAreas[] = {
    {0, 0, 1024, 1068},
    {1024, 0, 1024, 340},
    {1024, 340, 80, 728},
};

// What the program reads at its pixel `at`: the pattern where a monitor shows it, black
// elsewhere. The view shows the N x N of these around the pick (12 and 5 at 96 DPI), each as a
// 4 x 4 block (MagnifiedAround).
Pixel SeenAt(Point at, const Monitors& monitors) {
  return OnAMonitor(at, monitors) ? PatternColour(ToX(at)) : 0;
}

class TwoMonitorPickTest : public testing::Test {
 protected:
  const Point kSwatchCentre = ToX(layout::OnScreen(layout::Swatch().Center()));
  // On the primary, away from the program and the patterns.
  static constexpr Point kRestingPoint = ToX(Point{900, 700});

  void SetUp() override {
    ASSERT_TRUE(ProgramSees(kTwoMonitors)) << "on this desktop";
    ASSERT_TRUE(MovePointerTo(kRestingPoint));
    for (const Rect& area : kPatternAreas) {
      const Image image = PatternOver(area);
      patterns_.emplace_back(desktop_, area, image);
      ASSERT_TRUE(WaitFor([&] { return desktop_.Grab(area) == image; }))
          << "the test pattern at " << area << " did not show";
    }
    program_.emplace(desktop_);
    ASSERT_TRUE(program_->WaitForWindow("Tintova")) << program_->NoWindowTitled("Tintova");
    ASSERT_TRUE(WaitFor([&] { return Swatch().AllPixelsAre(MakeRgb(255, 0, 0)); }))
        << "the swatch did not turn red at the start";
  }

  Image Swatch() { return desktop_.Grab(ToX(layout::OnScreen(layout::SwatchInterior()))); }

  testing::AssertionResult MovePointerTo(Point x_point) {
    return e2e::MovePointerTo(desktop_, x_point);
  }

  // Polls until the pointer is at `x_point`; the moves that make it so are the program's.
  testing::AssertionResult PointerComesTo(Point x_point, const char* why) {
    return e2e::PointerComesTo(desktop_, x_point, why);
  }

  // Polls, for at most `timeout`, until the magnifier and the swatch show the pick at `at`.
  testing::AssertionResult ShowsSampleAt(
      Point at, const Monitors& monitors = kTwoMonitors,
      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    if (auto shown = SampleShows(desktop_, ToX(layout::OnScreen(layout::MagnifierView())),
                                 ToX(layout::OnScreen(layout::SwatchInterior())),
                                 MagnifiedAround(at, [&](Point p) { return SeenAt(p, monitors); }),
                                 PatternColour(ToX(at)), timeout);
        !shown) {
      return testing::AssertionFailure() << "sampling at " << at << ":" << shown.message();
    }
    return testing::AssertionSuccess();
  }

  // Presses on the swatch and waits for the drag cursor: the press has been handled, so the
  // drag's origin is set before the first move.
  testing::AssertionResult PressOnSwatch() {
    return e2e::PressOnSwatch(desktop_, kSwatchCentre, held_);
  }

  void Release() {
    if (held_) held_->Release();
    held_.reset();
  }

  // One whole drag from the swatch to `at` and back.
  testing::AssertionResult PickAt(Point at) {
    if (auto pressed = PressOnSwatch(); !pressed) return pressed;
    if (auto moved = MovePointerTo(ToX(at)); !moved) return moved;
    if (auto sampled = ShowsSampleAt(at); !sampled) return sampled;
    Release();
    return PointerComesTo(kSwatchCentre, "after the release");
  }

  XDesktop desktop_;
  std::deque<PatternWindow> patterns_;
  std::optional<Program> program_;
  std::optional<HeldButton> held_;  // released before the program is closed
};

struct PickPoint {
  const char* name;
  Point at;  // in the program's coordinates
};

void PrintTo(const PickPoint& point, std::ostream* out) { *out << point.name; }

class TwoMonitorPickAtTest : public TwoMonitorPickTest,
                             public testing::WithParamInterface<PickPoint> {};

TEST_P(TwoMonitorPickAtTest, MagnifiesWhatTheMonitorsShowWithBlackGapsAndReturnsThePointer) {
  EXPECT_TRUE(PickAt(GetParam().at));
}

INSTANTIATE_TEST_SUITE_P(
    Points, TwoMonitorPickAtTest,
    testing::Values(
        // The second monitor's corners; beyond them the X screen ends or a gap begins.
        PickPoint{"SecondTopLeft", {-1024, -300}},
        PickPoint{"SecondTopRightBesideTheGapAbove", {-1, -300}},
        PickPoint{"SecondBottomLeftAboveTheGapBelow", {-1024, 467}},
        PickPoint{"SecondBottomRightBesideThePrimary", {-1, 467}},
        PickPoint{"SecondMiddle", {-500, 100}},
        // Across the edge the monitors share, from either side.
        PickPoint{"SharedEdgeFromTheSecond", {-1, 200}},
        PickPoint{"SharedEdgeFromThePrimary", {0, 200}},
        // Where both monitors and a gap meet, and under the gap above the primary.
        PickPoint{"PrimaryTopLeftUnderTheGapAbove", {0, 0}},
        PickPoint{"PrimaryBesideTheGapBelow", {0, 468}},
        PickPoint{"PrimaryTopEdgeUnderTheGapAbove", {600, 0}}),
    [](const testing::TestParamInfo<PickPoint>& point) { return point.param.name; });

class TwoMonitorNextPressTest : public TwoMonitorPickTest,
                                public testing::WithParamInterface<PickPoint> {};

TEST_P(TwoMonitorNextPressTest, JumpsExactlyToTheNegativePickAndSamplesIt) {
  const Point pick = GetParam().at;
  ASSERT_TRUE(PickAt(pick));
  ASSERT_TRUE(MovePointerTo(kSwatchCentre));
  held_.emplace(desktop_.Press());
  ASSERT_TRUE(PointerComesTo(ToX(pick), "after the second press"));
  EXPECT_TRUE(ShowsSampleAt(pick)) << "without any move after the jump";
  const Point next = pick + Point{1, 1};
  ASSERT_TRUE(MovePointerTo(ToX(next)));
  EXPECT_TRUE(ShowsSampleAt(next)) << "after a move by (1,1)";
  Release();
  EXPECT_TRUE(PointerComesTo(kSwatchCentre, "after the second release"));
}

INSTANTIATE_TEST_SUITE_P(Points, TwoMonitorNextPressTest,
                         testing::Values(PickPoint{"SecondTopLeft", {-1024, -300}},
                                         PickPoint{"SecondMiddle", {-500, 100}}),
                         [](const testing::TestParamInfo<PickPoint>& point) {
                           return point.param.name;
                         });

// The second monitor shrunk to 800 x 600 in place: the virtual screen keeps its bounds, so
// nothing but the monitors' own list tells the change.
const Monitors kShrunkSecond{kPrimary, {-1024, -300, 800, 600}};

// Runs xrandr on the test display; whether it succeeded.
bool RunXrandr(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"xrandr"};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildProcess xrandr(argv);
  return xrandr.WaitForExit(std::chrono::seconds(10)) == kExitedWithZero;
}

// The second monitor shrunk while this lives; the desktop's own layout back afterwards, as the
// next tests need it.
class ShrunkSecondMonitor {
 public:
  ShrunkSecondMonitor()
      : changed_(RunXrandr({"--addmode", "DUMMY1", "800x600"}) &&
                 RunXrandr({"--output", "DUMMY1", "--mode", "800x600", "--pos", "0x0"})) {}
  ShrunkSecondMonitor(const ShrunkSecondMonitor&) = delete;
  ShrunkSecondMonitor& operator=(const ShrunkSecondMonitor&) = delete;
  ~ShrunkSecondMonitor() {
    if (!RunXrandr({"--output", "DUMMY1", "--mode", "1024x768", "--pos", "0x0"})) {
      ADD_FAILURE() << "xrandr did not give the second monitor its size back";
    }
    EXPECT_TRUE(ProgramSees(kTwoMonitors)) << "after the second monitor got its size back";
  }
  bool changed() const { return changed_; }

 private:
  bool changed_;
};

TEST_F(TwoMonitorPickTest, AfterTheLayoutChangesTheNewGapShowsBlack) {
  // The square around this point lies on the second monitor, and half of it beside the monitor
  // once it is shrunk.
  const Point pick{-225, 299};
  ASSERT_TRUE(PickAt(pick));

  const ShrunkSecondMonitor shrunk;
  ASSERT_TRUE(shrunk.changed()) << "xrandr did not shrink the second monitor";
  ASSERT_TRUE(ProgramSees(kShrunkSecond));

  // The next press jumps back to the pick. The program may serve a few more samples with the
  // monitors it knew; moves to and fro sample afresh until the new monitors show, or time runs
  // out.
  ASSERT_TRUE(MovePointerTo(kSwatchCentre));
  held_.emplace(desktop_.Press());
  ASSERT_TRUE(PointerComesTo(ToX(pick), "after the press"));
  int moves = 0;
  testing::AssertionResult last = testing::AssertionFailure();  // the last try's outcome
  const bool shown = WaitFor([&] {
    const Point at = pick + Point{0, -(moves++ % 2)};
    last = MovePointerTo(ToX(at));
    if (last) last = ShowsSampleAt(at, kShrunkSecond, std::chrono::milliseconds(300));
    return static_cast<bool>(last);
  });
  EXPECT_TRUE(shown) << last.message();
  Release();
  EXPECT_TRUE(PointerComesTo(kSwatchCentre, "after the release"));
}

}  // namespace
}  // namespace e2e
