// The borderless window's behaviour: its style, the title strip that moves
// it, the title colours, and the four title-row buttons.
#include "tintova_fixture.h"

namespace tintova_test {
namespace {

using namespace framework;

// A plain form, to see the creation parameters the framework computes.
struct PlainForm : TForm {
  PlainForm() : TForm("PlainForm") {}
  using TForm::CreateParams;
};

class WindowTest : public TintovaTest {
 protected:
  Point FormPoint(int x, int y) { return form().ClientToScreen({x, y}); }
  Rect WindowRect() { return form().Handle()->Bounds(); }
};

TEST(BorderlessStyle, SetsPopupAndClearsBothCaptionBitsOnly) {
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {0x06000000u, 0x86000000u},  // clip siblings and children: popup added
      {0x86CA0000u, 0x860A0000u},  // caption, system menu, minimise box: caption cleared
      {0x00800000u, 0x80000000u},  // a border alone
      {0x00400000u, 0x80000000u},  // a dialog frame alone
      {0xFFFFFFFFu, 0xFF3FFFFFu},
  };
  for (const auto& [computed, expected] : cases) {
    EXPECT_EQ(Kanvas::BorderlessStyle(computed), expected) << std::hex << computed;
  }
}

TEST_F(WindowTest, WindowIsCreatedWithTheFrameworksStyleMadeBorderless) {
  PlainForm plain;
  plain.BorderStyle = TFormBorderStyle::bsNone;
  platform::WindowParams computed;
  plain.CreateParams(computed);
  EXPECT_EQ(form().Handle()->Style(), Kanvas::BorderlessStyle(computed.style));
  EXPECT_EQ(form().Handle()->Style() & (platform::style::kPopup | platform::style::kCaption),
            platform::style::kPopup);
}

struct Grip {
  const char* where;
  int x, y;
  bool moves;
};

TEST_F(WindowTest, OnlyTheTitleStripAndTheLineBelowItMoveTheWindow) {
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
  for (const Grip& g : grips) {
    SCOPED_TRACE(g.where);
    const Rect before = WindowRect();
    sim.MoveTo(FormPoint(g.x, g.y));
    sim.Press();
    sim.MoveTo(FormPoint(g.x + 30, g.y + 40));
    sim.Release();
    const Rect expected = g.moves ? before.Offset(30, 40) : before;
    EXPECT_EQ(WindowRect(), expected);
    form().Handle()->SetBounds(before);
    sim.Pump();
  }
}

TEST_F(WindowTest, APickDragOverTheTitleDoesNotMoveTheWindow) {
  const Rect before = WindowRect();
  PressOn(form().Panel1);
  MoveOnto(form().TitleLabel);
  sim.MoveTo(FormPoint(10, 19));
  sim.Release();
  EXPECT_EQ(WindowRect(), before);
  EXPECT_EQ(Kanvas::PickPoint, FormPoint(10, 19));
}

TEST_F(WindowTest, TitleColoursFollowTheApplicationsActivation) {
  struct State {
    void (SimDesktop::*activate)();
    TColor text;
    TColor background;
  };
  const State states[] = {
      {&SimDesktop::ActivateOtherProgram, clInactiveCaptionText, clInactiveCaption},
      {&SimDesktop::ActivateProgram, clCaptionText, clActiveCaption},
  };
  EXPECT_EQ(form().TitleLabel->Color(), clActiveCaption);
  for (const State& s : states) {
    (sim.*s.activate)();
    EXPECT_EQ(form().TitleLabel->Font().Color, s.text);
    EXPECT_EQ(form().TitleLabel->Color(), s.background);
    EXPECT_EQ(Shown(form().TitleLabel, {1, 1}), ColorToRGB(s.background));
  }
}

TEST_F(WindowTest, StayTopmostTogglesTheBandAtEachClick) {
  auto topmost_calls = [&] {
    std::vector<std::string> out;
    for (const std::string& c : sim.Calls()) {
      if (c.rfind("SetWindowPos", 0) == 0) out.push_back(c);
    }
    return out;
  };
  sim.ClearCalls();
  ClickOn(form().bOntop);
  EXPECT_TRUE(form().bOntop->Down());
  EXPECT_TRUE(form().Handle()->IsTopmost());
  ClickOn(form().bOntop);
  EXPECT_FALSE(form().bOntop->Down());
  EXPECT_FALSE(form().Handle()->IsTopmost());
  // A double click toggles twice.
  ClickOn(form().bOntop);
  sim.QuickNextPress();
  sim.Press();
  sim.Release();
  EXPECT_FALSE(form().Handle()->IsTopmost());
  EXPECT_EQ(topmost_calls(),
            (std::vector<std::string>{
                "SetWindowPos(HWND_TOPMOST, 0x13)", "SetWindowPos(HWND_NOTOPMOST, 0x13)",
                "SetWindowPos(HWND_TOPMOST, 0x13)", "SetWindowPos(HWND_NOTOPMOST, 0x13)"}));
  // A press released outside the button changes nothing.
  PressOn(form().bOntop);
  MoveOnto(form().Panel4);
  sim.Release();
  EXPECT_FALSE(form().bOntop->Down());
  EXPECT_EQ(topmost_calls().size(), 4u);
}

TEST_F(WindowTest, AboutBoxIsModalAboveATopmostWindowAndLeavesTheTitleAlone) {
  ClickOn(form().bOntop);
  TColor title_during_box = 0;
  sim.on_box = [&](const platform::sim::ShownBox&) {
    title_during_box = form().TitleLabel->Color();
    return platform::box::kIdOk;
  };
  ClickOn(form().SpeedButton3);
  ASSERT_EQ(sim.Boxes().size(), 1u);
  const auto& box = sim.Boxes()[0];
  EXPECT_EQ(box.caption, "Tintova");
  EXPECT_EQ(box.text.rfind("Tintova v1.0", 0), 0u);
  EXPECT_EQ(box.flags, platform::box::kOk);
  EXPECT_EQ(box.owner, form().Handle());
  EXPECT_FALSE(box.owner_topmost);  // stepped out of the band while the box showed
  EXPECT_TRUE(form().Handle()->IsTopmost());
  EXPECT_TRUE(form().bOntop->Down());
  EXPECT_EQ(title_during_box, clActiveCaption);
}

TEST_F(WindowTest, MinimizeAndRestoreKeepPlaceAndBand) {
  ClickOn(form().bOntop);
  const Rect before = WindowRect();
  ClickOn(form().SpeedButton4);
  EXPECT_TRUE(form().Handle()->IsMinimized());
  form().Handle()->Restore();
  sim.Pump();
  EXPECT_FALSE(form().Handle()->IsMinimized());
  EXPECT_EQ(WindowRect(), before);
  EXPECT_TRUE(form().Handle()->IsTopmost());
}

TEST_F(WindowTest, CloseButtonEndsTheProgram) {
  ClickOn(form().SpeedButton2);
  EXPECT_TRUE(sim.QuitPosted());
  EXPECT_EQ(sim.ExitCode(), 0);
  EXPECT_EQ(Kanvas::ScreenCanvas, nullptr);
  EXPECT_EQ(Kanvas::ZoomBitmap, nullptr);
}

TEST_F(WindowTest, FlatButtonsShowAFrameOnlyUnderThePointer) {
  const auto highlight = ColorToRGB(clBtnHighlight);
  const auto shadow = ColorToRGB(clBtnShadow);
  const auto face = ColorToRGB(clBtnFace);
  TSpeedButton* about = form().SpeedButton3;
  EXPECT_EQ(Shown(about, {0, 5}), face);
  MoveOnto(about);
  EXPECT_EQ(Shown(about, {0, 5}), highlight);  // raised
  EXPECT_EQ(Shown(about, {17, 5}), shadow);
  sim.Press();
  EXPECT_EQ(Shown(about, {0, 5}), shadow);  // sunken while pressed
  sim.MoveTo(CenterOf(form().Panel4));
  EXPECT_EQ(Shown(about, {0, 5}), face);
  sim.Release();
  // A toggle held down is sunken with a checkered face while the pointer is away.
  ClickOn(form().bOntop);
  MoveOnto(form().Panel4);
  EXPECT_EQ(Shown(form().bOntop, {0, 5}), shadow);
  EXPECT_NE(Shown(form().bOntop, {2, 2}), Shown(form().bOntop, {3, 2}));
}

}  // namespace
}  // namespace tintova_test
