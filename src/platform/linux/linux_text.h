// Text and the title-button symbols of the Linux backends, drawn in software
// into 32-bit pixels in memory (every surface of theirs is such a buffer;
// windows show theirs through their system). Each face role has the face
// and sizes that the Windows build draws it with, so that both look alike.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace platform::linux_desktop {

// 32-bit pixels (alpha, red, green, blue; row 0 at the top), `width` per row.
struct PixelView {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

// Where Wine's own fonts lie (Debian's fonts-wine): the faces of the
// Windows build, opened straight from their files.
inline constexpr const char* kWineFontFolder = "/usr/share/wine/fonts";

// Realises fonts on first use and keeps them until ReleaseFonts or its end.
// The roles' faces come from Wine's font files in `wine_fonts`, or where
// those are missing from fontconfig. Text in the symbol face takes room and
// draws nothing: its pictograms are DrawSymbol's.
class TextRenderer {
 public:
  explicit TextRenderer(std::string wine_fonts = kWineFontFolder);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // The advance of `text` and the height of the font's character cell.
  Size Extent(std::string_view text, const FontDescription& font);
  // Draws `text` with its first character cell's top-left corner at `at`,
  // blended onto `target` and clipped to `clip` (target coordinates).
  void Draw(PixelView target, const Rect& clip, Point at, std::string_view text,
            const FontDescription& font, ColorRef color);
  // The side of the square cell of a title button's pictogram.
  static int SymbolSide(const FontDescription& font);
  // Draws the pictogram with its cell's top-left corner at `at`, as Draw
  // draws text.
  static void DrawSymbol(PixelView target, const Rect& clip, Point at, TitleSymbol symbol,
                         const FontDescription& font, ColorRef color);
  void ReleaseFonts();

 private:
  struct Fonts;
  std::unique_ptr<Fonts> fonts_;
};

// The characters of a text: UTF-8, where a byte that starts no valid
// sequence stands for itself (Latin-1), as the Windows build's 8-bit texts
// do.
std::vector<char32_t> DecodeText(std::string_view text);

// The system colours, as the Windows build shows them by default.
ColorRef SystemColorValue(SystemColor which);

}  // namespace platform::linux_desktop
