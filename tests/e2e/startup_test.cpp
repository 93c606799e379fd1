// Tintova as it first shows: its window, its parts and their colours, its task-list entry, and
// a close as a user does it. Everything is read from X itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "e2e/program.h"
#include "e2e/x_desktop.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Faults of an area that should be filled with one colour.
std::string FillFaults(const Image& area, Pixel fill) {
  if (area.AllPixelsAre(fill)) return "";
  return " fill: " + DescribeDifference(area, Image(area.width, area.height, fill));
}

// Faults of a sunken one-pixel bevel around `frame`: top and left lines in the shadow colour,
// bottom and right in the highlight colour. The two corners where the lines meet may show
// either colour.
std::string SunkenBevelFaults(const Image& frame, Pixel shadow, Pixel highlight) {
  std::ostringstream faults;
  const int w = frame.width;
  const int h = frame.height;
  auto expect = [&](int x, int y, Pixel want, const char* line) {
    if (frame.At(x, y) != want) {
      faults << " " << line << " (" << x << "," << y << ") is " << RgbText(frame.At(x, y))
             << ", expected " << RgbText(want) << ";";
    }
  };
  for (int x = 0; x < w - 1; ++x) expect(x, 0, shadow, "top");
  for (int y = 0; y < h - 1; ++y) expect(0, y, shadow, "left");
  for (int x = 1; x < w; ++x) expect(x, h - 1, highlight, "bottom");
  for (int y = 1; y < h; ++y) expect(w - 1, y, highlight, "right");
  for (const Point corner : {Point{w - 1, 0}, Point{0, h - 1}}) {
    const Pixel p = frame.At(corner.x, corner.y);
    if (p != shadow && p != highlight) {
      faults << " corner " << corner << " is " << RgbText(p) << ";";
    }
  }
  return faults.str();
}

// Faults of the magnifier's start-up prompt: only the face and text colours, both present, and
// the glyphs of "Drag! ->" in an 11-pixel font written from the cell at kPromptCell: they begin
// within a pixel or two of the cell's corner and run for more than half the view.
std::string PromptFaults(const Image& view, Pixel face, Pixel text) {
  std::ostringstream faults;
  int left = view.width;
  int right = -1;
  int top = view.height;
  int bottom = -1;
  bool face_seen = false;
  for (int y = 0; y < view.height; ++y) {
    for (int x = 0; x < view.width; ++x) {
      const Pixel p = view.At(x, y);
      if (p == face) {
        face_seen = true;
        continue;
      }
      if (p != text) {
        faults << " (" << x << "," << y << ") is " << RgbText(p) << ";";
        continue;
      }
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return faults.str() + " no text;";
  if (!face_seen) faults << " no button face;";
  const Point cell = layout::kPromptCell;
  if (left < cell.x || left > cell.x + 2 || top < cell.y || top > cell.y + 4 ||
      bottom > cell.y + 14 || right < cell.x + 24) {
    faults << " the text spans x " << left << ".." << right << ", y " << top << ".." << bottom
           << ";";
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

class StartUpTest : public testing::Test {
 protected:
  void SetUp() override {
    colors_ = &PrefixSystemColors();
    // Away from the window: a pointer resting on a control would bring up its hint.
    desktop_.MoveTo({5, 790});
    program_.emplace(desktop_, "tintova.exe");
    window_ = program_->WaitForWindow("Tintova");
    ASSERT_TRUE(window_) << "no window titled Tintova appeared";
    // The red swatch tells that the program has painted, so its start-up is over and every
    // window it makes at the start is there. A test of the swatch says what is wrong with it.
    WaitFor([&] { return Grab(layout::kSwatchInterior).AllPixelsAre(MakeRgb(255, 0, 0)); });
  }

  Pixel Color(int index) const { return colors_->Of(index); }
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
  EXPECT_EQ(window_->bounds, layout::kWindow);
  const auto extents = desktop_.FrameExtentsOf(window_->id);
  ASSERT_TRUE(extents) << "the window manager set no _NET_FRAME_EXTENTS";
  EXPECT_EQ(*extents, FrameExtents{}) << "the window manager framed the window";
}

TEST_F(StartUpTest, SwatchIsPureRedInsideASunkenBevel) {
  EXPECT_EQ(FaultsOnceSettled(layout::kSwatch,
                              [&](const Image& swatch) {
                                const Rect inside{1, 1, swatch.width - 2, swatch.height - 2};
                                return FillFaults(swatch.Crop(inside), MakeRgb(255, 0, 0)) +
                                       SunkenBevelFaults(swatch, Color(syscolor::kBtnShadow),
                                                         Color(syscolor::kBtnHighlight));
                              }),
            "");
}

TEST_F(StartUpTest, MagnifierShowsThePromptOnButtonFace) {
  const Pixel face = Color(syscolor::kBtnFace);
  const Pixel text = Color(syscolor::kWindowText);
  // The frame, created after the readout holder, lies above it where they
  // share a column: it shows whole.
  EXPECT_EQ(FaultsOnceSettled(layout::kMagnifierFrame,
                              [&](const Image& frame) {
                                return SunkenBevelFaults(frame, Color(syscolor::kBtnShadow),
                                                         Color(syscolor::kBtnHighlight));
                              }),
            "");
  EXPECT_EQ(FaultsOnceSettled(layout::kMagnifierView,
                              [&](const Image& view) { return PromptFaults(view, face, text); }),
            "");
}

TEST_F(StartUpTest, BodyPanelCaptionDoesNotShow) {
  EXPECT_EQ(FaultsOnceSettled(
                layout::kBetweenReadouts,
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
