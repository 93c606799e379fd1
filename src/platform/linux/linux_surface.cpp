/*
 * Keeps an owned, row-major block of width times height 32-bit pixels and draws into it. Every
 * call clips to clip_, which is the paint area cut to the surface's bounds; Resize and
 * SetPaintArea keep clip_ in step with both. Text and symbols go through the TextRenderer given at
 * construction, drawn onto a view of the same buffer. StretchCopy first reads its source through
 * ReadableSurface into source_, then scales it nearest-neighbour.
 */
#include "platform/linux/linux_surface.h"

#include <algorithm>

namespace platform::linux_desktop {

PixelSurface::PixelSurface(TextRenderer& text, int width, int height) : text_(text) {
  Resize(width, height);
}

void PixelSurface::Resize(int width, int height) {
  // Negative sizes become zero, giving an empty buffer.
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  const std::size_t count = static_cast<std::size_t>(width_) * height_;
  // Same pixel count, as with 10x20 to 20x10: the buffer is reused and only zeroed.
  if (count == pixels_.size()) {
    std::fill(pixels_.begin(), pixels_.end(), 0);
  } else {
    // A new vector: a buffer that shrinks gives its memory back.
    pixels_ = std::vector<std::uint32_t>(count, 0);
  }
  // Recomputes clip_ against the new bounds with the same paint area.
  SetPaintArea(paint_area_);
}

void PixelSurface::SetPaintArea(const Rect& area) {
  paint_area_ = area;
  clip_ = area.Intersect({0, 0, width_, height_});
}

void PixelSurface::FillRect(const Rect& r, ColorRef color) {
  const Rect area = r.Intersect(clip_);
  const std::uint32_t pixel = PixelOf(color);
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
    std::fill(row + area.left, row + area.right, pixel);
  }
}

void PixelSurface::FillChecker(const Rect& r, ColorRef a, ColorRef b) {
  const Rect area = r.Intersect(clip_);
  const std::uint32_t pixels[2] = {PixelOf(a), PixelOf(b)};
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
    // The colour follows the absolute x + y, so adjacent pixels alternate and separate fills line
    // up.
    for (int x = area.left; x < area.right; ++x) row[x] = pixels[(x + y) & 1];
  }
}

void PixelSurface::DrawText(const Rect& box, std::string_view text, const FontDescription& font,
                            ColorRef color, HAlign h, VAlign v) {
  const Rect clip = box.Intersect(clip_);
  if (clip.Empty() || text.empty()) return;
  const Size extent = text_.Extent(text, font);
  Point at = box.TopLeft();
  // A 75-wide box and 15-wide text put the pen 30 in. Text wider than the box starts left of it
  // and is clipped to the box.
  if (h == HAlign::kCenter) at.x = box.left + (box.Width() - extent.width) / 2;
  if (h == HAlign::kRight) at.x = box.right - extent.width;
  if (v == VAlign::kCenter) at.y = box.top + (box.Height() - extent.height) / 2;
  text_.Draw(View(), clip, at, text, font, color);
}

void PixelSurface::DrawSymbol(const Rect& box, TitleSymbol symbol, const FontDescription& font,
                              ColorRef color) {
  const Rect clip = box.Intersect(clip_);
  if (clip.Empty()) return;
  const int side = TextRenderer::SymbolSide(font);
  const Point at{box.left + (box.Width() - side) / 2, box.top + (box.Height() - side) / 2};
  TextRenderer::DrawSymbol(View(), clip, at, symbol, font, color);
}

void PixelSurface::TextOut(Point at, std::string_view text, const FontDescription& font,
                           ColorRef color) {
  // Only the surface's clip limits this text; no box does.
  if (clip_.Empty() || text.empty()) return;
  text_.Draw(View(), clip_, at, text, font, color);
}

void PixelSurface::StretchCopy(const Rect& dst_rect, const Surface& src, const Rect& src_rect) {
  if (dst_rect.Empty() || src_rect.Empty()) return;
  const Rect clip = dst_rect.Intersect(clip_);
  if (clip.Empty()) return;
  // Read first: a copy of a surface onto itself reads what was there.
  std::vector<std::uint32_t>& source = source_;
  // `src` must really be a ReadableSurface, since the static cast does not check.
  if (!static_cast<const ReadableSurface&>(src).ReadArea(src_rect, source)) return;
  const long src_w = src_rect.Width();
  const long src_h = src_rect.Height();
  for (int y = clip.top; y < clip.bottom; ++y) {
    // Nearest-neighbour rows: with a destination 46 high and a source 23 high, destination row 45
    // reads source row 45 * 23 / 46 = 22.
    const long sy = (y - dst_rect.top) * src_h / dst_rect.Height();
    const std::uint32_t* from = source.data() + sy * src_w;
    std::uint32_t* to = pixels_.data() + static_cast<std::size_t>(y) * width_;
    for (int x = clip.left; x < clip.right; ++x) {
      to[x] = from[(x - dst_rect.left) * src_w / dst_rect.Width()];
    }
  }
}

ColorRef PixelSurface::GetPixel(Point p) const {
  // Points off the surface give kInvalidColor.
  if (p.x < 0 || p.y < 0 || p.x >= width_ || p.y >= height_) return base::kInvalidColor;
  return base::FromArgb(pixels_[static_cast<std::size_t>(p.y) * width_ + p.x]);
}

bool PixelSurface::ReadArea(const Rect& area, std::vector<std::uint32_t>& out) const {
  // The output starts zeroed, so parts of `area` outside the surface stay black.
  out.assign(static_cast<std::size_t>(area.Width()) * area.Height(), 0);
  const Rect inside = area.Intersect({0, 0, width_, height_});
  for (int y = inside.top; y < inside.bottom; ++y) {
    const std::uint32_t* from = pixels_.data() + static_cast<std::size_t>(y) * width_;
    std::copy(
        from + inside.left, from + inside.right,
        out.begin() + static_cast<long>(y - area.top) * area.Width() + (inside.left - area.left));
  }
  return true;
}

}  // namespace platform::linux_desktop
