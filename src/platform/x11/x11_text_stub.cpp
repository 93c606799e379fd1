// A stand-in for the text renderer until the real one arrives: each
// character an outlined box.
#include <cstdlib>

#include "platform/x11/x11_text.h"

namespace platform::x11 {

struct TextRenderer::Fonts {};

TextRenderer::TextRenderer() = default;
TextRenderer::~TextRenderer() = default;

Size TextRenderer::Extent(std::string_view text, const FontDescription& font) {
  const int height = std::abs(font.height) + 2;
  return {static_cast<int>(text.size()) * (height / 2), height};
}

// Each non-space character is drawn as the one-pixel outline of a box in its cell, inset 1 pixel
// at the sides and 2 at top and bottom. Only pixels inside both `clip` and the target are written.
void TextRenderer::Draw(PixelView target, const Rect& clip, Point at, std::string_view text,
                        const FontDescription& font, ColorRef color) {
  const int height = std::abs(font.height) + 2;
  const int cell = height / 2;
  const Rect area = clip.Intersect({0, 0, target.width, target.height});
  const std::uint32_t pixel = base::ToArgb(color, 0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') continue;
    const Rect box =
        Rect::FromSize(at.x + static_cast<int>(i) * cell + 1, at.y + 2, cell - 2, height - 4);
    for (int y = box.top; y < box.bottom; ++y) {
      for (int x = box.left; x < box.right; ++x) {
        const bool edge =
            y == box.top || y == box.bottom - 1 || x == box.left || x == box.right - 1;
        // Rows are indexed as target.width pixels long.
        if (edge && area.Contains({x, y})) target.pixels[y * target.width + x] = pixel;
      }
    }
  }
}

void TextRenderer::ReleaseFonts() {}

// Each listed colour is a fixed value that does not come from the desktop; a value the switch does
// not list gives 0.
ColorRef SystemColorValue(SystemColor which) {
  switch (which) {
    case SystemColor::kActiveCaption:
      return base::Rgb(0x00, 0x00, 0x80);
    case SystemColor::kInactiveCaption:
      return base::Rgb(0x80, 0x80, 0x80);
    case SystemColor::kActiveCaptionText:
      return base::Rgb(0xFF, 0xFF, 0xFF);
    case SystemColor::kInactiveCaptionText:
      return base::Rgb(0xC0, 0xC0, 0xC0);
    case SystemColor::kWindowText:
      return base::Rgb(0, 0, 0);
    case SystemColor::kButtonFace:
      return base::Rgb(0xC0, 0xC0, 0xC0);
    case SystemColor::kButtonShadow:
      return base::Rgb(0x80, 0x80, 0x80);
    case SystemColor::kButtonHighlight:
      return base::Rgb(0xFF, 0xFF, 0xFF);
  }
  return 0;
}

}  // namespace platform::x11
