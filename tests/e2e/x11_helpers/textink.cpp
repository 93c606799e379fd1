// Tells where the ink of a text falls when the native X11 build draws it at (0, 0), as
// textink.exe tells it for the Wine prefix: "LEFT TOP RIGHT BOTTOM INK" (inclusive pixels; "none"
// for no ink). INK is how much ink there is, in 255ths of a fully inked pixel (the text is black
// on white, so a pixel's share is how dark it is): bold text has more than regular text of the
// same face and size. Given a background and a text colour (RRGGBB) as well, it draws the text so
// and prints the pixels of the ink's rectangle instead, "WIDTH HEIGHT" and then a line of RRGGBB
// words a row, for a test that looks for the text in a window of the program.
//
//   textink FACE HEIGHT BOLD(0|1) FIXED_PITCH(0|1) CHARSET TEXT [BACKGROUND TEXT_COLOUR]
//
// CHARSET as Windows numbers it: 0 ANSI, 1 default, 2 symbol.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/linux/linux_text.h"

namespace {

platform::Charset CharsetOf(int windows_charset) {
  switch (windows_charset) {
    case 0:
      return platform::Charset::kAnsi;
    case 2:
      return platform::Charset::kSymbol;
    default:
      return platform::Charset::kDefault;
  }
}

platform::ColorRef ColourOf(const char* rrggbb) {
  const auto value = static_cast<std::uint32_t>(std::strtoul(rrggbb, nullptr, 16));
  return base::Rgb(static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                   static_cast<std::uint8_t>(value));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7 && argc != 9) {
    std::fprintf(stderr,
                 "usage: textink FACE HEIGHT BOLD FIXED_PITCH CHARSET TEXT [BACKGROUND COLOUR]\n");
    return 2;
  }
  const bool image = argc == 9;
  const platform::ColorRef background = image ? ColourOf(argv[7]) : base::Rgb(255, 255, 255);
  const platform::ColorRef ink = image ? ColourOf(argv[8]) : base::Rgb(0, 0, 0);
  platform::FontDescription font;
  font.face = argv[1];
  font.height = std::atoi(argv[2]);
  font.bold = std::atoi(argv[3]) != 0;
  font.fixed_pitch = std::atoi(argv[4]) != 0;
  font.charset = CharsetOf(std::atoi(argv[5]));
  const std::string text = argv[6];

  constexpr int kSide = 400;
  std::vector<std::uint32_t> pixels(kSide * kSide, base::ToArgb(background));
  platform::x11::TextRenderer renderer;
  renderer.Draw({pixels.data(), kSide, kSide}, {0, 0, kSide, kSide}, {0, 0}, text, font, ink);

  const auto rgb = [&](int x, int y) { return pixels[y * kSide + x] & 0xFFFFFFu; };
  const std::uint32_t blank = base::ToArgb(background) & 0xFFFFFFu;
  int left = kSide, top = kSide, right = -1, bottom = -1;
  long amount = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const std::uint32_t pixel = rgb(x, y);
      if (pixel == blank) continue;
      // Smoothed edges are grey; the darkest channel says how much of the pixel is text.
      const std::uint32_t darkest = std::min({pixel >> 16, (pixel >> 8) & 0xFFu, pixel & 0xFFu});
      amount += 255 - static_cast<long>(darkest);
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) {
    std::printf("none\n");
  } else if (!image) {
    std::printf("%d %d %d %d %ld\n", left, top, right, bottom, amount);
  } else {
    std::printf("%d %d\n", right - left + 1, bottom - top + 1);
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) std::printf(x > left ? " %06X" : "%06X", rgb(x, y));
      std::printf("\n");
    }
  }
  return 0;
}
