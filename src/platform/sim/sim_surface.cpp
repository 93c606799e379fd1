/*
 * Draws into an in-memory grid of 32-bit pixels for the simulated desktop, with a crude font in
 * which every non-blank character is an outlined box in a fixed-width cell. Fills and stretched
 * copies go through ForEachPixelOf, which clips a rectangle to the surface and then to each
 * rectangle of the paint region. Glyph outlines go pixel by pixel through Put, which clips to the
 * caller's rectangle, the surface and the region. Colours are converted on the way in by Stored
 * and back in GetPixel, so an argb surface keeps ARGB words while others keep ColorRef values as
 * given.
 */
#include "platform/sim/sim_surface.h"

#include <algorithm>
#include <cstdlib>

namespace platform::sim {

// The cell is half the absolute font height, at least 3, plus one pixel of spacing. Height -16
// gives 8 + 1 = 9, and height 4 gives max(3, 2) + 1 = 4.
int SimCharWidth(const FontDescription& font) { return std::max(3, std::abs(font.height) / 2) + 1; }

// Pixels start at zero. The product width * height is formed in int before the cast, so it must
// fit in int.
MemorySurface::MemorySurface(int width, int height, bool argb)
    : width_(width),
      height_(height),
      argb_(argb),
      pixels_(static_cast<std::size_t>(width * height)) {}

void MemorySurface::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  // assign clears every pixel to zero rather than keeping old contents, which were laid out in
  // rows of the old width and would no longer line up.
  pixels_.assign(static_cast<std::size_t>(width * height), 0);
}

void MemorySurface::SetPaintRegion(const std::vector<Rect>& region) {
  region_.assign(region.begin(), region.end());
  // The bounds are rebuilt from scratch and empty rectangles are skipped. A region made only of
  // empty rectangles therefore leaves the bounds empty, and PaintArea reports that empty rectangle
  // rather than kEverywhere.
  region_bounds_ = {};
  for (const Rect& r : region_) {
    if (r.Empty()) continue;
    // The first non-empty rectangle starts the union and later ones widen it. For example,
    // {0,0,10,10} then {5,5,20,8} give {0,0,20,10}.
    region_bounds_ = region_bounds_.Empty() ? r
                                            : Rect{std::min(region_bounds_.left, r.left),
                                                   std::min(region_bounds_.top, r.top),
                                                   std::max(region_bounds_.right, r.right),
                                                   std::max(region_bounds_.bottom, r.bottom)};
  }
}

bool MemorySurface::InRegion(Point p) const {
  // With no region set, drawing may reach every point.
  if (region_.empty()) return true;
  return std::any_of(region_.begin(), region_.end(), [&](const Rect& r) { return r.Contains(p); });
}

std::uint32_t MemorySurface::Stored(ColorRef color) const {
  // In argb mode base::ToArgb converts the colour, taking 0 as its second argument; GetPixel
  // undoes this with base::FromArgb.
  return argb_ ? base::ToArgb(color, 0) : color;
}

void MemorySurface::Put(Point p, ColorRef color, const Rect& clip) {
  // The bounds test also keeps the index p.y * width_ + p.x below width_ * height_.
  if (!clip.Contains(p) || p.x < 0 || p.y < 0 || p.x >= width_ || p.y >= height_) return;
  if (!InRegion(p)) return;
  pixels_[static_cast<std::size_t>(p.y * width_ + p.x)] = Stored(color);
}

template <class F>
void MemorySurface::ForEachPixelOf(const Rect& r, F&& pixel) {
  // Clipping to the surface first keeps every row pointer and x within pixels_ for each part
  // visited.
  const Rect on_surface = r.Intersect({0, 0, width_, height_});
  // Parts of the region that overlap are visited twice: every caller writes
  // the same value to a pixel each time.
  const auto visit = [&](const Rect& part) {
    for (int y = part.top; y < part.bottom; ++y) {
      std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
      for (int x = part.left; x < part.right; ++x) row[x] = pixel(x, y);
    }
  };
  if (region_.empty()) {
    visit(on_surface);
    return;
  }
  // Each paint-region rectangle is intersected and visited on its own, so pixels outside all of
  // them stay as they were.
  for (const Rect& area : region_) visit(on_surface.Intersect(area));
}

void MemorySurface::FillRect(const Rect& r, ColorRef color) {
  const std::uint32_t stored = Stored(color);
  ForEachPixelOf(r, [&](int, int) { return stored; });
}

void MemorySurface::FillChecker(const Rect& r, ColorRef a, ColorRef b) {
  const std::uint32_t even = Stored(a);
  const std::uint32_t odd = Stored(b);
  // The pattern follows surface coordinates, not r's corner: (0,0) and (1,1) get a, while (1,0)
  // gets b. Adjacent fills therefore line up with each other.
  ForEachPixelOf(r, [&](int x, int y) { return (x + y) % 2 == 0 ? even : odd; });
}

// Each character but a blank is an outlined box, one pixel in from its cell.
void MemorySurface::DrawGlyphs(Point at, std::string_view text, const FontDescription& font,
                               ColorRef color, const Rect& clip) {
  const int cell = SimCharWidth(font);
  const int height = std::abs(font.height);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A blank still advances the pen by one cell, because left is computed from the index i.
    if (text[i] == ' ') continue;
    const int left = at.x + static_cast<int>(i) * cell;
    // With cell 9 and height 16 at (0,0), the box is {0,1,8,15}. That is an 8-wide, 14-high
    // outline, leaving the cell's last column and one row above and below empty.
    const Rect box{left, at.y + 1, left + cell - 1, at.y + height - 1};
    for (int x = box.left; x < box.right; ++x) {
      Put({x, box.top}, color, clip);
      Put({x, box.bottom - 1}, color, clip);
    }
    for (int y = box.top; y < box.bottom; ++y) {
      Put({box.left, y}, color, clip);
      Put({box.right - 1, y}, color, clip);
    }
  }
}

void MemorySurface::DrawText(const Rect& box, std::string_view text, const FontDescription& font,
                             ColorRef color, HAlign h, VAlign v) {
  const int width = static_cast<int>(text.size()) * SimCharWidth(font);
  const int height = std::abs(font.height);
  int x = box.left;
  // Box 100 wide, three characters of cell 9: (100 - 27) / 2 = 36, so x = left + 36. Text wider
  // than the box starts left of it, and the box clip trims it.
  if (h == HAlign::kCenter) x = box.left + (box.Width() - width) / 2;
  if (h == HAlign::kRight) x = box.right - width;
  // Any vertical alignment other than kCenter draws from the top.
  const int y = v == VAlign::kCenter ? box.top + (box.Height() - height) / 2 : box.top;
  // The box is the clip, so glyphs never spill outside it.
  DrawGlyphs({x, y}, text, font, color, box);
}

void MemorySurface::DrawSymbol(const Rect& box, TitleSymbol /*symbol*/, const FontDescription& font,
                               ColorRef color) {
  // Every symbol kind draws the same '#', centred in the box.
  DrawText(box, "#", font, color, HAlign::kCenter, VAlign::kCenter);
}

void MemorySurface::TextOut(Point at, std::string_view text, const FontDescription& font,
                            ColorRef color) {
  // The only clip is the whole surface; Put still applies the paint region.
  DrawGlyphs(at, text, font, color, {0, 0, width_, height_});
}

void MemorySurface::StretchCopy(const Rect& dst_rect, const Surface& src, const Rect& src_rect) {
  // src must be a MemorySurface; static_cast does not check this.
  const auto& source = static_cast<const MemorySurface&>(src);
  if (dst_rect.Width() <= 0 || dst_rect.Height() <= 0) return;
  // When the source refuses, no destination pixel is written.
  if (!source.BeginCopy()) return;
  ForEachPixelOf(dst_rect, [&](int x, int y) {
    // Nearest-neighbour sampling with truncating division. Copying a 4-wide source into 8 pixels
    // maps offsets 0..7 to 0,0,1,1,2,2,3,3.
    const int sx = src_rect.left + (x - dst_rect.left) * src_rect.Width() / dst_rect.Width();
    const int sy = src_rect.top + (y - dst_rect.top) * src_rect.Height() / dst_rect.Height();
    // Points off the source read as black through CopySource. The colour is re-stored in this
    // surface's own form, so argb and plain surfaces can copy between each other.
    return Stored(source.CopySource({sx, sy}));
  });
}

ColorRef MemorySurface::GetPixel(Point p) const {
  // Outside the surface the result is kInvalidColor, which CopySource turns into 0.
  if (p.x < 0 || p.y < 0 || p.x >= width_ || p.y >= height_) return base::kInvalidColor;
  const std::uint32_t stored = pixels_[static_cast<std::size_t>(p.y * width_ + p.x)];
  return argb_ ? base::FromArgb(stored) : stored;
}

ColorRef MemorySurface::CopySource(Point p) const {
  const ColorRef c = GetPixel(p);
  return c == base::kInvalidColor ? 0 : c;
}

}  // namespace platform::sim
