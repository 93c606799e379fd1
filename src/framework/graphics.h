// Colours, fonts, drawing surfaces and bitmaps of the framework.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace framework {

// A colour as the framework stores it: a Colour value 0x00BBGGRR, or, with
// the top bit set, a reference to a system colour whose index is the low byte.
using TColor = std::int32_t;

inline constexpr TColor SysColorRef(int index) {
  return static_cast<TColor>(0x80000000u | static_cast<std::uint32_t>(index));
}
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clActiveCaption = SysColorRef(platform::syscolor::kActiveCaption);
inline constexpr TColor clInactiveCaption = SysColorRef(platform::syscolor::kInactiveCaption);
inline constexpr TColor clWindowText = SysColorRef(platform::syscolor::kWindowText);
inline constexpr TColor clCaptionText = SysColorRef(platform::syscolor::kCaptionText);
inline constexpr TColor clBtnFace = SysColorRef(platform::syscolor::kBtnFace);
inline constexpr TColor clBtnShadow = SysColorRef(platform::syscolor::kBtnShadow);
inline constexpr TColor clInactiveCaptionText =
    SysColorRef(platform::syscolor::kInactiveCaptionText);
inline constexpr TColor clBtnHighlight = SysColorRef(platform::syscolor::kBtnHighlight);

// Resolves a system-colour reference through the system; other values pass.
base::ColorRef ColorToRGB(TColor color);

// A 32-bit buffer pixel: alpha, red, green, blue from the top byte down.
using TColor32 = std::uint32_t;
TColor32 Color32(TColor color);

enum class TFontStyle : std::uint8_t { fsRegular, fsBold };

struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = -11;  // negative: character height in pixels
  int Charset = platform::kDefaultCharset;
  TColor Color = clWindowText;
  TFontStyle Style = TFontStyle::fsRegular;

  platform::FontSpec Spec() const { return {Name, Height, Charset, Style == TFontStyle::fsBold}; }
  friend bool operator==(const TFont&, const TFont&) = default;
};

inline constexpr int SRCCOPY = 0x00CC0020;

class TBitmap;

// A drawing surface object. It may be bound to a surface it does not own
// (the screen, for the length of one capture) or to none; every drawing
// operation on an unbound canvas raises EInvalidOperation.
class TCanvas {
 public:
  TCanvas() = default;
  explicit TCanvas(platform::Surface* surface) : surface_(surface) {}
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  void Bind(platform::Surface* surface) { surface_ = surface; }
  bool HandleAllocated() const { return surface_ != nullptr; }

  int CopyMode = SRCCOPY;

  // Stretched copy of source_rect of `source` onto dest (the CopyMode applies).
  void CopyRect(const base::Rect& dest, TCanvas& source, const base::Rect& source_rect);
  // Draws the whole bitmap stretched onto dest.
  void StretchDraw(const base::Rect& dest, TBitmap& bitmap);
  base::ColorRef Pixel(base::Point p);
  void FillRect(const base::Rect& r, TColor color);
  // A one-pixel frame: top and left edges in one colour, right and bottom
  // edges in the other (a raised or a sunken bevel).
  void Frame3D(const base::Rect& r, TColor top_left, TColor bottom_right);

  platform::Surface& Surface();

 private:
  platform::Surface* surface_ = nullptr;
};

// A device-dependent bitmap with a canvas of its own. The surface is made
// once both sides are set.
class TBitmap {
 public:
  TBitmap() = default;
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetWidth(int width);
  void SetHeight(int height);
  TCanvas& Canvas() { return canvas_; }

 private:
  void Recreate();
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<platform::Surface> surface_;
  TCanvas canvas_;
};

// A 32-bit pixel buffer with a canvas and a font of its own.
class TBitmap32 {
 public:
  TBitmap32(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }
  TColor32* Bits() { return surface_->Pixels(); }
  const TColor32* Bits() const { return surface_->Pixels(); }
  TColor32 Pixel(int x, int y) const { return Bits()[y * width_ + x]; }
  TCanvas& Canvas() { return canvas_; }
  platform::Surface& Surface() { return *surface_; }
  TFont Font;

  void Clear(TColor32 color);
  // Text with the buffer's font at `at`, transparent background.
  void Textout(int x, int y, std::string_view text);

 private:
  int width_;
  int height_;
  std::unique_ptr<platform::Surface> surface_;
  TCanvas canvas_;
};

// The framework's default font: "MS Sans Serif" at 8 points on this screen.
TFont DefaultFont();

}  // namespace framework
