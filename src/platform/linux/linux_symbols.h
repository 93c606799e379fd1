// The title-button pictograms of the Windows symbol font, drawn here because
// Linux has none: close ("r"), help ("s", the About button), minimise ("0")
// and the bullet ("n", Stay Topmost), at any height, crisp as the hinted
// font draws them.
#pragma once

#include <cstdint>
#include <vector>

namespace platform::x11 {

// One glyph as ink coverage: `width` x `height` values from 0 (none) to 255
// (full), row by row, placed `left` pixels right of the pen and `top` rows
// below the top of the character cell; the pen then moves on by `advance`.
struct GlyphImage {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int advance = 0;
  std::vector<std::uint8_t> coverage;

  std::uint8_t At(int x, int y) const {
    return coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)];
  }
};

// The side of the symbol font's character cell for a font height as a
// FontDescription gives it (negative: the character height; positive: the
// cell height). The font's cell is its em square, with nothing below the
// baseline, so both mean the same.
int SymbolCellSide(int font_height);

// The pictogram of `c` in a cell of `side` pixels, advancing by the cell's
// width; characters without one draw nothing.
GlyphImage SymbolGlyph(char c, int side);

}  // namespace platform::x11
