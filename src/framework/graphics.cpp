#include "framework/graphics.h"

#include <algorithm>
#include <string>

#include "framework/exceptions.h"
#include "framework/runtime.h"

namespace framework {
namespace {

// "<prefix>W x H pixels."
std::string SizedName(const char* prefix, int width, int height) {
  return prefix + std::to_string(width) + " x " + std::to_string(height) + " pixels.";
}

}  // namespace

base::ColorRef ResolveColor(Color color) {
  const auto value = static_cast<std::uint32_t>(color);
  if ((value & 0x80000000u) != 0) return Os().SysColor(static_cast<int>(value & 0xFF));
  return value;
}

Color32 ToColor32(Color color) { return base::ToArgb(ResolveColor(color)); }

Font DefaultFont() {
  Font font;
  // 8 points on this screen, rounded to whole pixels.
  font.height = -((8 * Os().ScreenDpi() + 36) / 72);
  return font;
}

platform::Surface& Canvas::Surface() {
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

ScreenBinding::ScreenBinding(Canvas& canvas) : canvas_(canvas), screen_(Os().AcquireScreen()) {
  canvas_.Bind(screen_);
}

ScreenBinding::~ScreenBinding() {
  canvas_.Bind(nullptr);
  if (screen_ != nullptr) Os().ReleaseScreen(screen_);
}

PixelBuffer::PixelBuffer(int width, int height)
    : font(DefaultFont()),
      width_(width),
      height_(height),
      surface_(Os().CreatePixelBuffer(width, height)),
      canvas_(surface_.get()) {
  if (surface_ == nullptr) {
    RaiseRefusedResource(SizedName("Could not create a pixel buffer of ", width, height));
  }
}

void PixelBuffer::Clear(Color32 color) { std::fill_n(Bits(), width_ * height_, color); }

void PixelBuffer::DrawEnlarged(const PixelBuffer& source, int factor) {
  const int width = std::min(width_, source.width_ * factor);
  const int height = std::min(height_, source.height_ * factor);
  Color32* to = Bits();
  const Color32* from = source.Bits();
  for (int y = 0; y < height; ++y) {
    const Color32* row = from + (y / factor) * source.width_;
    for (int x = 0; x < width; ++x) to[y * width_ + x] = row[x / factor];
  }
}

void PixelBuffer::Textout(int x, int y, std::string_view text) {
  surface_->TextOut({x, y}, text, font.Description(), ResolveColor(font.color));
}

void Canvas::Frame3D(const base::Rect& r, Color top_left, Color bottom_right) {
  platform::Surface& target = Surface();
  const base::ColorRef light = ResolveColor(top_left);
  const base::ColorRef dark = ResolveColor(bottom_right);
  target.FillRect({r.left, r.top, r.right - 1, r.top + 1}, light);
  target.FillRect({r.left, r.top, r.left + 1, r.bottom - 1}, light);
  target.FillRect({r.right - 1, r.top, r.right, r.bottom}, dark);
  target.FillRect({r.left, r.bottom - 1, r.right, r.bottom}, dark);
}

}  // namespace framework
