// Sampling the screen: what the magnifier, the swatch and the readouts show
// for a pointer position, and how a capture fails.
#include <algorithm>
#include <vector>

#include "framework/mouse.h"
#include "tintova_fixture.h"

namespace tintova_test {
namespace {

using namespace framework;

// Every view pixel (u, v) shows screen pixel (X - 5 + u / 4, Y - 5 + v / 4).
void ExpectMagnified(TintovaTest& t, const std::function<ColorRef(Point)>& screen, Point at,
                     const char* what) {
  SCOPED_TRACE(what);
  int wrong = 0;
  for (int v = 0; v < 48; ++v) {
    for (int u = 0; u < 48; ++u) {
      const ColorRef expected = screen({at.x - 5 + u / 4, at.y - 5 + v / 4});
      if (t.ViewPixel(u, v) != expected && ++wrong <= 3) {
        ADD_FAILURE() << "view pixel " << u << "," << v;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

class CaptureTest : public TintovaTest {};

TEST_F(CaptureTest, MagnifierShowsTwelveByTwelvePixelsAtFourTimes) {
  const Point p{400, 300};
  DragTo(p);
  ExpectMagnified(*this, UniqueColor, p, "whole view");
  // The corners and the pointer's own block, as a person checks them.
  EXPECT_EQ(ViewPixel(0, 0), UniqueColor({395, 295}));
  EXPECT_EQ(ViewPixel(3, 3), UniqueColor({395, 295}));
  EXPECT_EQ(ViewPixel(20, 20), UniqueColor(p));
  EXPECT_EQ(ViewPixel(23, 23), UniqueColor(p));
  EXPECT_EQ(ViewPixel(44, 44), UniqueColor({406, 306}));
  EXPECT_EQ(ViewPixel(47, 47), UniqueColor({406, 306}));
  // The neighbours just outside the sampled square are never shown.
  for (int v = 0; v < 48; ++v) {
    for (int u = 0; u < 48; ++u) {
      ASSERT_NE(ViewPixel(u, v), UniqueColor({394, 300}));
      ASSERT_NE(ViewPixel(u, v), UniqueColor({407, 300}));
    }
  }
  // The view on the screen is the buffer, pixel for pixel.
  EXPECT_EQ(Shown(form().magnifier, {21, 22}), UniqueColor(p));
  EXPECT_EQ(Shown(form().swatch, {11, 11}), UniqueColor(p));
  EXPECT_EQ(form().picker().PickPoint(), p);
  EXPECT_EQ(sim.ScreenContextsHeld(), 0);
}

TEST_F(CaptureTest, NegativeCoordinatesOnAMonitorLeftOfAndAboveThePrimary) {
  // A tall monitor on the left reaching above the primary, one above it.
  sim.SetMonitors({{0, 0, 1280, 800}, {-1280, -1024, 0, 800}, {0, -1024, 1280, 0}});
  DragTo({-1, -1});
  EXPECT_EQ(form().picker().PickPoint(), Point(-1, -1));
  ExpectMagnified(*this, UniqueColor, {-1, -1}, "pointer at -1,-1");
  EXPECT_EQ(ViewPixel(0, 0), UniqueColor({-6, -6}));
  EXPECT_EQ(ViewPixel(47, 47), UniqueColor({5, 5}));
}

TEST_F(CaptureTest, PartsOffEveryMonitorShowBlack) {
  const auto screen = [](Point p) {
    const bool on_screen = p.x >= 0 && p.y >= 0 && p.x < 1280 && p.y < 800;
    return on_screen ? UniqueColor(p) : base::Rgb(0, 0, 0);
  };
  for (const Point corner : {Point{2, 3}, Point{1277, 796}, Point{0, 799}}) {
    DragTo(corner);
    ExpectMagnified(*this, screen, corner, "near the screen's edge");
  }
}

TEST_F(CaptureTest, ReadoutsSpellTheColourInHexAndDecimal) {
  struct Case {
    ColorRef color;
    const char* decimal;
    const char* hex;
  };
  const Case cases[] = {
      {base::Rgb(255, 128, 0), "255, 128, 0", "FF8000"},
      {base::Rgb(0, 0, 0), "0, 0, 0", "000000"},
      {base::Rgb(255, 255, 255), "255, 255, 255", "FFFFFF"},
      {base::Rgb(10, 11, 12), "10, 11, 12", "0A0B0C"},
      {base::Rgb(0xAB, 0xCD, 0xEF), "171, 205, 239", "ABCDEF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    sim.SetScreenPattern([&](Point) { return c.color; });
    DragTo({600, 400});
    EXPECT_EQ(form().decimal_label->Caption(), c.decimal);
    EXPECT_EQ(form().hex_button->Caption(), c.hex);
    EXPECT_EQ(Shown(form().swatch, {11, 11}), c.color);
  }
}

TEST_F(CaptureTest, UnreadablePixelGivesABlackSwatchAndZeroReadouts) {
  DragTo({500, 500});
  sim.faults.fail_pixel_reads = true;
  DragTo({510, 510});
  EXPECT_EQ(Shown(form().swatch, {11, 11}), base::Rgb(0, 0, 0));
  EXPECT_EQ(form().hex_button->Caption(), "000000");
  EXPECT_EQ(form().decimal_label->Caption(), "0, 0, 0");
  for (const Point at : {Point(0, 0), Point(21, 21), Point(47, 47)}) {
    EXPECT_EQ(ViewPixel(at.x, at.y), base::Rgb(0, 0, 0));
  }
  EXPECT_TRUE(sim.Boxes().empty());
}

// Each sample reads the screen once; a drag takes the screen at its first
// sample and holds it until it ends, whichever way it ends.
struct DragEnd {
  const char* name;
  void (*end)(SimDesktop&, tintova::MainWindow&);
};

void PrintTo(const DragEnd& e, std::ostream* os) { *os << e.name; }

const DragEnd kDragEnds[] = {
    {"Release", [](SimDesktop& s, tintova::MainWindow&) { s.Release(); }},
    {"CaptureTaken", [](SimDesktop& s, tintova::MainWindow&) { s.TakeCaptureAway(); }},
    {"CancelMode", [](SimDesktop& s, tintova::MainWindow&) { s.SendCancelMode(); }},
    {"Close", [](SimDesktop& s, tintova::MainWindow& w) { s.SendClose(*w.Window()); }},
};

class ScreenKeptForTheDrag : public CaptureTest, public ::testing::WithParamInterface<DragEnd> {};

TEST_P(ScreenKeptForTheDrag, OneReadPerSampleOneContextPerDrag) {
  DragTo({300, 300});  // the next press jumps to the last pick and samples there
  sim.ClearCalls();
  PressOn(form().swatch);
  for (int move = 1; move <= 5; ++move) sim.MoveTo({300 + move, 310});
  EXPECT_EQ(sim.ScreenContextsHeld(), 1);
  // A screen that could no longer be had changes nothing for a drag holding one.
  sim.faults.fail_screen = true;
  sim.MoveTo({320, 320});
  sim.faults.fail_screen = false;
  EXPECT_TRUE(sim.Boxes().empty());
  EXPECT_EQ(Shown(form().swatch, {11, 11}), UniqueColor({320, 320}));
  const std::vector<std::string> calls = sim.Calls();
  EXPECT_EQ(CountOf(calls, "GetDC"), 1);
  EXPECT_EQ(CountOf(calls, "ScreenRead"), 7);  // the jump's sample and six moves
  GetParam().end(sim, form());
  EXPECT_EQ(sim.ScreenContextsHeld(), 0);
  EXPECT_EQ(CountOf(sim.Calls(), "ReleaseDC"), 1);
}

INSTANTIATE_TEST_SUITE_P(Capture, ScreenKeptForTheDrag, ::testing::ValuesIn(kDragEnds),
                         [](const ::testing::TestParamInfo<DragEnd>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(CaptureTest, MagnifierPressReadsOnePixelOnce) {
  DragTo({300, 300});
  sim.MoveTo(form().magnifier->ClientToScreen({30, 30}));
  sim.ClearCalls();
  sim.Press();
  sim.Release();
  EXPECT_EQ(CountOf(sim.Calls(), "ScreenRead"), 1);
  EXPECT_EQ(CountOf(sim.Calls(), "GetDC"), 1);
  EXPECT_EQ(CountOf(sim.Calls(), "ReleaseDC"), 1);
  EXPECT_EQ(sim.ScreenContextsHeld(), 0);
}

TEST_F(CaptureTest, SamplesBeforeARepaintAskForEachAreaOnce) {
  PressOn(form().swatch);
  auto* window = static_cast<platform::sim::SimWindow*>(form().Window());
  window->RecordInvalidations();
  // Moves come faster than the repaints: three samples, no paint between.
  for (const Point p : {Point{300, 300}, Point{310, 305}, Point{320, 310}}) {
    MovePointer(p);
    form().picker().SampleDuringDrag();
  }
  const std::vector<Rect> asked = window->Invalidations();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), form().magnifier->RectInHost()), 1);
  for (std::size_t i = 0; i < asked.size(); ++i) {
    for (std::size_t j = i + 1; j < asked.size(); ++j) EXPECT_NE(asked[i], asked[j]);
  }
  // After the repaint the next sample asks again, and the view shows it.
  sim.Pump();
  window->RecordInvalidations();
  MovePointer({330, 315});
  form().picker().SampleDuringDrag();
  EXPECT_EQ(std::count(window->Invalidations().begin(), window->Invalidations().end(),
                       form().magnifier->RectInHost()),
            1);
  sim.Pump();
  EXPECT_EQ(Shown(form().magnifier, {21, 22}), UniqueColor({330, 315}));
  sim.Release();
}

TEST_F(CaptureTest, MagnifierPressLeavesTheViewAloneAndKeepsThePickPoint) {
  DragTo({300, 600});
  const std::vector<std::uint32_t> before(form().magnifier->Buffer().Bits(),
                                          form().magnifier->Buffer().Bits() + 48 * 48);
  auto* window = static_cast<platform::sim::SimWindow*>(form().Window());
  window->RecordInvalidations();
  const Point at = form().magnifier->ClientToScreen({30, 9});
  sim.MoveTo(at);
  sim.Press();
  // The pixel under the pointer is part of one magnified block.
  const ColorRef magnified = ViewPixel(30, 9);
  EXPECT_EQ(Shown(form().swatch, {11, 11}), magnified);
  EXPECT_EQ(form().hex_button->Caption().size(), 6u);
  EXPECT_EQ(form().picker().PickPoint(), Point(300, 600));
  EXPECT_EQ(std::vector<std::uint32_t>(form().magnifier->Buffer().Bits(),
                                       form().magnifier->Buffer().Bits() + 48 * 48),
            before);
  // Nor is it drawn again.
  for (const Rect& r : window->Invalidations()) {
    EXPECT_TRUE(r.Intersect(form().magnifier->RectInHost()).Empty());
  }
  // Moving with the button held over the magnifier samples nothing more.
  const std::string hex = form().hex_button->Caption();
  sim.MoveTo({at.x + 8, at.y + 8});
  sim.Release();
  EXPECT_EQ(form().hex_button->Caption(), hex);
}

TEST_F(CaptureTest, PromptStaysUntilTheFirstFullSample) {
  const std::vector<std::uint32_t> prompt(form().magnifier->Buffer().Bits(),
                                          form().magnifier->Buffer().Bits() + 48 * 48);
  auto view_is_prompt = [&] {
    return std::equal(prompt.begin(), prompt.end(), form().magnifier->Buffer().Bits());
  };
  // A press in the magnifier reads the prompt's own pixel.
  sim.MoveTo(form().magnifier->ClientToScreen({1, 1}));
  sim.Press();
  sim.Release();
  EXPECT_EQ(form().decimal_label->Caption(), "240, 240, 240");
  EXPECT_TRUE(view_is_prompt());
  // A press and release on the swatch with no move samples nothing.
  ClickOn(form().swatch);
  EXPECT_TRUE(view_is_prompt());
  // Showing the form again (restored after minimising) does not repaint it.
  form().picker().ShowPrompt();
  EXPECT_TRUE(view_is_prompt());
  DragTo({900, 100});
  EXPECT_FALSE(view_is_prompt());
}

}  // namespace
}  // namespace tintova_test
