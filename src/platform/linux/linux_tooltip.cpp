/*
 * Sizes the picture to the hint text in the message face at the given DPI, plus a scaled margin
 * and a frame line on each side. It then fills the frame, fills the background and draws the text.
 */
#include "platform/linux/linux_tooltip.h"

#include "base/scale.h"
#include "platform/linux/linux_message_box.h"

namespace platform::linux_desktop {
namespace {

// The tooltip colours Windows shows by default.
constexpr ColorRef kInfoBackground = base::Rgb(0xFF, 0xFF, 0xE1);
constexpr ColorRef kInfoText = base::Rgb(0, 0, 0);

// Layout units at 96 DPI: the text's margin inside the frame.
constexpr int kMarginX = 4;
constexpr int kMarginY = 2;

}  // namespace

Size DrawTooltip(PixelSurface& picture, TextRenderer& text_renderer, std::string_view text,
                 int dpi) {
  const base::Scale scale(dpi);
  const FontDescription font = MessageFont(dpi);
  const Size extent = text_renderer.Extent(text, font);
  const int line = scale.Line();
  // Each side adds one margin and one frame line, so the width is the text's advance plus 2 ×
  // (margin + line).
  const Size size{extent.width + 2 * (scale.Of(kMarginX) + line),
                  extent.height + 2 * (scale.Of(kMarginY) + line)};
  picture.Resize(size.width, size.height);
  // Filling everything with the text colour, then the inset rectangle with the background, leaves
  // a frame `line` pixels wide; swapping these two fills would lose it.
  picture.FillRect({0, 0, size.width, size.height}, kInfoText);
  picture.FillRect({line, line, size.width - line, size.height - line}, kInfoBackground);
  picture.TextOut({line + scale.Of(kMarginX), line + scale.Of(kMarginY)}, text, font, kInfoText);
  return size;
}

}  // namespace platform::linux_desktop
