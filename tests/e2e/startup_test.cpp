// Tintova as it first shows: its window, its parts and their colours, its task-list entry, and
// a close as a user does it. Everything is read from X itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "e2e/program.h"
#include "e2e/wine_reference.h"
#include "e2e/x_desktop.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Faults of an area that should be filled with one colour.
std::string FillFaults(const Image& area, Pixel fill) {
  if (area.AllPixelsAre(fill)) return "";
  return " fill: " + DescribeDifference(area, Image(area.width, area.height, fill));
}

// Faults of a sunken bevel around `frame`, its lines `line` pixels wide: top and left lines in
// the shadow colour, bottom and right in the highlight colour. The two corners where the lines
// meet may show either colour.
std::string SunkenBevelFaults(const Image& frame, Pixel shadow, Pixel highlight, int line) {
  std::ostringstream faults;
  const int w = frame.width;
  const int h = frame.height;
  int wrong = 0;
  auto expect = [&](int x, int y, Pixel want, const char* side) {
    if (frame.At(x, y) != want && ++wrong <= 6) {
      faults << " " << side << " (" << x << "," << y << ") is " << RgbText(frame.At(x, y))
             << ", expected " << RgbText(want) << ";";
    }
  };
  for (int d = 0; d < line; ++d) {
    for (int x = 0; x < w - line; ++x) expect(x, d, shadow, "top");
    for (int y = 0; y < h - line; ++y) expect(d, y, shadow, "left");
    for (int x = line; x < w; ++x) expect(x, h - 1 - d, highlight, "bottom");
    for (int y = line; y < h; ++y) expect(w - 1 - d, y, highlight, "right");
  }
  for (int dy = 0; dy < line; ++dy) {
    for (int dx = 0; dx < line; ++dx) {
      for (const Point corner : {Point{w - 1 - dx, dy}, Point{dx, h - 1 - dy}}) {
        const Pixel p = frame.At(corner.x, corner.y);
        if (p != shadow && p != highlight) {
          faults << " corner " << corner << " is " << RgbText(p) << ";";
        }
      }
    }
  }
  return faults.str();
}

// The font a text of Tintova's shows in at the test scale: at 96 DPI the layout's own faces; at
// other scales the size scaled and, for the bitmap faces, a scalable face of the same look
// (Tahoma for MS Sans Serif; Lucida Console, a fixed-pitch face, for Fixedsys, which Wine
// resolves to another sans-serif monospace).
struct TextFont {
  std::string face;
  int height;
  bool bold;
  bool fixed_pitch;
  int charset;
};

TextFont FormFont(bool bold = false) {
  if (TestDpi() == 96) return {"MS Sans Serif", -11, bold, false, 1};
  return {"Tahoma", -Scaled(11), bold, false, 1};
}
TextFont HexFont() {
  if (TestDpi() == 96) return {"Fixedsys", -12, false, false, 0};
  return {"Lucida Console", -Scaled(12), false, true, 0};
}
TextFont SymbolFont() { return {"Marlett", -Scaled(9), false, false, 2}; }

// Where the ink of a text falls when Wine draws it at (0, 0), and how much ink it is (in 255ths of
// a fully inked pixel): under Wine textink.exe tells it for the prefix; the native program is
// judged against the figures measured once from Wine (wine_reference.h), not against its own
// renderer.
struct TextInk {
  Rect box;
  long weight = 0;
};
std::optional<TextInk> InkOf(const TextFont& font, const std::string& text) {
  if (!UnderWine()) {
    for (const auto& m : wine_reference::kTextInks) {
      if (m.face == font.face && m.height == font.height && m.bold == font.bold && m.text == text) {
        return TextInk{{m.left, m.top, m.right - m.left + 1, m.bottom - m.top + 1}, m.weight};
      }
    }
    throw std::runtime_error("no measure of Wine's for \"" + text + "\" in " + font.face + " " +
                             std::to_string(font.height) + (font.bold ? " bold" : ""));
  }
  std::istringstream out(
      RunHelper("textink", {font.face, std::to_string(font.height), font.bold ? "1" : "0",
                            font.fixed_pitch ? "1" : "0", std::to_string(font.charset), text}));
  int left = 0, top = 0, right = 0, bottom = 0;
  long weight = 0;
  if (!(out >> left >> top >> right >> bottom >> weight)) return std::nullopt;
  return TextInk{{left, top, right - left + 1, bottom - top + 1}, weight};
}

// How much ink of colour `text` an image on `background` holds, in 255ths of a fully inked pixel:
// each pixel counts with its share of the way from the background to the text colour, on the
// channel where the two differ most (smoothed edges lie in between).
long InkWeight(const Image& image, Pixel background, Pixel text) {
  int (*const channels[])(Pixel) = {Red, Green, Blue};
  int (*channel)(Pixel) = Red;
  for (const auto c : channels) {
    if (std::abs(c(text) - c(background)) > std::abs(channel(text) - channel(background))) {
      channel = c;
    }
  }
  const int span = channel(text) - channel(background);
  if (span == 0) return 0;
  long weight = 0;
  for (const Pixel p : image.pixels) {
    weight += std::clamp((channel(p) - channel(background)) * 255 / span, 0, 255);
  }
  return weight;
}

// Where the pixels that are not `background` lie in an image.
std::optional<Rect> InkIn(const Image& image, Pixel background) {
  return DifferingBox(image, Image(image.width, image.height, background));
}

// Faults of the magnifier's start-up prompt: "Drag! ->" on the button face, whole, its first
// character cell at the prompt's place: its ink lies exactly where the prefix puts the ink of
// the whole text drawn there, and keeps `right_margin` pixels free at the view's right edge. At
// 96 DPI the font is a bitmap face and the ink is the text colour alone; scalable faces smooth
// their edges.
std::string PromptFaults(const Image& view, Pixel face, Pixel text, const Rect& whole_ink,
                         int right_margin) {
  std::ostringstream faults;
  const auto ink = InkIn(view, face);
  if (!ink) return " no text;";
  if (TestDpi() == 96) {
    int stray = 0;
    for (const Pixel p : view.pixels) stray += p != face && p != text;
    if (stray > 0) faults << " " << stray << " pixels are neither face nor text;";
  }
  const Rect expected = whole_ink.Offset(layout::PromptCell());
  if (*ink != expected) faults << " the text's ink is at " << *ink << ", not " << expected << ";";
  const int margin = view.width - (ink->x + ink->width);
  if (margin < right_margin) {
    faults << " the ink ends " << margin << " pixels before the right edge, not " << right_margin
           << " or more;";
  }
  return faults.str();
}

// The average colour of the opaque pixels on the way from the icon's centre to its edge in one
// direction, over the outer part where a ring of colours lies; dark outline pixels are left out.
std::optional<Pixel> RingColour(const Image& icon, int dx, int dy) {
  const int cx = icon.width / 2;
  const int cy = icon.height / 2;
  const int reach = std::min(icon.width, icon.height) / 2;
  long r = 0;
  long g = 0;
  long b = 0;
  long count = 0;
  for (int step = reach / 4; step < reach; ++step) {
    const Pixel p = icon.At(cx + dx * step, cy + dy * step);
    if (Alpha(p) < 128 || std::max({Red(p), Green(p), Blue(p)}) < 64) continue;
    r += Red(p);
    g += Green(p);
    b += Blue(p);
    ++count;
  }
  if (count == 0) return std::nullopt;
  return MakeRgb(static_cast<int>(r / count), static_cast<int>(g / count),
                 static_cast<int>(b / count));
}

// Faults of an icon against the hue wheel: a transparent centre inside a ring of colours, cyan
// to azure at the top, yellow on the right, red at the bottom and blue on the left. The
// colours are judged loosely, by which channels dominate.
std::string HueWheelFaults(const Image& icon) {
  if (icon.width < 8 || icon.height < 8) return "too small";
  std::ostringstream faults;
  const Pixel centre = icon.At(icon.width / 2, icon.height / 2);
  if (Alpha(centre) >= 128) faults << " the centre is opaque " << RgbText(centre) << ";";
  constexpr int kMargin = 40;
  struct Side {
    const char* name;
    int dx;
    int dy;
    bool (*fits)(Pixel);
  };
  const Side sides[] = {
      {"top (cyan to azure)", 0, -1,
       [](Pixel p) { return Blue(p) > Red(p) + kMargin && Green(p) > Red(p) + kMargin; }},
      {"right (yellow)", 1, 0,
       [](Pixel p) { return Red(p) > Blue(p) + kMargin && Green(p) > Blue(p) + kMargin; }},
      {"bottom (red)", 0, 1,
       [](Pixel p) { return Red(p) > Green(p) + kMargin && Red(p) > Blue(p) + kMargin; }},
      {"left (blue)", -1, 0,
       [](Pixel p) { return Blue(p) > Red(p) + kMargin && Blue(p) > Green(p) + kMargin; }},
  };
  for (const Side& side : sides) {
    const auto colour = RingColour(icon, side.dx, side.dy);
    if (!colour) {
      faults << " nothing opaque at the " << side.name << ";";
    } else if (!side.fits(*colour)) {
      faults << " the " << side.name << " is " << RgbText(*colour) << ";";
    }
  }
  return faults.str();
}

// Where the title's text is drawn: the label inside the title strip's bevel, in the window at 96
// DPI.
constexpr Rect kTitleText{1, 1, 62, 17};

class StartUpTest : public testing::Test {
 protected:
  void SetUp() override {
    colors_ = &ProgramSystemColors();
    // Away from the window: a pointer resting on a control would bring up its hint.
    desktop_.MoveTo({5, 790});
    program_.emplace(desktop_);
    window_ = program_->WaitForWindow("Tintova");
    ASSERT_TRUE(window_) << program_->NoWindowTitled("Tintova");
    // The red swatch tells that the program has painted, so its start-up is over and every
    // window it makes at the start is there. A test of the swatch says what is wrong with it.
    WaitFor([&] { return Grab(layout::SwatchInterior()).AllPixelsAre(MakeRgb(255, 0, 0)); });
  }

  // A system colour as the screen shows it (on a 16-bit screen, rounded to its bits).
  Pixel Color(int index) { return desktop_.AsShown(colors_->Of(index)); }
  Image Grab(const Rect& part) { return desktop_.Grab(layout::OnScreen(part)); }

  // Polls until `check` finds no fault in a fresh grab of `part` (the window may still be
  // painting); the faults of the last grab.
  std::string FaultsOnceSettled(const Rect& part,
                                const std::function<std::string(const Image&)>& check) {
    std::string faults;
    WaitFor([&] {
      faults = check(Grab(part));
      return faults.empty();
    });
    return faults;
  }

  XDesktop desktop_;
  const SystemColors* colors_ = nullptr;
  std::optional<Program> program_;
  std::optional<ClientWindow> window_;
};

TEST_F(StartUpTest, WindowSitsAtItsPlaceWithoutAFrame) {
  EXPECT_EQ(window_->bounds, layout::Window());
  const auto extents = desktop_.FrameExtentsOf(window_->id);
  ASSERT_TRUE(extents) << "the window manager set no _NET_FRAME_EXTENTS";
  EXPECT_EQ(*extents, FrameExtents{}) << "the window manager framed the window";
}

TEST_F(StartUpTest, SwatchIsPureRedInsideASunkenBevel) {
  const int line = layout::LineWidth();
  EXPECT_EQ(FaultsOnceSettled(
                layout::Swatch(),
                [&](const Image& swatch) {
                  const Rect inside{line, line, swatch.width - 2 * line, swatch.height - 2 * line};
                  return FillFaults(swatch.Crop(inside), MakeRgb(255, 0, 0)) +
                         SunkenBevelFaults(swatch, Color(syscolor::kBtnShadow),
                                           Color(syscolor::kBtnHighlight), line);
                }),
            "");
}

TEST_F(StartUpTest, MagnifierShowsThePromptWholeOnButtonFace) {
  const Pixel face = Color(syscolor::kBtnFace);
  const Pixel text = Color(syscolor::kWindowText);
  // The frame, created after the readout holder, lies above it where they
  // share a column: it shows whole.
  EXPECT_EQ(FaultsOnceSettled(layout::MagnifierFrame(),
                              [&](const Image& frame) {
                                return SunkenBevelFaults(frame, Color(syscolor::kBtnShadow),
                                                         Color(syscolor::kBtnHighlight),
                                                         layout::LineWidth());
                              }),
            "");
  // The prompt keeps the right margin it has at 96 DPI, 4 of the view's 48 pixels, scaled: in the
  // form's font, or where the scalable face at this scale is too wide for that, in the largest
  // size below it whose ink leaves the margin.
  const int right_margin = Scaled(4);
  const int room = layout::MagnifierView().width - right_margin - layout::PromptCell().x;
  TextFont font = FormFont();
  std::optional<TextInk> whole;
  for (; font.height < 0; ++font.height) {
    whole = InkOf(font, "Drag! ->");
    ASSERT_TRUE(whole) << "the textink helper drew no ink";
    if (whole->box.x + whole->box.width <= room) break;
  }
  SCOPED_TRACE(testing::Message() << "the prompt in " << font.face << " " << font.height);
  EXPECT_EQ(FaultsOnceSettled(layout::MagnifierView(),
                              [&](const Image& view) {
                                return PromptFaults(view, face, text, whole->box, right_margin);
                              }),
            "");
}

// How far the native program's ink may be wider or higher than Wine's, or less: its smoothing and
// hinting differ from Wine's by up to a pixel or two at an edge (a glyph's row more or less),
// while a text cut short or drawn in another weight misses a character's width or more.
int NativeSlack(int extent) { return UnderWine() ? 0 : std::max(2, extent / 16); }

// Every text of the window shows whole inside its control: its ink is as wide and as high as the
// ink of the whole text in the same font as Wine draws it. (The hex button and the Close button
// reach into the right bevel of the panel under them, which shows through: that part is left
// out.)
TEST_F(StartUpTest, TextsShowWholeInTheirControls) {
  const struct {
    const char* what;
    Rect area;  // in the window, at 96 DPI
    int background;
    TextFont font;
    const char* text;
  } texts[] = {
      {"title", kTitleText, syscolor::kActiveCaption, FormFont(true), "Tintova"},
      {"hex button", {76, 21, 61, 22}, syscolor::kBtnFace, HexFont(), "000000"},
      {"decimal label", {55, 52, 77, 14}, syscolor::kBtnFace, FormFont(), "0, 0, 0"},
      {"About", {65, 1, 18, 17}, syscolor::kBtnFace, SymbolFont(), "s"},
      {"Stay Topmost", {83, 1, 18, 17}, syscolor::kBtnFace, SymbolFont(), "n"},
      {"Minimize", {101, 1, 18, 17}, syscolor::kBtnFace, SymbolFont(), "0"},
      {"Close", {119, 1, 18, 17}, syscolor::kBtnFace, SymbolFont(), "r"},
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t.what);
    const auto text_ink = InkOf(t.font, t.text);
    ASSERT_TRUE(text_ink) << "the textink helper drew no ink";
    const Rect whole = text_ink->box;
    std::optional<Rect> ink;
    Rect area = Scaled(t.area);
    area.width = std::min(area.x + area.width, layout::BodyInnerRight()) - area.x;
    const auto near = [](int shown, int wine) {
      return std::abs(shown - wine) <= NativeSlack(wine);
    };
    WaitFor([&] {
      ink = InkIn(Grab(area), Color(t.background));
      return ink && near(ink->width, whole.width) && near(ink->height, whole.height);
    });
    ASSERT_TRUE(ink) << "no text in " << area;
    EXPECT_NEAR(ink->width, whole.width, NativeSlack(whole.width))
        << "the ink in " << area << " is at " << *ink;
    EXPECT_NEAR(ink->height, whole.height, NativeSlack(whole.height))
        << "the ink in " << area << " is at " << *ink;
  }
}

// The title is bold at every scale: it holds more ink than halfway from Wine's regular weight of
// its face to Wine's bold, which its size alone does not tell (a bold font with regular strokes
// drew "Tintova" as wide as bold but as thin as regular).
TEST_F(StartUpTest, TitleIsBoldNotRegular) {
  const auto regular = InkOf(FormFont(false), "Tintova");
  const auto bold = InkOf(FormFont(true), "Tintova");
  ASSERT_TRUE(regular && bold) << "the textink helper drew no ink";
  const long halfway = (regular->weight + bold->weight) / 2;
  const Rect title = Scaled(kTitleText);
  const Pixel background = Color(syscolor::kActiveCaption);
  const Pixel text = Color(syscolor::kCaptionText);
  long weight = 0;
  WaitFor([&] {
    weight = InkWeight(Grab(title), background, text);
    return weight >= halfway;
  });
  EXPECT_GE(weight, halfway) << "the title holds " << weight << " of ink; Wine's regular weight "
                             << regular->weight << ", its bold " << bold->weight;
}

TEST_F(StartUpTest, BodyPanelCaptionDoesNotShow) {
  EXPECT_EQ(FaultsOnceSettled(
                layout::BetweenReadouts(),
                [&](const Image& area) { return FillFaults(area, Color(syscolor::kBtnFace)); }),
            "");
}

TEST_F(StartUpTest, ShowsOneTaskListEntryWithTheHueWheelIcon) {
  std::vector<ClientWindow> entries;
  for (auto& window : program_->Windows()) {
    if (!window.HasState("_NET_WM_STATE_SKIP_TASKBAR")) entries.push_back(std::move(window));
  }
  std::string names;
  for (const auto& entry : entries) names += " \"" + entry.name + "\"";
  ASSERT_EQ(entries.size(), 1u) << "task-list entries of the program:" << names;
  EXPECT_EQ(entries.front().name, "Tintova");
  const auto icons = desktop_.IconsOf(entries.front().id);
  ASSERT_FALSE(icons.empty()) << "the entry has no _NET_WM_ICON";
  std::string faults;
  for (const Image& icon : icons) {
    const std::string these = HueWheelFaults(icon);
    if (these.empty()) return;
    faults += std::to_string(icon.width) + "x" + std::to_string(icon.height) + ":" + these + " ";
  }
  ADD_FAILURE() << "no icon image is the hue wheel: " << faults;
}

TEST_F(StartUpTest, ClosingTheWindowEndsTheProgramWithStatusZero) {
  desktop_.RequestClose(window_->id);
  const auto status = program_->WaitForExit(10s);
  ASSERT_TRUE(status) << "the program still runs after WM_DELETE_WINDOW";
  EXPECT_EQ(*status, kExitedWithZero);
}

}  // namespace
}  // namespace e2e
