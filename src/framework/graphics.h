// Colours, fonts, drawing surfaces and bitmaps of the framework.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/scale.h"
#include "platform/platform.h"

namespace framework {

using base::Scale;

// A colour as the framework stores it: a Colour value 0x00BBGGRR, or, with
// the top bit set, a reference to one of the system's colours, which the
// low byte names (platform::SystemColor).
using Color = std::int32_t;

inline constexpr Color SystemColorRef(platform::SystemColor which) {
  return static_cast<Color>(0x80000000u | static_cast<std::uint32_t>(which));
}
inline constexpr Color kBlack = 0x000000;
inline constexpr Color kRed = 0x0000FF;
inline constexpr Color kWhite = 0xFFFFFF;
inline constexpr Color kActiveCaption = SystemColorRef(platform::SystemColor::kActiveCaption);
inline constexpr Color kInactiveCaption = SystemColorRef(platform::SystemColor::kInactiveCaption);
inline constexpr Color kWindowText = SystemColorRef(platform::SystemColor::kWindowText);
inline constexpr Color kCaptionText = SystemColorRef(platform::SystemColor::kActiveCaptionText);
inline constexpr Color kButtonFace = SystemColorRef(platform::SystemColor::kButtonFace);
inline constexpr Color kButtonShadow = SystemColorRef(platform::SystemColor::kButtonShadow);
inline constexpr Color kInactiveCaptionText =
    SystemColorRef(platform::SystemColor::kInactiveCaptionText);
inline constexpr Color kButtonHighlight = SystemColorRef(platform::SystemColor::kButtonHighlight);

// Resolves a system-colour reference through the system; other values pass.
// A reference to a colour the system does not have resolves to black.
base::ColorRef ResolveColor(Color color);

// The colour as a 32-bit buffer pixel, opaque.
base::Argb ArgbOf(Color color);

// A font of the layout: its face by its role, its height in pixels of a
// 96-DPI screen. What a Font is made with by default is the framework's
// default font: the body face at 8 points (11 pixels on a 96-DPI screen) in
// the window-text colour.
struct Font {
  platform::FaceRole role = platform::FaceRole::kBody;
  int height = -11;  // negative: character height in pixels
  Color color = kWindowText;

  // The font as the system draws it at `scale`: the height scaled.
  platform::FontDescription Description(const Scale& scale = Scale()) const;
  friend bool operator==(const Font&, const Font&) = default;
};

// A drawing surface object. It may be bound to a surface it does not own
// (the screen, for the length of one capture) or to none; every drawing
// operation on an unbound canvas raises InvalidOperation. It draws lines and
// text at its scale; rectangles and points are the surface's own pixels.
class Canvas {
 public:
  Canvas() = default;
  explicit Canvas(platform::Surface* surface, Scale scale = Scale())
      : surface_(surface), scale_(scale) {}
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void Bind(platform::Surface* surface) { surface_ = surface; }
  const Scale& scale() const { return scale_; }

  // Stretched copy of source_rect of `source` onto dest.
  void CopyRect(const base::Rect& dest, Canvas& source, const base::Rect& source_rect);
  base::ColorRef Pixel(base::Point p);
  void FillRect(const base::Rect& r, Color color);
  // A frame one layout pixel wide (scale().Line() pixels) inside r: top and
  // left edges in one colour, right and bottom edges in the other (a raised
  // or a sunken bevel).
  void Frame3D(const base::Rect& r, Color top_left, Color bottom_right);
  // Text in `box`, clipped to it, with the font at this canvas's scale.
  void TextRect(const base::Rect& box, std::string_view text, const Font& font, platform::HAlign h,
                platform::VAlign v);

  // A title button's pictogram centred in `box`, clipped to it, with the
  // font at this canvas's scale.
  void Symbol(const base::Rect& box, platform::TitleSymbol symbol, const Font& font);

  platform::Surface& Surface();

 private:
  platform::Surface* surface_ = nullptr;
  Scale scale_;
};

// Whether the session lets the program read the screen at all (a Wayland
// session does not).
bool ScreenCanBeRead();

// Binds a canvas to the whole screen for as long as it lives; when the
// screen cannot be had the canvas stays unbound.
class ScreenBinding {
 public:
  explicit ScreenBinding(Canvas& canvas);
  ~ScreenBinding();
  bool Bound() const { return screen_ != nullptr; }
  ScreenBinding(const ScreenBinding&) = delete;
  ScreenBinding& operator=(const ScreenBinding&) = delete;

 private:
  Canvas& canvas_;
  std::unique_ptr<platform::Surface> screen_;
};

// A 32-bit pixel buffer with a canvas and a font of its own (the default
// font until changed); its text is drawn at the scale it was made for.
class PixelBuffer {
 public:
  PixelBuffer(int width, int height, Scale scale = Scale());
  int Width() const { return width_; }
  int Height() const { return height_; }
  base::Argb* Bits() { return surface_->Pixels(); }
  const base::Argb* Bits() const { return surface_->Pixels(); }
  base::Argb Pixel(int x, int y) const { return Bits()[y * width_ + x]; }
  Canvas& canvas() { return canvas_; }
  platform::Surface& Surface() { return *surface_; }
  Font font;

  void Clear(base::Argb color);
  // Draws `source` enlarged `factor` times from the top-left corner: each of
  // its pixels becomes a factor x factor block; what does not fit is cut.
  void DrawEnlarged(const PixelBuffer& source, int factor);

 private:
  int width_;
  int height_;
  std::unique_ptr<platform::Surface> surface_;
  Canvas canvas_;
};

}  // namespace framework
