#include "platform/linux/linux_symbols.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace platform::linux_desktop {
namespace {

// The pictograms' proportions, in fractions of the em square, as the symbol
// font lays them out: the cross and the question mark fill the middle 70 %
// of the cell both ways, the bar lies low in the left half, the bullet is a
// slightly flattened disc in the middle. Every length is rounded to whole
// pixels, as the font's hinting snaps them, so each edge is crisp.
constexpr double kMargin = 0.15;
constexpr double kCrossRun = 0.16;  // horizontal run of one stroke of the cross
constexpr double kStroke = 0.12;    // stroke of the question mark
constexpr double kHookHalfWidth = 0.25;
constexpr double kHookHeight = 0.45;  // of the space above the dot
constexpr double kBarLeft = 0.125;
constexpr double kBarWidth = 0.5;
constexpr double kBarTop = 0.75;
constexpr double kBarThickness = 0.125;
constexpr double kBulletHalfWidth = 0.375;
constexpr double kBulletHalfHeight = 0.3375;

int Pixels(double fraction, int side) { return static_cast<int>(std::lround(fraction * side)); }

// A cell of `side` x `side` pixels to ink, cut to its ink at the end.
class Cell {
 public:
  explicit Cell(int side)
      : side_(side), ink_(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0) {}

  int side() const { return side_; }
  void Ink(int x, int y) {
    if (x >= 0 && y >= 0 && x < side_ && y < side_) ink_[Index(x, y)] = 255;
  }
  void InkRect(int left, int top, int width, int height) {
    for (int y = top; y < top + height; ++y) {
      for (int x = left; x < left + width; ++x) Ink(x, y);
    }
  }
  // Inks every pixel that `inside` covers at least half of, judged at 4 x 4
  // points spread over the pixel.
  template <typename Inside>
  void InkWhere(Inside inside) {
    constexpr int kGrid = 4;
    for (int y = 0; y < side_; ++y) {
      for (int x = 0; x < side_; ++x) {
        int hits = 0;
        for (int sy = 0; sy < kGrid; ++sy) {
          for (int sx = 0; sx < kGrid; ++sx) {
            hits += inside(x + (sx + 0.5) / kGrid, y + (sy + 0.5) / kGrid) ? 1 : 0;
          }
        }
        if (2 * hits >= kGrid * kGrid) Ink(x, y);
      }
    }
  }

  GlyphImage Glyph() const {
    GlyphImage glyph;
    glyph.advance = side_;
    int left = side_, top = side_, right = -1, bottom = -1;
    for (int y = 0; y < side_; ++y) {
      for (int x = 0; x < side_; ++x) {
        if (ink_[Index(x, y)] == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    if (right < 0) return glyph;
    glyph.left = left;
    glyph.top = top;
    glyph.width = right - left + 1;
    glyph.height = bottom - top + 1;
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) glyph.coverage.push_back(ink_[Index(x, y)]);
    }
    return glyph;
  }

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(side_) +
           static_cast<std::size_t>(x);
  }

  int side_;
  std::vector<std::uint8_t> ink_;
};

// Two strokes at 45 degrees, each row a run of whole pixels, so the cross is
// symmetric both ways at every size.
void DrawCross(Cell& cell) {
  const int side = cell.side();
  const int margin = Pixels(kMargin, side);
  const int rows = std::max(1, side - 2 * margin);
  const int run = std::max(1, Pixels(kCrossRun, side));
  const int width = 2 * ((rows - 1) / 2) + run;
  const int left = (side - width) / 2;
  for (int row = 0; row < rows; ++row) {
    const int step = std::min(row, rows - 1 - row);
    for (int i = 0; i < run; ++i) {
      cell.Ink(left + step + i, margin + row);
      cell.Ink(left + width - 1 - step - i, margin + row);
    }
  }
}

void DrawBar(Cell& cell) {
  const int side = cell.side();
  cell.InkRect(Pixels(kBarLeft, side), Pixels(kBarTop, side), std::max(1, Pixels(kBarWidth, side)),
               std::max(1, Pixels(kBarThickness, side)));
}

void DrawBullet(Cell& cell) {
  const double centre = cell.side() / 2.0;
  const double a = kBulletHalfWidth * cell.side();
  const double b = kBulletHalfHeight * cell.side();
  cell.InkWhere([&](double x, double y) {
    const double dx = (x - centre) / a;
    const double dy = (y - centre) / b;
    return dx * dx + dy * dy <= 1.0;
  });
}

// Distance from p to the segment from a to b.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax;
  const double dy = by - ay;
  const double length2 = dx * dx + dy * dy;
  const double t =
      length2 == 0 ? 0 : std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// A hook (an arc over the top, ending low on the right), a short stem down
// the middle and a square dot, all of one stroke, between the same margins
// as the cross.
void DrawQuestionMark(Cell& cell) {
  const int side = cell.side();
  const int stroke = std::max(1, Pixels(kStroke, side));
  const int top = Pixels(kMargin, side);
  const int bottom = side - top;  // exclusive
  const int dot_top = bottom - stroke;
  const int gap = std::max(1, (3 * stroke + 2) / 4);
  const int stem_bottom = dot_top - gap;  // exclusive
  // The stem's columns sit on the middle of the cell; an odd stroke centres
  // on a pixel, an even one on a pixel edge.
  const int stem_left = (side - stroke) / 2;
  const double half = stroke / 2.0;
  const double centre_x = stem_left + half;
  // The hook's centre line: an ellipse as wide as a quarter of the cell each
  // way and a little under half as high as the space above the dot.
  const double radius_x = std::max(kHookHalfWidth * side, stroke + 1.0) - half;
  const double radius_y = std::max(kHookHeight * (stem_bottom - top), stroke + 0.5) - half;
  const double centre_y = top + half + radius_y;
  // The arc runs from a little below its left point over the top to 60
  // degrees below its right point; from there a straight stroke leads into
  // the stem.
  constexpr double kStart = std::numbers::pi * 7 / 6;
  constexpr double kEnd = -std::numbers::pi / 3;
  const double end_x = centre_x + radius_x * std::cos(kEnd);
  const double end_y = centre_y - radius_y * std::sin(kEnd);
  const int stem_top = std::min(stem_bottom - 1, static_cast<int>(std::lround(end_y + half)));
  cell.InkWhere([&](double x, double y) {
    // The point of the ellipse at the same angle, in the ellipse's own
    // proportions, stands in for the nearest one: close enough at these
    // sizes.
    double angle = std::atan2((centre_y - y) / radius_y, (x - centre_x) / radius_x);
    if (angle < kEnd) angle += 2 * std::numbers::pi;
    if (angle <= kStart && std::hypot(x - centre_x - radius_x * std::cos(angle),
                                      y - centre_y + radius_y * std::sin(angle)) <= half) {
      return true;
    }
    return SegmentDistance(x, y, end_x, end_y, centre_x, stem_top) <= half;
  });
  cell.InkRect(stem_left, stem_top, stroke, stem_bottom - stem_top);
  cell.InkRect(stem_left, dot_top, stroke, stroke);
}

}  // namespace

int SymbolCellSide(int font_height) { return std::max(1, std::abs(font_height)); }

GlyphImage SymbolGlyph(TitleSymbol symbol, int side) {
  Cell cell(std::max(1, side));
  switch (symbol) {
    case TitleSymbol::kClose:
      DrawCross(cell);
      break;
    case TitleSymbol::kAbout:
      DrawQuestionMark(cell);
      break;
    case TitleSymbol::kMinimize:
      DrawBar(cell);
      break;
    case TitleSymbol::kTopmost:
      DrawBullet(cell);
      break;
  }
  return cell.Glyph();
}

}  // namespace platform::linux_desktop
