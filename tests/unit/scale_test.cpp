// Tintova at display scales other than 100 %: the layout, the fonts, the
// magnifier's square, the cursors, a move between monitors of different
// scale and the resources that each change of scale makes and frees.
#include <algorithm>
#include <string>

#include "platform/win32/win32_faces.h"
#include "tintova_fixture.h"

namespace tintova_test {
namespace {

using namespace framework;
using base::Scale;
using tintova::MagnifierGeometry;

// A coordinate of the 96-DPI layout at `dpi`: rounded half up, as the
// layout's edges scale.
int At(int dpi, int value) { return (value * dpi + 48) / 96; }

// The layout at 96 DPI, in the window's client area.
struct Part {
  const char* name;
  Rect design;
};
// Each entry is left, top, right, bottom at 96 DPI. Neighbours share one edge value: title_frame
// ends at 64 where title_buttons begins. Scaling that value once with At therefore puts both
// controls on the same scaled edge.
const Part kParts[] = {
    {"title_frame", {0, 0, 64, 19}},
    {"title_label", {1, 1, 63, 18}},
    {"body", {0, 20, 138, 73}},
    {"readout_panel", {51, 21, 136, 71}},
    {"hex_button", {76, 21, 137, 43}},
    {"decimal_label", {55, 52, 132, 66}},
    {"swatch", {53, 21, 76, 44}},
    {"title_buttons", {64, 0, 138, 19}},
    {"about_button", {65, 1, 83, 18}},
    {"topmost_button", {83, 1, 101, 18}},
    {"minimize_button", {101, 1, 119, 18}},
    {"close_button", {119, 1, 137, 18}},
};

// Controls that meet in the layout and must meet at every scale: the right
// edge of the first is the left edge of the second.
const std::pair<const char*, const char*> kNeighbours[] = {
    {"title_frame", "title_buttons"},    {"swatch", "hex_button"},
    {"about_button", "topmost_button"},  {"topmost_button", "minimize_button"},
    {"minimize_button", "close_button"},
};

class ScaledTintovaTest : public TintovaTest, public ::testing::WithParamInterface<int> {
 protected:
  // Runs before the program starts, so the window is created at the test's DPI rather than
  // rescaled later.
  void BeforeStart() override { sim.SetMonitorDpi(0, Dpi()); }
  int Dpi() const { return GetParam(); }
  // Where a control lies in the window's client area.
  Rect InWindow(const Control* control) {
    // Two screen points are subtracted, which gives the control's place relative to the client
    // origin however deeply the control is nested.
    const Point origin = form().ClientToScreen({0, 0});
    const Point at = control->ClientToScreen({0, 0});
    return Rect::FromSize(at.x - origin.x, at.y - origin.y, control->Width(), control->Height());
  }
};

TEST_P(ScaledTintovaTest, WindowAndControlsLieAtTheirScaledEdges) {
  const int dpi = Dpi();
  EXPECT_EQ(form().CurrentScale().Dpi(), dpi);
  // The start corner scales with the layout. At 120 DPI the window is At(120,193)=241,
  // At(120,105)=131, sized At(120,138)=173 by At(120,73)=91.
  EXPECT_EQ(form().Window()->Bounds(),
            (Rect::FromSize(At(dpi, 193), At(dpi, 105), At(dpi, 138), At(dpi, 73))));
  for (const Part& part : kParts) {
    SCOPED_TRACE(part.name);
    const Control* control = FindControl(&form(), part.name);
    ASSERT_NE(control, nullptr);
    const Rect& d = part.design;
    EXPECT_EQ(InWindow(control),
              (Rect{At(dpi, d.left), At(dpi, d.top), At(dpi, d.right), At(dpi, d.bottom)}));
  }
  // Checked on the real controls as well as the table, so a control that rounds its own edges
  // differently shows up as a gap or an overlap.
  for (const auto& [left, right] : kNeighbours) {
    EXPECT_EQ(InWindow(FindControl(&form(), left)).right,
              InWindow(FindControl(&form(), right)).left)
        << left << " | " << right;
  }
}

TEST_P(ScaledTintovaTest, MagnifierViewIsFourTimesTheSquareInAnEvenFrame) {
  const int dpi = Dpi();
  const MagnifierGeometry geometry = MagnifierGeometry::At(Scale(dpi));
  const int n = geometry.square;
  // At 110 DPI this gives (1320+48)/96=14, so the pointer is at index 6 and the view is 56 pixels.
  // At 144 DPI it gives 18, index 8, view 72.
  EXPECT_EQ(n, (12 * dpi + 48) / 96);
  EXPECT_EQ(geometry.pointer, (n - 1) / 2);
  const Rect view = InWindow(form().magnifier);
  const Rect frame = InWindow(form().magnifier_frame);
  EXPECT_EQ(view.Width(), 4 * n);
  EXPECT_EQ(view.Height(), 4 * n);
  // The buffer is checked apart from the control, so a buffer left at an old size fails even when
  // the control has been resized.
  EXPECT_EQ(form().magnifier->Buffer().Width(), 4 * n);
  EXPECT_EQ(form().magnifier->Buffer().Height(), 4 * n);
  // The frame line is 1 pixel up to 143 DPI and 2 from 144 on, since At(144,1)=(144+48)/96=2.
  const int line = At(dpi, 1);
  EXPECT_EQ(frame, view.Inflate(line)) << "one line all round";
  EXPECT_EQ(frame.TopLeft(), (Point{At(dpi, 2), At(dpi, 21)})) << "from its scaled corner";
  // Inside the body, clear of the swatch.
  EXPECT_EQ(frame.Intersect(InWindow(form().body)), frame);
  // The frame must lie wholly inside the body and share no pixel with the swatch.
  EXPECT_TRUE(frame.Intersect(InWindow(form().swatch)).Empty());
}

// The Windows program's faces: at 96 DPI the layout's own, elsewhere the
// bitmap faces give way to scalable faces of their look.
TEST_P(ScaledTintovaTest, FontsScaleAndBitmapFacesGiveWayToScalableOnes) {
  const int dpi = Dpi();
  const Scale scale(dpi);
  // The 96-DPI names are expected only when design is true. The hex button must report a fixed
  // pitch only off design.
  const bool design = dpi == 96;
  using platform::win32::FaceCharset;
  const struct {
    const Control* control;
    std::string face;
    int height;
    FaceCharset charset;
    bool bold;
    bool fixed_pitch;
  } fonts[] = {
      {form().decimal_label, design ? "MS Sans Serif" : "Tahoma", -At(dpi, 11),
       FaceCharset::kDefault, false, false},
      {form().title_label, design ? "MS Sans Serif" : "Tahoma", -At(dpi, 11), FaceCharset::kDefault,
       true, false},
      {form().hex_button, design ? "Fixedsys" : "Lucida Console", -At(dpi, 12), FaceCharset::kAnsi,
       false, !design},
      {form().close_button, "Marlett", -At(dpi, 9), FaceCharset::kSymbol, false, false},
  };
  for (const auto& f : fonts) {
    SCOPED_TRACE(f.control->Name());
    // The description is taken at the test's scale and then mapped to a Windows face, so both the
    // height and the face substitution are checked together.
    const platform::FontDescription d = f.control->EffectiveFont().Description(scale);
    const platform::win32::WindowsFace face = platform::win32::FaceFor(d);
    EXPECT_EQ(face.name, f.face);
    EXPECT_EQ(d.height, f.height);
    EXPECT_EQ(face.charset, f.charset);
    EXPECT_EQ(face.bold, f.bold);
    EXPECT_EQ(face.fixed_pitch, f.fixed_pitch);
  }
}

TEST_P(ScaledTintovaTest, PromptStartsAtItsScaledPlace) {
  const int dpi = Dpi();
  // The simulated font draws each character as a box one pixel in from its
  // cell: the first box's corner is one pixel below the cell's.
  const Point cell{At(dpi, 4), At(dpi, 10)};
  const ColorRef text = ResolveColor(kWindowText);
  // The box's corner pixel is inked, while the pixel to its left and the pixel above stay clear;
  // together these pin the corner exactly.
  EXPECT_EQ(ViewPixel(cell.x, cell.y + 1), text);
  EXPECT_NE(ViewPixel(cell.x - 1, cell.y + 1), text);
  EXPECT_NE(ViewPixel(cell.x, cell.y), text);
}

// The simulated font is wider than the layout's, as scalable faces are: the
// prompt is made smaller until it keeps its right margin, 4 layout pixels.
TEST_P(ScaledTintovaTest, PromptKeepsItsRightMarginInsideTheView) {
  const int dpi = Dpi();
  const int side = MagnifierGeometry::At(Scale(dpi)).ViewSize();
  const ColorRef text = ResolveColor(kWindowText);
  int ink_end = 0;
  int ink_bottom = 0;
  // Scans the whole view to find one past the rightmost and one past the lowest inked pixel.
  for (int v = 0; v < side; ++v) {
    for (int u = 0; u < side; ++u) {
      if (ViewPixel(u, v) != text) continue;
      ink_end = std::max(ink_end, u + 1);
      ink_bottom = std::max(ink_bottom, v + 1);
    }
  }
  // The lower bound catches a prompt that vanished or shrank too far. The upper bound keeps the
  // scaled 4-pixel margin, and ink_bottom below side keeps the last row clear.
  EXPECT_GT(ink_end, side / 2) << "the prompt is gone or shrunk beyond need";
  EXPECT_LE(ink_end, side - At(dpi, 4));
  EXPECT_LT(ink_bottom, side);
}

TEST_P(ScaledTintovaTest, MagnifierShowsTheSquareAtFourTimesWithThePointerAtItsIndex) {
  const MagnifierGeometry geometry = MagnifierGeometry::At(Scale(Dpi()));
  const int n = geometry.square;
  const int c = geometry.pointer;
  // The second point lies 3 pixels from the screen's left edge, so columns of the square fall off
  // screen. The y value 700 keeps every row on screen at these scales.
  for (const Point p : {Point{900, 600}, Point{3, 700}}) {
    SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
    DragTo(p);
    int wrong = 0;
    for (int v = 0; v < 4 * n; ++v) {
      for (int u = 0; u < 4 * n; ++u) {
        // Each source pixel fills a 4 by 4 block: view column u shows screen column p.x - c + u/4.
        const Point shown{p.x - c + u / 4, p.y - c + v / 4};
        // Off-screen columns are expected black (0). For example, at 96 DPI c is 5, so with p.x of
        // 3 the view columns u below 8 lie left of the screen.
        const ColorRef expected = shown.x < 0 ? 0 : UniqueColor(shown);
        // Every mismatch is counted, but only the first three are reported to keep the output
        // short.
        if (ViewPixel(u, v) != expected && ++wrong <= 3) {
          ADD_FAILURE() << "view pixel " << u << "," << v;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    // The pointer's pixel covers the block from 4c to 4c+3 in both directions; both corners of
    // that block are checked.
    EXPECT_EQ(ViewPixel(4 * c, 4 * c), UniqueColor(p));
    EXPECT_EQ(ViewPixel(4 * c + 3, 4 * c + 3), UniqueColor(p));
    // The swatch shows the picked colour once the drag is released.
    EXPECT_EQ(Shown(form().swatch, {form().swatch->Width() / 2, form().swatch->Height() / 2}),
              UniqueColor(p));
  }
}

// Faults of a drag cursor against the square it must frame: the square
// transparent and exactly it (black all round), the hotspot on the
// pointer's pixel.
std::string DragCursorFaults(const platform::CursorImage& image, const MagnifierGeometry& g) {
  using platform::CursorPixel;
  std::string faults;
  // The square's corner sits pointer pixels up and left of the hotspot.
  const Point corner{image.hotspot.x - g.pointer, image.hotspot.y - g.pointer};
  const Rect square = Rect::FromSize(corner.x, corner.y, g.square, g.square);
  // The square needs a one-pixel border inside the image. Its right and bottom lie one past the
  // square, so they must be below size. With a hypothetical hotspot (15,15), square 12 and pointer
  // 5, the square spans 10 to 22 and the border spans 9 to 22.
  if (square.left < 1 || square.top < 1 || square.right >= image.size ||
      square.bottom >= image.size) {
    return "the square does not fit inside the cursor";
  }
  // Walks the square plus its border ring: inside pixels must be clear and ring pixels black.
  // Every wrong pixel is listed.
  for (int y = square.top - 1; y <= square.bottom; ++y) {
    for (int x = square.left - 1; x <= square.right; ++x) {
      const bool inside = square.Contains({x, y});
      const CursorPixel want = inside ? CursorPixel::kClear : CursorPixel::kBlack;
      if (image.At(x, y) != want) {
        faults += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
      }
    }
  }
  return faults;
}

// Faults of a pick cursor: symmetric about its hotspot (so its ring is
// centred there), the hotspot's pixel and its neighbours open.
std::string PickCursorFaults(const platform::CursorImage& image) {
  std::string faults;
  const Point h = image.hotspot;
  for (int y = 0; y < image.size; ++y) {
    for (int x = 0; x < image.size; ++x) {
      const int mx = 2 * h.x - x;
      const int my = 2 * h.y - y;
      // Pixels outside the image count as clear, so an off-centre hotspot fails unless the
      // overhang is clear anyway.
      const auto at = [&](int px, int py) {
        const bool in = px >= 0 && py >= 0 && px < image.size && py < image.size;
        return in ? image.At(px, py) : platform::CursorPixel::kClear;
      };
      // Three checks are made: a mirror across the hotspot's column, a mirror across its row, and
      // a swap of x and y offsets about the hotspot.
      if (at(x, y) != at(mx, y) || at(x, y) != at(x, my) ||
          at(x, y) != at(h.x + (y - h.y), h.y + (x - h.x))) {
        faults += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
      }
    }
  }
  // Checks the hotspot and its four neighbours. The text is added once per failing d, so it can
  // appear up to three times.
  for (int d = -1; d <= 1; ++d) {
    if (image.At(h.x + d, h.y) != platform::CursorPixel::kClear ||
        image.At(h.x, h.y + d) != platform::CursorPixel::kClear) {
      faults += " the centre is not open";
    }
  }
  return faults;
}

TEST_P(ScaledTintovaTest, CursorsAreDrawnAtTheSystemSizeAroundTheSquare) {
  const int dpi = Dpi();
  // The expected size is whatever the simulated desktop gives for this DPI, not a value fixed
  // here.
  const int size = sim.CursorSize(dpi);
  const MagnifierGeometry geometry = MagnifierGeometry::At(Scale(dpi));
  MoveOnto(form().swatch);
  // The pick cursor shows over the swatch and the drag cursor shows after the press; both are
  // checked at the system size.
  const platform::CursorImage* pick = sim.CursorPicture(sim.ShownCursor());
  ASSERT_NE(pick, nullptr) << "over the swatch";
  EXPECT_EQ(pick->size, size);
  EXPECT_EQ(PickCursorFaults(*pick), "");
  sim.Press();
  const platform::CursorImage* drag = sim.CursorPicture(sim.ShownCursor());
  ASSERT_NE(drag, nullptr) << "during the drag";
  EXPECT_EQ(drag->size, size);
  EXPECT_EQ(DragCursorFaults(*drag, geometry), "");
  sim.Release();
  // Only two cursors stay live after the drag, so the press and release leave none extra.
  EXPECT_EQ(sim.LiveCursors(), 2);
}

// The list includes 110, which is not a multiple of 24, so the square and the edges round down
// from fractions. Tests are named Dpi96, Dpi110 and so on.
INSTANTIATE_TEST_SUITE_P(Dpis, ScaledTintovaTest, ::testing::Values(96, 110, 120, 144, 168, 192),
                         [](const ::testing::TestParamInfo<int>& dpi) {
                           return "Dpi" + std::to_string(dpi.param);
                         });

// The cursors' rules at sizes the system may use with each scale, Windows'
// and Wine's.
TEST(CursorPictures, FrameTheSquareAndCentreTheRingAtEverySize) {
  // Some DPIs come with more than one cursor size, such as 32 and 40 at 120, so the drawings
  // cannot assume a single size per scale.
  const struct {
    int size;
    int dpi;
  } cases[] = {{32, 96},  {32, 120}, {40, 120}, {48, 144}, {48, 168},
               {56, 168}, {64, 192}, {72, 216}, {96, 288}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " px at " << c.dpi << " DPI");
    const MagnifierGeometry geometry = MagnifierGeometry::At(Scale(c.dpi));
    const platform::CursorImage drag = tintova::DragCursorImage(c.size, geometry);
    EXPECT_EQ(drag.size, c.size);
    EXPECT_EQ(DragCursorFaults(drag, geometry), "");
    const platform::CursorImage pick = tintova::PickCursorImage(c.size);
    EXPECT_EQ(pick.size, c.size);
    EXPECT_EQ(PickCursorFaults(pick), "");
  }
}

// ---- Moving between monitors of different scale --------------------------------

constexpr Rect kPrimary{0, 0, 1280, 800};
// Spans x from 1280 to 3200. BeforeStart gives this monitor 192 DPI and leaves the primary at 96.
constexpr Rect kRightMonitor{1280, 0, 3200, 1200};

class MonitorsTest : public TintovaTest {
 protected:
  void BeforeStart() override {
    sim.SetMonitors({kPrimary, kRightMonitor});
    sim.SetMonitorDpi(1, 192);
  }
  // Drags the window by its title strip so that it lands at `corner`.
  void DragTitleTo(Point corner) {
    // Client point (3,3) lies in the title strip. The pointer moves by the offset from the old
    // corner, so the window's corner lands at `corner`.
    const Point grip = form().ClientToScreen({3, 3});
    const Rect before = form().Window()->Bounds();
    sim.MoveTo(grip);
    sim.Press();
    sim.MoveTo({grip.x + corner.x - before.left, grip.y + corner.y - before.top});
    sim.Release();
  }
};

TEST_F(MonitorsTest, TitleDragOntoAMonitorOfAnotherScaleLaysTheWindowOutAtItsScale) {
  EXPECT_EQ(form().CurrentScale().Dpi(), 96);
  // (1500,300) lies on the right monitor. The sizes that follow are At(192,…) values: 276 by 146
  // for the window and 96 for a 24-pixel square shown four times.
  DragTitleTo({1500, 300});
  EXPECT_EQ(form().CurrentScale().Dpi(), 192);
  EXPECT_EQ(form().Window()->Bounds(), Rect::FromSize(1500, 300, 276, 146));
  EXPECT_EQ(form().magnifier->Width(), 96);
  // These values are the swatch's scaled edges less readout_panel's scaled corner: At(192,53)=106
  // minus 102, and At(192,21)=42 minus 42.
  EXPECT_EQ(form().swatch->BoundsRect(), (Rect{4, 0, 50, 46}));
  EXPECT_EQ(form().picker().Geometry().square, 24);
  // The prompt shows again, at its place at this scale.
  EXPECT_EQ(ViewPixel(8, 21), ResolveColor(kWindowText));
  MoveOnto(form().swatch);
  EXPECT_EQ(sim.ShownCursor(), PickCursorOf(sim, 192));
  EXPECT_EQ(sim.LiveCursors(), 2) << "the 96-DPI cursors went";

  // Moving back to the primary monitor must restore the 96-DPI layout at the new corner and bring
  // back the 96-DPI cursors.
  DragTitleTo({200, 100});
  EXPECT_EQ(form().CurrentScale().Dpi(), 96);
  EXPECT_EQ(form().Window()->Bounds(), Rect::FromSize(200, 100, 138, 73));
  MoveOnto(form().swatch);
  EXPECT_EQ(sim.ShownCursor(), PickCursorOf(sim, 96));
}

TEST_F(MonitorsTest, DragGoesOnAcrossAChangeOfScaleWithTheNewSquare) {
  const Point p{600, 400};
  const Point origin = CenterOf(form().swatch);
  PressOn(form().swatch);
  sim.MoveTo(p);
  ASSERT_TRUE(form().picker().Dragging());
  EXPECT_EQ(sim.ShownCursor(), DragCursorOf(sim, 96));
  // The suggested rectangle is the start place at 144 DPI: At(144,193)=290, At(144,105)=158, sized
  // 207 by 110.
  sim.SendDpiChange(*form().Window(), 144, Rect::FromSize(290, 158, 207, 110));
  EXPECT_TRUE(form().picker().Dragging());
  EXPECT_EQ(sim.ShownCursor(), DragCursorOf(sim, 144)) << "the drag cursor at the new size";
  EXPECT_EQ(form().Window()->Bounds(), Rect::FromSize(290, 158, 207, 110));
  // The square of 18 pixels around the pointer, the pointer's at index 8.
  EXPECT_EQ(ViewPixel(0, 0), UniqueColor({p.x - 8, p.y - 8}));
  EXPECT_EQ(ViewPixel(71, 71), UniqueColor({p.x + 9, p.y + 9}));
  const Point q{610, 420};
  sim.MoveTo(q);
  EXPECT_EQ(ViewPixel(32, 32), UniqueColor(q));
  // The decimal label reads the pointer colour as red, green and blue joined by a comma and a
  // space.
  EXPECT_EQ(form().decimal_label->Caption(), ([&] {
              const ColorRef c = UniqueColor(q);
              return std::to_string(base::RedOf(c)) + ", " + std::to_string(base::GreenOf(c)) +
                     ", " + std::to_string(base::BlueOf(c));
            })());
  sim.Release();
  // Releasing returns the pointer to the swatch centre where the drag began.
  EXPECT_EQ(sim.Pointer(), origin) << "back where the drag was pressed";
}

TEST_F(MonitorsTest, AfterAPickTheMagnifierShowsTheSquareAroundItAtTheNewScale) {
  const Point p{900, 600};
  DragTo(p);
  // At 192 DPI the square is 24 pixels with the pointer at index 11. View 44 is 44/4-11=0 and view
  // 95 is 95/4-11=12.
  sim.SendDpiChange(*form().Window(), 192, Rect::FromSize(386, 210, 276, 146));
  EXPECT_EQ(ViewPixel(0, 0), UniqueColor({p.x - 11, p.y - 11}));
  EXPECT_EQ(ViewPixel(44, 44), UniqueColor(p));
  EXPECT_EQ(ViewPixel(95, 95), UniqueColor({p.x + 12, p.y + 12}));
  // The pick point stays in screen coordinates through the change of scale.
  EXPECT_EQ(form().picker().PickPoint(), p);
}

TEST_F(MonitorsTest, ManyChangesOfScaleLeaveNothingBehind) {
  DragTo({400, 300});
  // One round trip is made before the counts are taken, so the baseline already includes whatever
  // a first change and return leave in place.
  sim.SendDpiChange(*form().Window(), 144, Rect::FromSize(193, 105, 207, 110));
  sim.SendDpiChange(*form().Window(), 96, Rect::FromSize(193, 105, 138, 73));
  const int surfaces = sim.LiveSurfaces();
  const int windows = static_cast<int>(sim.TopLevels().size());
  const int dpis[] = {120, 144, 168, 192, 96};
  // 200 rounds over five DPIs end on round 199, which picks index 4 (96 DPI); this is why 96 is
  // expected afterwards.
  for (int round = 0; round < 200; ++round) {
    const int dpi = dpis[round % 5];
    const Scale s(dpi);
    sim.SendDpiChange(*form().Window(), dpi, Rect::FromSize(193, 105, s.Of(138), s.Of(73)));
    EXPECT_EQ(sim.LiveCursors(), 2) << "round " << round;
  }
  EXPECT_EQ(sim.LiveSurfaces(), surfaces) << "bitmaps and pixel buffers";
  EXPECT_EQ(sim.CursorsDestroyedWhileShown(), 0);
  EXPECT_EQ(static_cast<int>(sim.TopLevels().size()), windows);
  EXPECT_EQ(form().CurrentScale().Dpi(), 96);
  // Any error box shown during the rounds would be left in Boxes.
  EXPECT_EQ(sim.Boxes().size(), 0u) << "no error on the way";
}

// ---- Where the window opens -----------------------------------------------------

struct StartScreen {
  const char* name;
  Rect monitor;
  Rect work_area;
  int dpi;
  Rect expected;  // the window
};

// Lets the test framework print a parameter by its name.
void PrintTo(const StartScreen& s, std::ostream* out) { *out << s.name; }

class StartPlaceTest : public TintovaTest, public ::testing::WithParamInterface<StartScreen> {
  void BeforeStart() override {
    sim.SetMonitors({GetParam().monitor});
    sim.SetWorkArea(0, GetParam().work_area);
    sim.SetMonitorDpi(0, GetParam().dpi);
  }
};

TEST_P(StartPlaceTest, WindowOpensWhollyOnTheWorkArea) {
  EXPECT_EQ(form().Window()->Bounds(), GetParam().expected);
}

// Roomy and RoomyAt200 show the start corner scaled with the window. Narrow puts the right edge at
// the work area's 300 (left 162). TaskBarOnTheLeft moves the left edge to 250. ShortAt150 puts the
// bottom at 160, so the top is 160-110=50.
INSTANTIATE_TEST_SUITE_P(
    Screens, StartPlaceTest,
    ::testing::Values(
        StartScreen{"Roomy", {0, 0, 1280, 800}, {0, 0, 1280, 760}, 96, {193, 105, 331, 178}},
        StartScreen{
            "RoomyAt200", {0, 0, 2560, 1600}, {0, 0, 2560, 1520}, 192, {386, 210, 662, 356}},
        StartScreen{"Narrow", {0, 0, 300, 600}, {0, 0, 300, 560}, 96, {162, 105, 300, 178}},
        StartScreen{
            "TaskBarOnTheLeft", {0, 0, 1024, 768}, {250, 0, 1024, 768}, 96, {250, 105, 388, 178}},
        StartScreen{"ShortAt150", {0, 0, 640, 200}, {0, 0, 640, 160}, 144, {290, 50, 497, 160}}),
    [](const ::testing::TestParamInfo<StartScreen>& s) { return std::string(s.param.name); });

}  // namespace
}  // namespace tintova_test
