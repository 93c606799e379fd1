// Text and the title-button symbols for the X11 backend, drawn in software
// into 32-bit pixels in memory (every X11 surface is such a buffer; windows
// show theirs with XPutImage). Faces and sizes follow the Windows build's:
// a FontDescription means the same on both.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/platform.h"

namespace platform::x11 {

// 32-bit pixels (alpha, red, green, blue; row 0 at the top), `width` per row.
struct PixelView {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

// Realises fonts on first use and keeps them until ReleaseFonts or its end.
// Characters of a symbol-charset font (Charset::kSymbol, the title buttons'
// face) are drawn as the Windows symbol font draws them at that height.
class TextRenderer {
 public:
  TextRenderer();
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // The advance of `text` and the height of the font's character cell.
  Size Extent(std::string_view text, const FontDescription& font);
  // Draws `text` with its first character cell's top-left corner at `at`,
  // blended onto `target` and clipped to `clip` (target coordinates).
  void Draw(PixelView target, const Rect& clip, Point at, std::string_view text,
            const FontDescription& font, ColorRef color);
  void ReleaseFonts();

 private:
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
};

// The system colours, as the Windows build shows them by default.
ColorRef SystemColorValue(SystemColor which);

}  // namespace platform::x11
