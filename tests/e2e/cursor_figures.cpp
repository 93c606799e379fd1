#include "e2e/cursor_figures.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "e2e/program.h"

namespace e2e {
namespace {

// The cursor figures, one character a pixel: 'X' black, 'o' white, '.' transparent; pixels
// beyond the rows given are transparent.
struct CursorFigure {
  Point hotspot;
  std::vector<const char*> rows;
};

// A cross-hair whose arms meet an octagonal ring around an open centre.
// clang-format off
const CursorFigure kPickFigure{{10, 10}, {
    "..........X..........",
    ".........XoX.........",
    ".........XoX.........",
    ".........XoX.........",
    ".........XoX.........",
    ".........XoX.........",
    ".........XXX.........",
    ".......XX...XX.......",
    ".......X.....X.......",
    ".XXXXXX.......XXXXXX.",
    "XoooooX.......XoooooX",
    ".XXXXXX.......XXXXXX.",
    ".......X.....X.......",
    ".......XX...XX.......",
    ".........XXX.........",
    ".........XoX.........",
    ".........XoX.........",
    ".........XoX.........",
    ".........XoX.........",
    ".........XoX.........",
    "..........X..........",
}};
// clang-format on

// A square frame around the 12x12 pixels that the magnifier shows, with a tick on each side.
// clang-format off
const CursorFigure kDragFigure{{12, 12}, {
    "............oo............",
    "............XX............",
    "............XX............",
    "............XX............",
    "...........oXXo...........",
    ".....oooooooooooooooo.....",
    ".....oXXXXXXXXXXXXXXo.....",
    ".....oX............Xo.....",
    ".....oX............Xo.....",
    ".....oX............Xo.....",
    ".....oX............Xo.....",
    "....ooX............Xoo....",
    "oXXXXoX............XoXXXXo",
    "oXXXXoX............XoXXXXo",
    "....ooX............Xoo....",
    ".....oX............Xo.....",
    ".....oX............Xo.....",
    ".....oX............Xo.....",
    ".....oX............Xo.....",
    ".....oXXXXXXXXXXXXXXo.....",
    ".....oooooooooooooooo.....",
    "...........oXXo...........",
    "............XX............",
    "............XX............",
    "............XX............",
    "............oo............",
}};
// clang-format on

constexpr Pixel kBlack = 0xFF000000u;

// Faults of the X cursor against a figure: the hotspot, then every pixel (black and white exact,
// transparent with alpha 0). The cursor has the system's size, which holds the figure's rows.
std::string FigureFaults(const CursorImage& cursor, const CursorFigure& figure) {
  std::ostringstream faults;
  const int size = static_cast<int>(figure.rows.size());
  if (cursor.hotspot != figure.hotspot) faults << " hotspot " << cursor.hotspot << ";";
  int wrong = 0;
  for (int y = 0; y < cursor.argb.height; ++y) {
    for (int x = 0; x < cursor.argb.width; ++x) {
      const char want = (x < size && y < size) ? figure.rows[y][x] : '.';
      const Pixel p = cursor.argb.At(x, y);
      const bool fits = want == 'X' ? p == kBlack : want == 'o' ? p == 0xFFFFFFFFu : Alpha(p) == 0;
      if (!fits && ++wrong <= 6) {
        faults << " (" << x << "," << y << ") is " << std::hex << p << std::dec << " for '" << want
               << "';";
      }
    }
  }
  if (wrong > 0) faults << " " << wrong << " pixels wrong";
  return faults.str();
}

// The cursor's pixel at `p`; beyond the image, transparent.
Pixel PixelOf(const CursorImage& cursor, Point p) {
  const bool inside = p.x >= 0 && p.y >= 0 && p.x < cursor.argb.width && p.y < cursor.argb.height;
  return inside ? cursor.argb.At(p.x, p.y) : 0;
}

bool Transparent(const CursorImage& cursor, Point p) { return Alpha(PixelOf(cursor, p)) == 0; }

std::string PickFaults(const CursorImage& cursor) {
  std::ostringstream faults;
  const Point h = cursor.hotspot;
  const auto same = [&](Point a, Point b) {
    return (Transparent(cursor, a) && Transparent(cursor, b)) ||
           PixelOf(cursor, a) == PixelOf(cursor, b);
  };
  int asymmetric = 0;
  for (int y = 0; y < cursor.argb.height; ++y) {
    for (int x = 0; x < cursor.argb.width; ++x) {
      const Point p{x, y};
      if (!same(p, {2 * h.x - x, y}) || !same(p, {x, 2 * h.y - y}) ||
          !same(p, {h.x + (y - h.y), h.y + (x - h.x)})) {
        if (++asymmetric <= 4) faults << " asymmetric at " << p << ";";
      }
    }
  }
  for (const Point d : {Point{0, 0}, Point{1, 0}, Point{-1, 0}, Point{0, 1}, Point{0, -1}}) {
    if (!Transparent(cursor, h + d)) faults << " " << (h + d) << " near the hotspot is opaque;";
  }
  // The ring: black somewhere on the way out from the hotspot to the right.
  bool ring = false;
  for (int x = h.x + 2; x < cursor.argb.width && !ring; ++x) {
    ring = cursor.argb.At(x, h.y) == kBlack;
  }
  if (!ring) faults << " no ring right of the hotspot;";
  return faults.str();
}

std::string DragFaults(const CursorImage& cursor) {
  std::ostringstream faults;
  const int n = layout::Capture();
  const int c = layout::CaptureBefore();
  const Point corner{cursor.hotspot.x - c, cursor.hotspot.y - c};
  if (corner.x < 1 || corner.y < 1 || corner.x + n >= cursor.argb.width ||
      corner.y + n >= cursor.argb.height) {
    faults << " a square of " << n << " with the hotspot " << cursor.hotspot << " at (" << c << ","
           << c << ") does not fit the cursor;";
    return faults.str();
  }
  int wrong = 0;
  for (int y = corner.y - 1; y <= corner.y + n; ++y) {
    for (int x = corner.x - 1; x <= corner.x + n; ++x) {
      const bool inside = x >= corner.x && x < corner.x + n && y >= corner.y && y < corner.y + n;
      const bool fits = inside ? Transparent(cursor, {x, y}) : cursor.argb.At(x, y) == kBlack;
      if (!fits && ++wrong <= 6) {
        faults << " " << Point{x, y} << (inside ? " is not transparent;" : " is not black;");
      }
    }
  }
  if (wrong > 0) faults << " " << wrong << " pixels of the square and its frame wrong;";
  return faults.str();
}

}  // namespace

const char* NameOf(CursorKind kind) {
  return kind == CursorKind::kPick ? "the pick cursor" : "the drag cursor";
}

int SystemCursorSize() {
  // As Wine answers: 32 at 96 DPI, in steps of 16 as the scale grows.
  return std::max(32, TestDpi() / 3 / 16 * 16);
}

std::string CursorFaults(const CursorImage& cursor, CursorKind kind) {
  const int size = SystemCursorSize();
  if (cursor.argb.width != size || cursor.argb.height != size) {
    std::ostringstream faults;
    faults << " the cursor is " << cursor.argb.width << "x" << cursor.argb.height << ", not "
           << size << "x" << size << ";";
    return faults.str();
  }
  if (TestDpi() == 96) {
    return FigureFaults(cursor, kind == CursorKind::kPick ? kPickFigure : kDragFigure);
  }
  return kind == CursorKind::kPick ? PickFaults(cursor) : DragFaults(cursor);
}

testing::AssertionResult CursorBecomes(XDesktop& desktop, CursorKind kind) {
  std::string faults;
  if (WaitFor([&] { return (faults = CursorFaults(desktop.Cursor(), kind)).empty(); })) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the X cursor is not " << NameOf(kind) << ":" << faults;
}

}  // namespace e2e
