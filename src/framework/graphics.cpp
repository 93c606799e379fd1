/*
 * Turns the framework's colours into system colour values and hands drawing to the platform
 * surface. A Canvas draws only through a bound surface, resolving each colour and sizing each font
 * to its own scale first. PixelBuffer owns a system pixel buffer with a canvas on it, and
 * ScreenBinding lends the screen to a canvas for the binding's lifetime.
 */
#include "framework/graphics.h"

#include <algorithm>
#include <string>

#include "framework/exceptions.h"
#include "framework/runtime.h"

namespace framework {
namespace {

// "<prefix>W x H pixels."
std::string SizedName(const char* prefix, int width, int height) {
  // For example, prefix "Could not create a pixel buffer of ", 640 and 480 give "Could not create
  // a pixel buffer of 640 x 480 pixels."
  return prefix + std::to_string(width) + " x " + std::to_string(height) + " pixels.";
}

}  // namespace

base::ColorRef ResolveColor(Color color) {
  const auto value = static_cast<std::uint32_t>(color);
  // With the top bit clear the colour is already a colour value; with it set, the low byte picks a
  // system colour.
  if ((value & 0x80000000u) == 0) return value;
  // kButtonHighlight is the last colour the seam names; beyond it (an
  // unreadable pixel's all-ones, for one) the system has none.
  const std::uint32_t which = value & 0xFF;
  if (which > static_cast<std::uint32_t>(platform::SystemColor::kButtonHighlight)) return 0;
  return Os().SysColor(static_cast<platform::SystemColor>(which));
}

base::Argb ArgbOf(Color color) { return base::ToArgb(ResolveColor(color)); }

platform::FontDescription Font::Description(const Scale& scale) const {
  return {role, scale.Of(height), scale.IsDesign()};
}

platform::Surface& Canvas::Surface() {
  // Every drawing call comes through here, so a canvas with no surface bound throws instead of
  // drawing.
  if (surface_ == nullptr) throw InvalidOperation(kNoCanvasHandle);
  return *surface_;
}

void Canvas::CopyRect(const base::Rect& dest, Canvas& source, const base::Rect& source_rect) {
  platform::Surface& target = Surface();
  target.StretchCopy(dest, source.Surface(), source_rect);
}

base::ColorRef Canvas::Pixel(base::Point p) { return Surface().GetPixel(p); }

void Canvas::FillRect(const base::Rect& r, Color color) {
  Surface().FillRect(r, ResolveColor(color));
}

void Canvas::TextRect(const base::Rect& box, std::string_view text, const Font& font,
                      platform::HAlign h, platform::VAlign v) {
  // Empty text reaches the surface not at all, so no font is described for it.
  if (text.empty()) return;
  Surface().DrawText(box, text, font.Description(scale_), ResolveColor(font.color), h, v);
}

void Canvas::Symbol(const base::Rect& box, platform::TitleSymbol symbol, const Font& font) {
  Surface().DrawSymbol(box, symbol, font.Description(scale_), ResolveColor(font.color));
}

bool ScreenCanBeRead() { return Os().CanReadScreen(); }

ScreenBinding::ScreenBinding(Canvas& canvas) : canvas_(canvas), screen_(Os().AcquireScreen()) {
  canvas_.Bind(screen_.get());
}

// Unbinding here makes later drawing on the canvas throw rather than use the released screen.
ScreenBinding::~ScreenBinding() { canvas_.Bind(nullptr); }

PixelBuffer::PixelBuffer(int width, int height, Scale scale)
    : width_(width),
      height_(height),
      surface_(Os().CreatePixelBuffer(width, height)),
      canvas_(surface_.get(), scale) {
  if (surface_ == nullptr) {
    RaiseRefusedResource(SizedName("Could not create a pixel buffer of ", width, height));
  }
}

void PixelBuffer::Clear(base::Argb color) { std::fill_n(Bits(), width_ * height_, color); }

// Each source pixel becomes a factor-by-factor block, clipped to this buffer: with factor 3,
// target (7, 4) reads source (2, 1).
void PixelBuffer::DrawEnlarged(const PixelBuffer& source, int factor) {
  const int width = std::min(width_, source.width_ * factor);
  const int height = std::min(height_, source.height_ * factor);
  base::Argb* to = Bits();
  const base::Argb* from = source.Bits();
  for (int y = 0; y < height; ++y) {
    const base::Argb* row = from + (y / factor) * source.width_;
    for (int x = 0; x < width; ++x) to[y * width_ + x] = row[x / factor];
  }
}

void Canvas::Frame3D(const base::Rect& r, Color top_left, Color bottom_right) {
  platform::Surface& target = Surface();
  const base::ColorRef light = ResolveColor(top_left);
  const base::ColorRef dark = ResolveColor(bottom_right);
  // Each light line stops short of the far corner by the line's width,
  // where the dark one turns; the dark lines run to the ends.
  const int w = scale_.Line();
  target.FillRect({r.left, r.top, r.right - w, r.top + w}, light);
  target.FillRect({r.left, r.top, r.left + w, r.bottom - w}, light);
  target.FillRect({r.right - w, r.top, r.right, r.bottom}, dark);
  target.FillRect({r.left, r.bottom - w, r.right, r.bottom}, dark);
}

}  // namespace framework
