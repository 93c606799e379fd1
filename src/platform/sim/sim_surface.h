// Pixel surfaces of the simulated desktop.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace platform::sim {

// The cell width of the simulated font: every character is a box this wide
// (spacing included) and as high as the font.
int SimCharWidth(const FontDescription& font);

// A grid of pixels in memory. A pixel buffer stores 32-bit alpha-red-green-
// blue words; other surfaces store colours as the system reports them.
class MemorySurface : public Surface {
 public:
  MemorySurface(int width, int height, bool argb);

  int Width() const { return width_; }
  int Height() const { return height_; }
  void Resize(int width, int height);
  // While a window paints: the areas it asked to repaint, the only pixels
  // that drawing reaches (empty: every pixel). The paint area is their
  // bounds.
  void SetPaintRegion(const std::vector<Rect>& region);
  Rect PaintArea() const override { return region_.empty() ? kEverywhere : region_bounds_; }

  void FillRect(const Rect& r, ColorRef color) override;
  void FillChecker(const Rect& r, ColorRef a, ColorRef b) override;
  void DrawText(const Rect& box, std::string_view text, const FontDescription& font, ColorRef color,
                HAlign h, VAlign v) override;
  // A pictogram is one character's box.
  void DrawSymbol(const Rect& box, TitleSymbol symbol, const FontDescription& font,
                  ColorRef color) override;
  void TextOut(Point at, std::string_view text, const FontDescription& font,
               ColorRef color) override;
  void StretchCopy(const Rect& dst_rect, const Surface& src, const Rect& src_rect) override;
  ColorRef GetPixel(Point p) const override;
  std::uint32_t* Pixels() override { return argb_ ? pixels_.data() : nullptr; }

  // What a copy from this surface reads at a point: black where it has nothing.
  virtual ColorRef CopySource(Point p) const;
  // A copy from this surface begins; false when it cannot be read, and the
  // copy then leaves its destination as it was.
  virtual bool BeginCopy() const { return true; }

 protected:
  void Put(Point p, ColorRef color, const Rect& clip);
  void DrawGlyphs(Point at, std::string_view text, const FontDescription& font, ColorRef color,
                  const Rect& clip);

 private:
  bool InRegion(Point p) const;
  // A colour as this surface stores it.
  std::uint32_t Stored(ColorRef color) const;
  // Sets each pixel of `r` that the surface and the paint region have to
  // pixel(x, y).
  template <class F>
  void ForEachPixelOf(const Rect& r, F&& pixel);

  int width_;
  int height_;
  bool argb_;
  std::vector<std::uint32_t> pixels_;
  std::vector<Rect> region_;
  Rect region_bounds_;
};

}  // namespace platform::sim
