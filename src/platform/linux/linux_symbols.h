// The title buttons' pictograms, drawn here because Linux has no symbol font
// that holds them: close, help (the About button), minimise and the bullet
// (Stay Topmost), at any height, crisp as a hinted font draws them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace platform::linux_desktop {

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

// The side of the symbol face's character cell for a font height as a
// FontDescription gives it (negative: the character height; positive: the
// cell height). The cell is the em square, with nothing below the baseline,
// so both mean the same.
int SymbolCellSide(int font_height);

// The pictogram of `symbol` in a cell of `side` pixels, advancing by the
// cell's width.
GlyphImage SymbolGlyph(TitleSymbol symbol, int side);

}  // namespace platform::linux_desktop
