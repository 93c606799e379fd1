// The borderless window's behaviour: the title strip that moves it, the
// title colours, and the four title-row buttons.
#include "tintova_fixture.h"

namespace tintova_test {
namespace {

using namespace framework;

// Fixture for the borderless window; FormPoint and WindowRect keep each test in the form's client
// coordinates while the simulator works on screen points.
class WindowTest : public TintovaTest {
 protected:
  Point FormPoint(int x, int y) { return form().ClientToScreen({x, y}); }
  Rect WindowRect() { return form().Window()->Bounds(); }
};

TEST_F(WindowTest, WindowIsMadeBorderless) {
  EXPECT_TRUE(sim.Window(*form().Window()).IsBorderless());
}

// One place to press, in the form's client coordinates, and whether a drag begun there should
// carry the window.
struct Grip {
  const char* where;
  int x, y;
  bool moves;
};

TEST_F(WindowTest, OnlyTheTitleStripAndTheLineBelowItMoveTheWindow) {
  // The points sit on both sides of each edge. At y 19 the window moves across the whole width,
  // and at y 20 it does not. Above that line, x 63 moves it and x 64 does not.
  const Grip grips[] = {
      {"title text", 30, 9, true},
      {"bevel edge", 0, 0, true},
      {"bevel corner", 63, 18, true},
      {"line below the title", 100, 19, true},
      {"line at the right end", 137, 19, true},
      {"title buttons' panel edge", 64, 0, false},
      {"panel edge at the right", 137, 10, false},
      {"a title button", 92, 9, false},
      {"the body's edge", 0, 20, false},
      {"the hex value", 100, 30, false},
      {"the magnifier", 20, 40, false},
  };
  // Each grip is dragged by (30, 40), so a grip that moves the window must leave it exactly that
  // far from where it started.
  for (const Grip& g : grips) {
    SCOPED_TRACE(g.where);
    const Rect before = WindowRect();
    sim.MoveTo(FormPoint(g.x, g.y));
    sim.Press();
    sim.MoveTo(FormPoint(g.x + 30, g.y + 40));
    sim.Release();
    const Rect expected = g.moves ? before.Offset(30, 40) : before;
    EXPECT_EQ(WindowRect(), expected);
    // Put the window back and pump before the next grip, so that every row starts from the same
    // bounds.
    form().Window()->SetBounds(before);
    sim.Pump();
  }
}

// The press lands on the swatch, so the drag is a pick. Its release at (10, 19) on the strip's
// bottom line, which would move the window on its own, must only set the pick point.
TEST_F(WindowTest, APickDragOverTheTitleDoesNotMoveTheWindow) {
  const Rect before = WindowRect();
  PressOn(form().swatch);
  MoveOnto(form().title_label);
  sim.MoveTo(FormPoint(10, 19));
  sim.Release();
  EXPECT_EQ(WindowRect(), before);
  EXPECT_EQ(form().picker().PickPoint(), FormPoint(10, 19));
}

TEST_F(WindowTest, TitleColoursFollowTheApplicationsActivation) {
  // Each state pairs a simulator call that switches activation with the caption colours that
  // should follow it.
  struct State {
    void (SimDesktop::*activate)();
    Color text;
    Color background;
  };
  const State states[] = {
      {&SimDesktop::ActivateOtherProgram, kInactiveCaptionText, kInactiveCaption},
      {&SimDesktop::ActivateProgram, kCaptionText, kActiveCaption},
  };
  // Before any switch, the window starts out active.
  EXPECT_EQ(form().title_label->Background(), kActiveCaption);
  for (const State& s : states) {
    (sim.*s.activate)();
    EXPECT_EQ(form().title_label->EffectiveFont().color, s.text);
    EXPECT_EQ(form().title_label->Background(), s.background);
    // Besides the property, the pixel actually painted at (1, 1) must show the resolved
    // background.
    EXPECT_EQ(Shown(form().title_label, {1, 1}), ResolveColor(s.background));
  }
}

TEST_F(WindowTest, StayTopmostTogglesTheBandAtEachClick) {
  // rfind with position 0 only matches a prefix, so this keeps just the SetTopmost calls in the
  // order they were made.
  auto topmost_calls = [&] {
    std::vector<std::string> out;
    for (const std::string& c : sim.Calls()) {
      if (c.rfind("SetTopmost", 0) == 0) out.push_back(c);
    }
    return out;
  };
  // Clearing first means only this test's SetTopmost calls are counted.
  sim.ClearCalls();
  ClickOn(form().topmost_button);
  EXPECT_TRUE(form().topmost_button->Down());
  EXPECT_TRUE(form().Window()->IsTopmost());
  ClickOn(form().topmost_button);
  EXPECT_FALSE(form().topmost_button->Down());
  EXPECT_FALSE(form().Window()->IsTopmost());
  // A double click toggles twice.
  ClickOn(form().topmost_button);
  // QuickNextPress turns the next press into a double click. That gives four calls in all: on,
  // off, then on and off from the double click.
  sim.QuickNextPress();
  sim.Press();
  sim.Release();
  EXPECT_FALSE(form().Window()->IsTopmost());
  EXPECT_EQ(topmost_calls(), (std::vector<std::string>{"SetTopmost(true)", "SetTopmost(false)",
                                                       "SetTopmost(true)", "SetTopmost(false)"}));
  // A press released outside the button changes nothing.
  PressOn(form().topmost_button);
  MoveOnto(form().body);
  sim.Release();
  EXPECT_FALSE(form().topmost_button->Down());
  // The press released over the body adds no fifth call.
  EXPECT_EQ(topmost_calls().size(), 4u);
}

TEST_F(WindowTest, AboutBoxIsModalAboveATopmostWindowAndLeavesTheTitleAlone) {
  ClickOn(form().topmost_button);
  // Records the title's background at the moment the box is shown, not after it closes.
  Color title_during_box = 0;
  sim.on_box = [&](const platform::sim::ShownBox&) {
    title_during_box = form().title_label->Background();
  };
  ClickOn(form().about_button);
  ASSERT_EQ(sim.Boxes().size(), 1u);
  const auto& box = sim.Boxes()[0];
  EXPECT_EQ(box.caption, "Tintova");
  EXPECT_EQ(box.text.rfind("Tintova v1.0", 0), 0u);
  EXPECT_EQ(box.icon, platform::BoxIcon::kNone);
  EXPECT_EQ(box.owner, form().Window());
  EXPECT_FALSE(box.owner_topmost);  // stepped out of the band while the box showed
  EXPECT_TRUE(form().Window()->IsTopmost());
  EXPECT_TRUE(form().topmost_button->Down());
  // While the modal box showed, the title kept the active caption colour.
  EXPECT_EQ(title_during_box, kActiveCaption);
}

TEST_F(WindowTest, MinimizeAndRestoreKeepPlaceAndBand) {
  ClickOn(form().topmost_button);
  const Rect before = WindowRect();
  ClickOn(form().minimize_button);
  EXPECT_TRUE(sim.Window(*form().Window()).IsMinimized());
  // Restores through the simulator's window, then pumps so the form handles the restore.
  sim.Window(*form().Window()).Restore();
  sim.Pump();
  EXPECT_FALSE(sim.Window(*form().Window()).IsMinimized());
  EXPECT_EQ(WindowRect(), before);
  EXPECT_TRUE(form().Window()->IsTopmost());
}

TEST_F(WindowTest, FlatButtonsShowAFrameOnlyUnderThePointer) {
  const auto highlight = ResolveColor(kButtonHighlight);
  const auto shadow = ResolveColor(kButtonShadow);
  const auto face = ResolveColor(kButtonFace);
  FlatButton* about = form().about_button;
  // (0, 5) lies on the button's left edge and (17, 5) on its right, where a raised or sunken frame
  // draws highlight or shadow.
  EXPECT_EQ(Shown(about, {0, 5}), face);
  MoveOnto(about);
  EXPECT_EQ(Shown(about, {0, 5}), highlight);  // raised
  EXPECT_EQ(Shown(about, {17, 5}), shadow);
  sim.Press();
  EXPECT_EQ(Shown(about, {0, 5}), shadow);  // sunken while pressed
  sim.MoveTo(CenterOf(form().body));
  EXPECT_EQ(Shown(about, {0, 5}), face);
  sim.Release();
  // A toggle held down is sunken with a checkered face while the pointer is away.
  ClickOn(form().topmost_button);
  MoveOnto(form().body);
  EXPECT_EQ(Shown(form().topmost_button, {0, 5}), shadow);
  // A checkered face shows as two neighbouring pixels that differ.
  EXPECT_NE(Shown(form().topmost_button, {2, 2}), Shown(form().topmost_button, {3, 2}));
}

}  // namespace
}  // namespace tintova_test
