// The surfaces of the Linux backends. Every drawing target is 32-bit ARGB
// pixels in memory: pixel buffers, and the back buffers that windows paint
// into and show through their system. The screen is read, never drawn on.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/linux/linux_text.h"
#include "platform/platform.h"

namespace platform::linux_desktop {

// A surface that can hand out the pixels of an area, the source side of a
// stretched copy.
class ReadableSurface : public Surface {
 public:
  // The pixels of `area` (this surface's coordinates) row by row into `out`
  // (resized to the area), black where this surface has none; false when
  // they cannot be read at all.
  virtual bool ReadArea(const Rect& area, std::vector<std::uint32_t>& out) const = 0;
};

// 32-bit pixels in memory, owned. Drawing is clipped to the surface and to
// its paint area.
class PixelSurface final : public ReadableSurface {
 public:
  PixelSurface(TextRenderer& text, int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // A new size; the pixels start black.
  void Resize(int width, int height);
  // Drawing from now on lands only in `area` (kEverywhere: all of it).
  void SetPaintArea(const Rect& area);
  const std::uint32_t* Data() const { return pixels_.data(); }

  void FillRect(const Rect& r, ColorRef color) override;
  void FillChecker(const Rect& r, ColorRef a, ColorRef b) override;
  void DrawText(const Rect& box, std::string_view text, const FontDescription& font, ColorRef color,
                HAlign h, VAlign v) override;
  void DrawSymbol(const Rect& box, TitleSymbol symbol, const FontDescription& font,
                  ColorRef color) override;
  void TextOut(Point at, std::string_view text, const FontDescription& font,
               ColorRef color) override;
  void StretchCopy(const Rect& dst_rect, const Surface& src, const Rect& src_rect) override;
  ColorRef GetPixel(Point p) const override;
  std::uint32_t* Pixels() override { return pixels_.data(); }
  Rect PaintArea() const override { return paint_area_; }
  bool ReadArea(const Rect& area, std::vector<std::uint32_t>& out) const override;

 private:
  PixelView View() { return {pixels_.data(), width_, height_}; }

  TextRenderer& text_;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
  Rect paint_area_ = kEverywhere;
  // The paint area within the surface: where drawing may land.
  Rect clip_;
  // What a stretched copy reads, kept for the next one.
  std::vector<std::uint32_t> source_;
};

// A pixel as a 32-bit buffer holds it: the colour, alpha 0 as GDI leaves it.
constexpr std::uint32_t PixelOf(ColorRef color) { return base::ToArgb(color, 0); }

}  // namespace platform::linux_desktop
