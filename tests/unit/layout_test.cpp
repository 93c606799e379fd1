// The main window as it starts: its control tree, geometry, looks, hints,
// fonts and event bindings, the start-up and close sequences, and the error
// box.
#include <algorithm>
#include <string>

#include "tintova_fixture.h"

namespace tintova_test {
namespace {

using namespace framework;
using Kanvas::TForm1;

TControl* Find(TWinControl* root, const std::string& name) {
  for (TControl* child : root->Controls()) {
    if (child->Name() == name) return child;
    if (child->Windowed()) {
      if (TControl* found = Find(static_cast<TWinControl*>(child), name)) return found;
    }
  }
  return nullptr;
}

struct Placement {
  const char* name;
  const char* parent;
  int left, top, width, height;
  int form_x, form_y;
  bool windowed;
};

TEST_F(TintovaTest, ControlsStandWhereTheLayoutPutsThem) {
  const Placement table[] = {
      {"Bevel1", "Form1", 0, 0, 64, 19, 0, 0, false},
      {"TitleLabel", "Form1", 1, 1, 62, 17, 1, 1, false},
      {"Panel4", "Form1", 0, 20, 138, 53, 0, 20, true},
      {"Panel3", "Panel4", 51, 1, 85, 50, 51, 21, true},
      {"SpeedButton1", "Panel3", 25, 0, 61, 22, 76, 21, false},
      {"Label1", "Panel3", 4, 31, 77, 14, 55, 52, false},
      {"Panel1", "Panel3", 2, 0, 23, 23, 53, 21, true},
      {"Panel2", "Panel4", 2, 1, 50, 50, 2, 21, true},
      {"pb", "Panel2", 1, 1, 48, 48, 3, 22, true},
      {"Panel5", "Form1", 64, 0, 74, 19, 64, 0, true},
      {"SpeedButton2", "Panel5", 55, 1, 18, 17, 119, 1, false},
      {"SpeedButton3", "Panel5", 1, 1, 18, 17, 65, 1, false},
      {"SpeedButton4", "Panel5", 37, 1, 18, 17, 101, 1, false},
      {"bOntop", "Panel5", 19, 1, 18, 17, 83, 1, false},
  };
  for (const Placement& row : table) {
    SCOPED_TRACE(row.name);
    TControl* control = Find(&form(), row.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Parent()->Name(), row.parent);
    EXPECT_EQ(control->BoundsRect(), Rect::FromSize(row.left, row.top, row.width, row.height));
    const Point origin = form().ClientToScreen({0, 0});
    const Point at = control->ClientToScreen({0, 0});
    EXPECT_EQ(Point(at.x - origin.x, at.y - origin.y), Point(row.form_x, row.form_y));
    EXPECT_EQ(control->Windowed(), row.windowed);
    if (row.windowed) {
      EXPECT_TRUE(static_cast<TWinControl*>(control)->HandleAllocated());
    }
  }
  // Creation order within each parent, so that later siblings lie above.
  auto names = [](TWinControl* parent) {
    std::vector<std::string> out;
    for (TControl* c : parent->Controls()) out.push_back(c->Name());
    return out;
  };
  EXPECT_EQ(names(&form()), (std::vector<std::string>{"Bevel1", "TitleLabel", "Panel4", "Panel5"}));
  EXPECT_EQ(names(form().Panel4), (std::vector<std::string>{"Panel3", "Panel2"}));
  EXPECT_EQ(names(form().Panel3), (std::vector<std::string>{"SpeedButton1", "Label1", "Panel1"}));
  EXPECT_EQ(names(form().Panel5),
            (std::vector<std::string>{"SpeedButton2", "SpeedButton3", "SpeedButton4", "bOntop"}));
}

TEST_F(TintovaTest, WindowOpensBorderlessAtItsPlaceWithOneTaskEntry) {
  platform::NativeWindow* window = form().Handle();
  EXPECT_EQ(window->Bounds(), Rect::FromSize(193, 105, 138, 73));
  EXPECT_TRUE(window->IsVisible());
  EXPECT_FALSE(window->IsTopmost());
  EXPECT_EQ(window->Style() & platform::style::kPopup, platform::style::kPopup);
  EXPECT_EQ(window->Style() & platform::style::kCaption, 0u);
  ASSERT_EQ(sim.TopLevels().size(), 1u);
  const auto* top = static_cast<platform::sim::SimWindow*>(window);
  EXPECT_TRUE(top->IsApplicationWindow());
  EXPECT_EQ(top->Text(), "Tintova");
  EXPECT_EQ(Application->Title(), "Tintova");
  EXPECT_EQ(Application->MainForm(), &form());
}

TEST_F(TintovaTest, StartShowsRedSwatchEmptyReadoutsAndThePrompt) {
  EXPECT_EQ(Shown(form().Panel1, {11, 11}), base::Rgb(255, 0, 0));
  // The swatch's sunken bevel: shadow on top and left, highlight below and right.
  EXPECT_EQ(Shown(form().Panel1, {0, 5}), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Shown(form().Panel1, {5, 0}), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Shown(form().Panel1, {22, 5}), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(Shown(form().Panel1, {5, 22}), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(form().SpeedButton1->Caption(), "000000");
  EXPECT_EQ(form().Label1->Caption(), "0, 0, 0");
  EXPECT_FALSE(form().bOntop->Down());
  // The prompt: button face with glyph pixels in the window-text colour.
  int text_pixels = 0;
  for (int v = 0; v < 48; ++v) {
    for (int u = 0; u < 48; ++u) {
      const ColorRef c = Shown(form().pb, {u, v});
      if (c == ColorToRGB(clWindowText)) {
        ++text_pixels;
        EXPECT_GE(u, 4);
        EXPECT_GE(v, 10);
      } else {
        ASSERT_EQ(c, ColorToRGB(clBtnFace)) << u << "," << v;
      }
    }
  }
  EXPECT_GT(text_pixels, 20);
}

TEST_F(TintovaTest, Panel4CaptionIsNowhereToBeSeen) {
  EXPECT_EQ(form().Panel4->Caption(), "Panel4");
  const Rect r = form().Panel4->BoundsRect();
  for (int y = 0; y < r.Height(); ++y) {
    for (int x = 0; x < r.Width(); ++x) {
      const Point p = form().Panel4->ClientToScreen({x, y});
      if (sim.WindowAt(p) != form().Panel4->Handle()) continue;
      const ColorRef c = sim.ScreenPixel(p);
      EXPECT_NE(c, ColorToRGB(clWindowText)) << x << "," << y;
    }
  }
}

TEST_F(TintovaTest, HintsShowOnExactlySevenControls) {
  const std::pair<const char*, const char*> hints[] = {
      {"SpeedButton1", "Hex values (click to copy to clipboard)"},
      {"Label1", "Decimal RGB values"},
      {"Panel1", "Drag from here to select location"},
      {"SpeedButton3", "About"},
      {"bOntop", "Stay Topmost"},
      {"SpeedButton4", "Minimize"},
      {"SpeedButton2", "Close"},
  };
  int with_hint = 0;
  std::function<void(TWinControl*)> visit = [&](TWinControl* parent) {
    for (TControl* c : parent->Controls()) {
      if (c->ShowHint) {
        ++with_hint;
        EXPECT_FALSE(c->ParentShowHint) << c->Name();
      }
      if (c->Windowed()) visit(static_cast<TWinControl*>(c));
    }
  };
  visit(&form());
  EXPECT_EQ(with_hint, 7);
  EXPECT_FALSE(form().ShowHint);
  for (const auto& [name, hint] : hints) {
    TControl* control = Find(&form(), name);
    EXPECT_TRUE(control->ShowHint) << name;
    EXPECT_EQ(control->Hint, hint) << name;
    // The system shows it over the control, and nowhere else.
    const Point at = CenterOf(control);
    const auto* window = sim.WindowAt(at);
    const Rect r = window->ScreenRect();
    EXPECT_EQ(window->HintAt({at.x - r.left, at.y - r.top}), hint) << name;
  }
  for (const TControl* quiet :
       {static_cast<TControl*>(form().pb), static_cast<TControl*>(form().TitleLabel),
        static_cast<TControl*>(form().Panel4)}) {
    const Point at = quiet->ClientToScreen({1, 1});
    const auto* window = sim.WindowAt(at);
    const Rect r = window->ScreenRect();
    EXPECT_EQ(window->HintAt({at.x - r.left, at.y - r.top}), "") << quiet->Name();
  }
}

TEST_F(TintovaTest, FontsFollowTheLayout) {
  const TFont form_font{"MS Sans Serif", -11, platform::kDefaultCharset, clWindowText};
  EXPECT_EQ(form().Font(), form_font);
  for (const char* inherits : {"Panel2", "Panel3", "Panel4", "Panel5", "Label1"}) {
    EXPECT_TRUE(Find(&form(), inherits)->ParentFont()) << inherits;
    EXPECT_EQ(Find(&form(), inherits)->Font(), form_font) << inherits;
  }
  EXPECT_EQ(form().TitleLabel->Font(), (TFont{"MS Sans Serif", -11, platform::kDefaultCharset,
                                              clCaptionText, TFontStyle::fsBold}));
  EXPECT_EQ(form().SpeedButton1->Font(),
            (TFont{"Fixedsys", -12, platform::kAnsiCharset, clWindowText}));
  for (TControl* button : form().Panel5->Controls()) {
    EXPECT_EQ(button->Font(), (TFont{"Marlett", -9, platform::kSymbolCharset, clWindowText}));
  }
  // The magnifier's buffer draws in the framework's default font: 8 points.
  EXPECT_EQ(form().pb->Buffer().Font.Name, "MS Sans Serif");
  EXPECT_EQ(form().pb->Buffer().Font.Height, -11);
}

TEST_F(TintovaTest, EventsAreBoundToTheirHandlers) {
  TForm1* f = &form();
  EXPECT_TRUE(f->OnCreate.BoundTo<&TForm1::FormCreate>(f));
  EXPECT_TRUE(f->OnShow.BoundTo<&TForm1::FormShow>(f));
  EXPECT_TRUE(f->OnClose.BoundTo<&TForm1::FormClose>(f));
  EXPECT_TRUE(f->OnActivate.BoundTo<&TForm1::FormActivate>(f));
  EXPECT_TRUE(f->OnDeactivate.BoundTo<&TForm1::FormDeactivate>(f));
  EXPECT_TRUE(f->OnMouseMove.BoundTo<&TForm1::FormMouseMove>(f));
  EXPECT_TRUE(f->OnMouseUp.BoundTo<&TForm1::Panel1MouseUp>(f));
  EXPECT_FALSE(f->OnMouseDown);
  EXPECT_TRUE(f->Panel1->OnMouseDown.BoundTo<&TForm1::Panel1MouseDown>(f));
  EXPECT_TRUE(f->Panel1->OnMouseUp.BoundTo<&TForm1::Panel1MouseUp>(f));
  EXPECT_TRUE(f->pb->OnMouseDown.BoundTo<&TForm1::Panel4MouseDown>(f));
  EXPECT_TRUE(f->SpeedButton1->OnClick.BoundTo<&TForm1::SpeedButton1Click>(f));
  EXPECT_TRUE(f->SpeedButton2->OnClick.BoundTo<&TForm1::SpeedButton2Click>(f));
  EXPECT_TRUE(f->SpeedButton3->OnClick.BoundTo<&TForm1::SpeedButton3Click>(f));
  EXPECT_TRUE(f->SpeedButton4->OnClick.BoundTo<&TForm1::SpeedButton4Click>(f));
  EXPECT_TRUE(f->bOntop->OnClick.BoundTo<&TForm1::bOntopClick>(f));
  EXPECT_TRUE(Application->OnActivate.BoundTo<&TForm1::FormActivate>(f));
  EXPECT_TRUE(Application->OnDeactivate.BoundTo<&TForm1::FormDeactivate>(f));
}

TEST_F(TintovaTest, CreateRunsItsStepsInOrderBeforeTheFirstShowing) {
  const auto& calls = sim.Calls();
  auto position = [&](const std::string& call, std::size_t from = 0) {
    return std::find(calls.begin() + static_cast<long>(from), calls.end(), call) - calls.begin();
  };
  const auto first_cursor = position("LoadCursor");
  const auto second_cursor = position("LoadCursor", first_cursor + 1);
  const auto zoom_bitmap = position("CreateBitmap");
  const auto shown = position("ShowWindow");
  EXPECT_LT(position("CreateWindow"), first_cursor);
  EXPECT_LT(first_cursor, second_cursor);
  EXPECT_LT(second_cursor, zoom_bitmap);
  EXPECT_LT(zoom_bitmap, shown);
  EXPECT_LT(shown, static_cast<long>(calls.size()));
  EXPECT_EQ(Screen->Cursors(1), sim.ResourceCursor("CURSOR1"));
  EXPECT_EQ(Screen->Cursors(2), sim.ResourceCursor("CURSOR2"));
  EXPECT_EQ(form().Panel1->Cursor(), 1);
  EXPECT_EQ(form().pb->Cursor(), 1);
  EXPECT_TRUE(Kanvas::FirstPick);
  EXPECT_FALSE(Kanvas::Dragging);
  ASSERT_NE(Kanvas::ZoomBitmap, nullptr);
  EXPECT_EQ(Kanvas::ZoomBitmap->Width(), 24);
  EXPECT_EQ(Kanvas::ZoomBitmap->Height(), 24);
  EXPECT_NE(Kanvas::ScreenCanvas, nullptr);
  EXPECT_FALSE(Kanvas::ScreenCanvas->HandleAllocated());
}

TEST_F(TintovaTest, EveryCloseReleasesOnceAndEndsWithStatusZero) {
  sim.SendClose(*form().Handle());
  EXPECT_TRUE(sim.QuitPosted());
  EXPECT_EQ(sim.ExitCode(), 0);
  EXPECT_EQ(Kanvas::ScreenCanvas, nullptr);
  EXPECT_EQ(Kanvas::ZoomBitmap, nullptr);
  // A second close request before the loop ends releases nothing again.
  sim.SendClose(*form().Handle());
  EXPECT_EQ(std::count(sim.Calls().begin(), sim.Calls().end(), "PostQuitMessage"), 1);
  // The window stays on the screen until the loop ends.
  EXPECT_TRUE(form().Handle()->IsVisible());
}

class MissingCursorsTest : public TintovaTest {
  void BeforeStart() override {
    sim.RemoveCursorResource("CURSOR1");
    sim.RemoveCursorResource("CURSOR2");
  }
};

TEST_F(MissingCursorsTest, MissingCursorsShowTheSystemArrow) {
  EXPECT_FALSE(Screen->HasCursor(1));
  EXPECT_FALSE(Screen->HasCursor(2));
  MoveOnto(form().Panel1);
  EXPECT_EQ(sim.ShownCursor(), SimDesktop::kArrow);
  sim.Press();
  EXPECT_EQ(sim.ShownCursor(), SimDesktop::kArrow);
  EXPECT_TRUE(Kanvas::Dragging);
}

TEST(ErrorBoxText, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"Canvas does not allow drawing", "Canvas does not allow drawing."},
      {"Ends with a stop.", "Ends with a stop."},
      {"Line break\r\n", "Line break\r\n"},
      {"Dash-", "Dash-"},
      {"Slash/", "Slash/."},
      {"Digit 5", "Digit 5."},
      {"", ""},
  };
  for (const auto& [message, shown] : cases) {
    EXPECT_EQ(TApplication::ErrorBoxText(message), shown) << message;
  }
}

TEST_F(TintovaTest, EscapedExceptionIsShownAndTheProgramRunsOn) {
  sim.FailScreenContext(true);
  DragTo({400, 300});
  ASSERT_EQ(sim.Boxes().size(), 1u);
  EXPECT_EQ(sim.Boxes()[0].text, "Canvas does not allow drawing.");
  EXPECT_EQ(sim.Boxes()[0].caption, "Tintova");
  EXPECT_EQ(sim.Boxes()[0].flags, platform::box::kOk | platform::box::kIconError);
  EXPECT_EQ(sim.Boxes()[0].owner, form().Handle());
  EXPECT_FALSE(sim.QuitPosted());
}

}  // namespace
}  // namespace tintova_test
