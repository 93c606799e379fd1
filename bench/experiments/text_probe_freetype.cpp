// Text through FreeType alone, the face opened from a fixed path (Wine's
// "MS Sans Serif"), without fontconfig: what fontconfig adds to Tintova's
// way is the difference to text_probe_tintova.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string_view>
#include <vector>

#include "text_probe.h"

namespace {

// Renders the probe line into a pixel buffer in memory, then puts it on the window; false when
// FreeType or the font file fails to open.
bool Paint(const bench::ProbeWindow& window) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(window.width) * window.height,
                                    bench::kProbeFace);
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  FT_Face face = nullptr;
  if (FT_New_Face(library, "/usr/share/wine/fonts/sserife.fon", 0, &face) != 0) {
    FT_Done_FreeType(library);
    return false;
  }
  // The .fon face holds bitmap strikes only, so its first fixed size is selected instead of
  // setting a pixel size.
  FT_Select_Size(face, 0);
  FT_Set_Charmap(face, face->charmaps[0]);
  // Metrics are 26.6 fixed point; shifting by 6 gives whole pixels, e.g. 704 >> 6 = 11.
  const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  int pen = bench::kProbeTextX;
  for (const char c : std::string_view(bench::kProbeText)) {
    // A character whose glyph fails to load is skipped without moving the pen.
    if (FT_Load_Char(face, static_cast<unsigned char>(c), FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    for (unsigned y = 0; y < slot->bitmap.rows; ++y) {
      for (unsigned x = 0; x < slot->bitmap.width; ++x) {
        // Bitmaps are 1 bit a pixel, high bit first: x = 10 reads byte 1 with mask 0x80 >> 2 =
        // 0x20.
        if ((slot->bitmap.buffer[y * slot->bitmap.pitch + x / 8] & (0x80 >> (x % 8))) == 0)
          continue;
        const int px = pen + slot->bitmap_left + static_cast<int>(x);
        // The baseline lies at kProbeTextY + ascent, and bitmap_top counts upward from it to the
        // glyph's top row.
        const int py = bench::kProbeTextY + ascent - slot->bitmap_top + static_cast<int>(y);
        pixels[static_cast<std::size_t>(py) * window.width + px] = bench::kProbeInk;
      }
    }
    pen += static_cast<int>(slot->advance.x >> 6);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  bench::PutPixels(window, pixels.data());
  return true;
}

}  // namespace

int main() { return bench::RunProbe(Paint); }
