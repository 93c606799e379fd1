// Windows bitmap font files (.fon), read without a font library: Wine's
// "MS Sans Serif" and Fixedsys, which the main window draws with at the
// usual scale, so that its first paint loads no FreeType.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/linux_symbols.h"

namespace platform::linux_desktop {

// One face of the file, at its one cell size: its glyphs are ink or none,
// each as wide as its advance and as high as the cell.
class BitmapStrike {
 public:
  // The strike whose font resource is `resource` (its header and glyphs);
  // nothing when it is not one that can be read.
  static std::unique_ptr<BitmapStrike> FromResource(std::vector<std::uint8_t> resource);

  int cell_height() const { return cell_height_; }
  // The cell without its internal leading, as Windows compares a negative
  // requested height.
  int character_height() const { return cell_height_ - internal_leading_; }
  int ascent() const { return ascent_; }
  int descent() const { return cell_height_ - ascent_; }

  // The glyph of character `c` (its code in the font's own 8-bit code page);
  // characters the font lacks draw its default character.
  GlyphImage Glyph(char32_t c) const;

 private:
  std::vector<std::uint8_t> resource_;
  int cell_height_ = 0;
  int internal_leading_ = 0;
  int ascent_ = 0;
  int first_char_ = 0;
  int last_char_ = 0;
  int default_char_ = 0;
  bool wide_offsets_ = false;  // 32-bit glyph offsets (version 3.0)
};

// The strikes of the file at `path`, in its order; none when it cannot be
// read as a Windows font file.
std::vector<std::shared_ptr<const BitmapStrike>> ReadBitmapFontFile(const std::string& path);

// NOTE: a Windows bitmap font file holds one face per cell size; Windows
// takes the largest whose character height (cell height, for a positive
// request) does not exceed the request, else the smallest. "MS Sans Serif"
// -11 is the 13-pixel cell, -16 to -30 the 20-pixel one.
std::shared_ptr<const BitmapStrike> ChooseStrike(
    const std::vector<std::shared_ptr<const BitmapStrike>>& strikes, int height);

}  // namespace platform::linux_desktop
