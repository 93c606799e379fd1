// The main window as it starts: its control tree, geometry, looks, hints,
// fonts and event bindings, the start-up and close sequences, and the error
// box.
#include <algorithm>
#include <string>

#include "tintova_fixture.h"

namespace tintova_test {
namespace {

using namespace framework;
using tintova::MainWindow;

// One row per control: left, top, width and height are relative to its parent, while form_x and
// form_y are relative to the form's client origin, so they are the sums of offsets down the chain;
// for example, hex_button's 25, 0 inside readout_panel, which sits at 51, 21, gives 76, 21.
struct Placement {
  const char* name;
  const char* parent;
  int left, top, width, height;
  int form_x, form_y;
};

TEST_F(TintovaTest, ControlsStandWhereTheLayoutPutsThem) {
  const Placement table[] = {
      {"title_frame", "main_window", 0, 0, 64, 19, 0, 0},
      {"title_label", "main_window", 1, 1, 62, 17, 1, 1},
      {"body", "main_window", 0, 20, 138, 53, 0, 20},
      {"readout_panel", "body", 51, 1, 85, 50, 51, 21},
      {"hex_button", "readout_panel", 25, 0, 61, 22, 76, 21},
      {"decimal_label", "readout_panel", 4, 31, 77, 14, 55, 52},
      {"swatch", "readout_panel", 2, 0, 23, 23, 53, 21},
      {"magnifier_frame", "body", 2, 1, 50, 50, 2, 21},
      {"magnifier", "magnifier_frame", 1, 1, 48, 48, 3, 22},
      {"title_buttons", "main_window", 64, 0, 74, 19, 64, 0},
      {"close_button", "title_buttons", 55, 1, 18, 17, 119, 1},
      {"about_button", "title_buttons", 1, 1, 18, 17, 65, 1},
      {"minimize_button", "title_buttons", 37, 1, 18, 17, 101, 1},
      {"topmost_button", "title_buttons", 19, 1, 18, 17, 83, 1},
  };
  // Each row is checked three ways: its parent link, its own bounds, and its offset from the form,
  // both through screen coordinates and through its place in the host window.
  for (const Placement& row : table) {
    SCOPED_TRACE(row.name);
    Control* control = FindControl(&form(), row.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Parent()->Name(), row.parent);
    EXPECT_EQ(control->BoundsRect(), Rect::FromSize(row.left, row.top, row.width, row.height));
    // Both points go through the screen and are then subtracted, so the check holds wherever the
    // window was placed on the desktop.
    const Point origin = form().ClientToScreen({0, 0});
    const Point at = control->ClientToScreen({0, 0});
    EXPECT_EQ(Point(at.x - origin.x, at.y - origin.y), Point(row.form_x, row.form_y));
    // The window is the only one: every control is drawn on it, where it lies.
    EXPECT_EQ(control->Host(), &form());
    EXPECT_EQ(control->RectInHost().TopLeft(), Point(row.form_x, row.form_y));
  }
  // Creation order within each parent, so that later siblings lie above.
  auto names = [](Control* parent) {
    // Controls() is read in its stored order, which is compared below as the creation order.
    std::vector<std::string> out;
    for (Control* c : parent->Controls()) out.push_back(c->Name());
    return out;
  };
  EXPECT_EQ(names(&form()),
            (std::vector<std::string>{"title_frame", "title_label", "body", "title_buttons"}));
  EXPECT_EQ(names(form().body), (std::vector<std::string>{"readout_panel", "magnifier_frame"}));
  EXPECT_EQ(names(form().readout_panel),
            (std::vector<std::string>{"hex_button", "decimal_label", "swatch"}));
  EXPECT_EQ(names(form().title_buttons),
            (std::vector<std::string>{"close_button", "about_button", "minimize_button",
                                      "topmost_button"}));
}

TEST_F(TintovaTest, WindowOpensBorderlessAtItsPlaceWithOneTaskEntry) {
  platform::NativeWindow* window = form().Window();
  // The size is the layout's outer size: width 138 is the body's width, and height 73 is the
  // body's top 20 plus its height 53.
  EXPECT_EQ(window->Bounds(), Rect::FromSize(193, 105, 138, 73));
  EXPECT_TRUE(window->IsVisible());
  EXPECT_FALSE(window->IsTopmost());
  // A single top-level window means that no hidden owner window adds a second task entry.
  ASSERT_EQ(sim.TopLevels().size(), 1u);
  // The downcast relies on the fixture's windows coming from the simulated desktop.
  const auto* top = static_cast<platform::sim::SimWindow*>(window);
  EXPECT_TRUE(top->IsBorderless());
  EXPECT_EQ(top->Title(), "Tintova");
  EXPECT_EQ(TheApplication()->Title(), "Tintova");
  EXPECT_EQ(TheApplication()->MainForm(), &form());
}

TEST_F(TintovaTest, StartShowsRedSwatchEmptyReadoutsAndThePrompt) {
  // The swatch is 23 by 23, so 11, 11 is its centre pixel, inside the bevel.
  EXPECT_EQ(Shown(form().swatch, {11, 11}), base::Rgb(255, 0, 0));
  // The swatch's sunken bevel: shadow on top and left, highlight below and right.
  EXPECT_EQ(Shown(form().swatch, {0, 5}), ResolveColor(kButtonShadow));
  // Edge pixels 0 and 22 are the first and last rows and columns of the 23-pixel swatch.
  EXPECT_EQ(Shown(form().swatch, {5, 0}), ResolveColor(kButtonShadow));
  EXPECT_EQ(Shown(form().swatch, {22, 5}), ResolveColor(kButtonHighlight));
  EXPECT_EQ(Shown(form().swatch, {5, 22}), ResolveColor(kButtonHighlight));
  EXPECT_EQ(form().hex_button->Caption(), "000000");
  EXPECT_EQ(form().decimal_label->Caption(), "0, 0, 0");
  EXPECT_FALSE(form().topmost_button->Down());
  // The prompt: button face with glyph pixels in the window-text colour.
  int text_pixels = 0;
  // The magnifier's client area is 48 by 48, as the layout table gives, so this scans every pixel
  // it shows.
  for (int v = 0; v < 48; ++v) {
    for (int u = 0; u < 48; ++u) {
      const ColorRef c = Shown(form().magnifier, {u, v});
      if (c == ResolveColor(kWindowText)) {
        ++text_pixels;
        // Text pixels never fall in the left four columns or the top ten rows, so the prompt is
        // drawn inset from the corner.
        EXPECT_GE(u, 4);
        EXPECT_GE(v, 10);
      } else {
        // ASSERT stops at the first stray pixel, rather than reporting up to 2304 failures.
        ASSERT_EQ(c, ResolveColor(kButtonFace)) << u << "," << v;
      }
    }
  }
  // More than 20 text pixels shows that a prompt was actually drawn, not a stray dot.
  EXPECT_GT(text_pixels, 20);
}

TEST_F(TintovaTest, BodyCaptionIsNowhereToBeSeen) {
  // The caption is still set, so any blank body comes from how it is drawn, not from an empty
  // string.
  EXPECT_EQ(form().body->Caption(), "body");
  // Text shows in the body only where the readouts and the magnifier's prompt write it.
  const Rect r = form().body->BoundsRect();
  int text_pixels = 0;
  for (int y = 0; y < r.Height(); ++y) {
    for (int x = 0; x < r.Width(); ++x) {
      const Point p = form().body->ClientToScreen({x, y});
      if (sim.ScreenPixel(p) != ResolveColor(kWindowText)) continue;
      ++text_pixels;
      // A text pixel passes only if it lies inside the screen rectangle of the hex button, the
      // decimal label or the magnifier.
      const bool in_readout = [&] {
        for (const Control* readout :
             {static_cast<Control*>(form().hex_button), static_cast<Control*>(form().decimal_label),
              static_cast<Control*>(form().magnifier)}) {
          const Point at = readout->ClientToScreen({0, 0});
          if (Rect::FromSize(at.x, at.y, readout->Width(), readout->Height()).Contains(p)) {
            return true;
          }
        }
        return false;
      }();
      EXPECT_TRUE(in_readout) << x << "," << y;
    }
  }
  // Without at least one text pixel, the loop above would pass on an empty body.
  EXPECT_GT(text_pixels, 0);
}

TEST_F(TintovaTest, HintsShowOnExactlySevenControls) {
  const std::pair<const char*, const char*> hints[] = {
      {"hex_button", "Hex values (click to copy to clipboard)"},
      {"decimal_label", "Decimal RGB values"},
      {"swatch", "Drag from here to select location"},
      {"about_button", "About"},
      {"topmost_button", "Stay Topmost"},
      {"minimize_button", "Minimize"},
      {"close_button", "Close"},
  };
  int with_hint = 0;
  // The walk recurses through every descendant, so hints on nested controls such as the title
  // buttons are counted.
  std::function<void(Control*)> visit = [&](Control* parent) {
    for (Control* c : parent->Controls()) {
      if (c->show_hint) {
        ++with_hint;
        // Each hinted control sets its own flag rather than inheriting it, since the form itself
        // shows no hints.
        EXPECT_FALSE(c->parent_show_hint) << c->Name();
      }
      visit(c);
    }
  };
  visit(&form());
  // Seven is the size of the hint table, so no unlisted control shows a hint.
  EXPECT_EQ(with_hint, 7);
  EXPECT_FALSE(form().show_hint);
  for (const auto& [name, hint] : hints) {
    Control* control = FindControl(&form(), name);
    EXPECT_TRUE(control->show_hint) << name;
    EXPECT_EQ(control->hint, hint) << name;
    // The system shows it over the control, and nowhere else.
    const Point at = CenterOf(control);
    const auto* window = sim.WindowAt(at);
    const Rect r = window->Bounds();
    // HintAt takes a point relative to the window, so the window's screen origin is subtracted
    // from the control's centre.
    EXPECT_EQ(window->HintAt({at.x - r.left, at.y - r.top}), hint) << name;
  }
  for (const Control* quiet :
       {static_cast<Control*>(form().magnifier), static_cast<Control*>(form().title_label),
        static_cast<Control*>(form().body)}) {
    // A point one pixel inside each quiet control stays within it, away from the frames around it.
    const Point at = quiet->ClientToScreen({1, 1});
    const auto* window = sim.WindowAt(at);
    const Rect r = window->Bounds();
    EXPECT_EQ(window->HintAt({at.x - r.left, at.y - r.top}), "") << quiet->Name();
  }
}

TEST_F(TintovaTest, FontsFollowTheLayout) {
  using platform::FaceRole;
  const Font form_font{FaceRole::kBody, -11, kWindowText};
  EXPECT_EQ(form().EffectiveFont(), form_font);
  for (const char* inherits :
       {"magnifier_frame", "readout_panel", "body", "title_buttons", "decimal_label"}) {
    EXPECT_EQ(FindControl(&form(), inherits)->EffectiveFont(), form_font) << inherits;
  }
  // The title label and the hex button override both face and size, and the title label also
  // overrides the colour.
  EXPECT_EQ(form().title_label->EffectiveFont(), (Font{FaceRole::kTitle, -11, kCaptionText}));
  EXPECT_EQ(form().hex_button->EffectiveFont(), (Font{FaceRole::kHex, -12, kWindowText}));
  for (Control* button : form().title_buttons->Controls()) {
    EXPECT_EQ(button->EffectiveFont(), (Font{FaceRole::kSymbol, -9, kWindowText}));
  }
  // Each title button shows the pictogram of what it does.
  using platform::TitleSymbol;
  EXPECT_EQ(form().close_button->symbol, TitleSymbol::kClose);
  EXPECT_EQ(form().about_button->symbol, TitleSymbol::kAbout);
  EXPECT_EQ(form().minimize_button->symbol, TitleSymbol::kMinimize);
  EXPECT_EQ(form().topmost_button->symbol, TitleSymbol::kTopmost);
  // The hex button carries no pictogram, unlike the title buttons.
  EXPECT_FALSE(form().hex_button->symbol);
  // The magnifier's buffer draws in the framework's default font: 8 points.
  EXPECT_EQ(form().magnifier->Buffer().font, form_font);
}

TEST_F(TintovaTest, CreateRunsItsStepsInOrderBeforeTheFirstShowing) {
  const auto& calls = sim.Calls();
  // This gives the index of the first matching call at or after from, or the size of calls when
  // there is none.
  auto position = [&](const std::string& call, std::size_t from = 0) {
    return std::find(calls.begin() + static_cast<long>(from), calls.end(), call) - calls.begin();
  };
  const auto first_cursor = position("CreateCursor");
  const auto second_cursor = position("CreateCursor", first_cursor + 1);
  // The search starts at the second cursor, so a pixel buffer made before the cursors does not
  // count.
  const auto square = position("CreatePixelBuffer", second_cursor);
  const auto shown = position("ShowWindow");
  EXPECT_LT(position("CreateWindow"), first_cursor);
  EXPECT_LT(first_cursor, second_cursor);
  EXPECT_LT(second_cursor, square);
  EXPECT_LT(square, shown);
  // This check fails if ShowWindow never appeared, because position then returns the end index.
  EXPECT_LT(shown, static_cast<long>(calls.size()));
  // Screen cursor slots 1 and 2 hold the pick and drag cursors that the simulator created.
  EXPECT_EQ(SimDesktop::IdOf(TheScreen()->Cursors(1)), PickCursorOf(sim));
  EXPECT_EQ(SimDesktop::IdOf(TheScreen()->Cursors(2)), DragCursorOf(sim));
  EXPECT_EQ(form().swatch->Cursor(), 1);
  EXPECT_EQ(form().magnifier->Cursor(), 1);
  EXPECT_TRUE(form().picker().FirstPick());
  EXPECT_FALSE(form().picker().Dragging());
  ASSERT_NE(form().picker().Square(), nullptr);
  EXPECT_EQ(form().picker().Square()->Width(), 12);
  EXPECT_EQ(form().picker().Square()->Height(), 12);
  EXPECT_NE(form().picker().ScreenCanvas(), nullptr);
  // Start-up leaves no screen context held, even though the picker keeps a screen canvas.
  EXPECT_EQ(sim.ScreenContextsHeld(), 0);
}

// The full stop is added only when the last character's code is above '.'; '-' and '\n' sort below
// it, while '/', digits and letters sort above. An empty message stays empty.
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
    EXPECT_EQ(Application::ErrorBoxText(message), shown) << message;
  }
}

}  // namespace
}  // namespace tintova_test
