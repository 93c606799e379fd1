// Text from a glyph table compiled into the program, drawn into 32-bit
// pixels in memory and put on the window: the way without a dependency.
// The table holds the glyphs of the probe's line only, 11 pixels high; a
// table for every character, face, style and scale the window uses weighs
// what docs/decisions.md reckons.
#include <cstring>
#include <string_view>
#include <vector>

#include "text_probe.h"

namespace {

struct TableGlyph {
  char c;
  int advance;
  const char* rows[11];  // '#' inked, from the top of the cell
};

// clang-format off
constexpr TableGlyph kGlyphs[] = {
    {'D', 8, {"####   ", "#   #  ", "#    # ", "#    # ", "#    # ", "#    # ", "#    # ", "#   #  ", "####   ", "", ""}},
    {'r', 3, {"", "", "", "# #", "## ", "#  ", "#  ", "#  ", "#  ", "", ""}},
    {'a', 6, {"", "", "", " ### ", "    #", " ####", "#   #", "#   #", " ####", "", ""}},
    {'g', 6, {"", "", "", " ####", "#   #", "#   #", "#   #", "#   #", " ####", "    #", " ### "}},
    {'!', 3, {"#", "#", "#", "#", "#", "#", "#", "", "#", "", ""}},
    {' ', 3, {"", "", "", "", "", "", "", "", "", "", ""}},
    {'-', 3, {"", "", "", "", "", "##", "", "", "", "", ""}},
    {'>', 6, {"", "", "#    ", " #   ", "  #  ", "   # ", "  #  ", " #   ", "#    ", "", ""}},
};
// clang-format on

bool Paint(const bench::ProbeWindow& window) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(window.width) * window.height,
                                    bench::kProbeFace);
  int pen = bench::kProbeTextX;
  for (const char c : std::string_view(bench::kProbeText)) {
    for (const TableGlyph& glyph : kGlyphs) {
      if (glyph.c != c) continue;
      for (int y = 0; y < 11; ++y) {
        const int length = static_cast<int>(std::strlen(glyph.rows[y]));
        for (int x = 0; x < length; ++x) {
          if (glyph.rows[y][x] != '#') continue;
          pixels[static_cast<std::size_t>(bench::kProbeTextY + y) * window.width + pen + x] =
              bench::kProbeInk;
        }
      }
      pen += glyph.advance;
    }
  }
  bench::PutPixels(window, pixels.data());
  return true;
}

}  // namespace

int main() { return bench::RunProbe(Paint); }
