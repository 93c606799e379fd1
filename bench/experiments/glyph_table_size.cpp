// Reckons what a compiled-in glyph table for Tintova's window would weigh:
// the 95 printable ASCII characters of every font the window draws text
// with at 96, 120, 144 and 192 DPI, rendered by FreeType from the faces the
// X11 backend uses (Wine's, and DejaVu Sans Mono for the fixed-pitch face),
// at 1 bit a pixel for the bitmap faces and 8 for the smoothed ones, plus 4
// bytes of metrics a glyph.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <string>

namespace {

constexpr char kWine[] = "/usr/share/wine/fonts/";

// Bytes of the table for one font; -1 when its file is missing.
long TableBytes(FT_Library library, const char* file, int ppem, bool bold) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, file, 0, &face) != 0) return -1;
  const bool scalable = FT_IS_SCALABLE(face);
  if (scalable) {
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem));
  } else {
    FT_Select_Size(face, 0);
  }
  if (face->charmap == nullptr && face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
  long bytes = 0;
  for (FT_ULong c = 32; c < 127; ++c) {
    if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
    const long width = face->glyph->bitmap.width + (bold && !scalable ? 1 : 0);
    const long rows = face->glyph->bitmap.rows;
    bytes += (scalable ? width : (width + 7) / 8) * rows + 4;
  }
  FT_Done_Face(face);
  return bytes;
}

std::string Path(const char* name) { return std::string(kWine) + name; }

}  // namespace

int main() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return 1;
  long total = 0;
  for (const int dpi : {96, 120, 144, 192}) {
    const int form = (11 * dpi + 48) / 96;
    const int hex = (12 * dpi + 48) / 96;
    long bytes = 0;
    if (dpi == 96) {
      bytes = TableBytes(library, Path("sserife.fon").c_str(), 0, false) +
              TableBytes(library, Path("sserife.fon").c_str(), 0, true) +
              TableBytes(library, Path("vgafix.fon").c_str(), 0, false);
    } else {
      bytes =
          TableBytes(library, Path("tahoma.ttf").c_str(), form, false) +
          TableBytes(library, Path("tahomabd.ttf").c_str(), form, true) +
          TableBytes(library, "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", hex, false);
    }
    std::printf("%d DPI: %ld bytes\n", dpi, bytes);
    total += bytes;
  }
  std::printf("glyph table for the four scales: %ld bytes (%ld KB)\n", total, total / 1024);
  FT_Done_FreeType(library);
  return 0;
}
