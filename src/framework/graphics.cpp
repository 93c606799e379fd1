#include "framework/graphics.h"

#include <algorithm>

#include "framework/exceptions.h"
#include "framework/runtime.h"

namespace framework {

base::ColorRef ColorToRGB(TColor color) {
  const auto value = static_cast<std::uint32_t>(color);
  if ((value & 0x80000000u) != 0) return Os().SysColor(static_cast<int>(value & 0xFF));
  return value;
}

TColor32 Color32(TColor color) { return base::ToArgb(ColorToRGB(color)); }

TFont DefaultFont() {
  TFont font;
  // 8 points on this screen, rounded to whole pixels.
  font.Height = -((8 * Os().ScreenDpi() + 36) / 72);
  return font;
}

platform::Surface& TCanvas::Surface() {
  if (surface_ == nullptr) throw EInvalidOperation(kNoCanvasHandle);
  return *surface_;
}

void TCanvas::CopyRect(const base::Rect& dest, TCanvas& source, const base::Rect& source_rect) {
  platform::Surface& target = Surface();
  target.StretchCopy(dest, source.Surface(), source_rect);
}

void TCanvas::StretchDraw(const base::Rect& dest, TBitmap& bitmap) {
  platform::Surface& target = Surface();
  target.StretchCopy(dest, bitmap.Canvas().Surface(), {0, 0, bitmap.Width(), bitmap.Height()});
}

base::ColorRef TCanvas::Pixel(base::Point p) { return Surface().GetPixel(p); }

void TCanvas::FillRect(const base::Rect& r, TColor color) {
  Surface().FillRect(r, ColorToRGB(color));
}

void TBitmap::SetWidth(int width) {
  if (width == width_) return;
  width_ = width;
  Recreate();
}

void TBitmap::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  Recreate();
}

void TBitmap::Recreate() {
  canvas_.Bind(nullptr);
  surface_.reset();
  if (width_ > 0 && height_ > 0) {
    surface_ = Os().CreateBitmap(width_, height_);
    canvas_.Bind(surface_.get());
  }
}

TBitmap32::TBitmap32(int width, int height)
    : Font(DefaultFont()),
      width_(width),
      height_(height),
      surface_(Os().CreatePixelBuffer(width, height)),
      canvas_(surface_.get()) {}

void TBitmap32::Clear(TColor32 color) { std::fill_n(Bits(), width_ * height_, color); }

void TBitmap32::Textout(int x, int y, std::string_view text) {
  surface_->TextOut({x, y}, text, Font.Spec(), ColorToRGB(Font.Color));
}

}  // namespace framework

namespace framework {

void TCanvas::Frame3D(const base::Rect& r, TColor top_left, TColor bottom_right) {
  platform::Surface& target = Surface();
  const base::ColorRef light = ColorToRGB(top_left);
  const base::ColorRef dark = ColorToRGB(bottom_right);
  target.FillRect({r.left, r.top, r.right - 1, r.top + 1}, light);
  target.FillRect({r.left, r.top, r.left + 1, r.bottom - 1}, light);
  target.FillRect({r.right - 1, r.top, r.right, r.bottom}, dark);
  target.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, dark);
}

}  // namespace framework
