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
// CHARSET as Windows numbers it: 0 ANSI, 1 default, 2 symbol. The native build asks for faces by
// role: the Windows face names the tests give stand for the roles that the Windows build draws
// with them (a symbol font's letter for the title-button pictogram it draws).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/linux_text.h"

namespace {

// The role of a face the Windows build draws with, and whether the face is the layout's own
// (96 DPI) or a scalable one of its look.
struct RoleOf {
  const char* face;
  bool bold;
  platform::FaceRole role;
  bool layout_scale;
};
constexpr RoleOf kRoles[] = {
    {"MS Sans Serif", false, platform::FaceRole::kBody, true},
    {"MS Sans Serif", true, platform::FaceRole::kTitle, true},
    {"Tahoma", false, platform::FaceRole::kBody, false},
    {"Tahoma", true, platform::FaceRole::kTitle, false},
    {"Fixedsys", false, platform::FaceRole::kHex, true},
    {"Lucida Console", false, platform::FaceRole::kHex, false},
    {"Marlett", false, platform::FaceRole::kSymbol, false},
};

std::optional<platform::TitleSymbol> SymbolOf(const std::string& letter) {
  if (letter == "r") return platform::TitleSymbol::kClose;
  if (letter == "s") return platform::TitleSymbol::kAbout;
  if (letter == "0") return platform::TitleSymbol::kMinimize;
  if (letter == "n") return platform::TitleSymbol::kTopmost;
  return std::nullopt;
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
  const std::string face = argv[1];
  const bool bold = std::atoi(argv[3]) != 0;
  const auto* role = std::find_if(std::begin(kRoles), std::end(kRoles), [&](const RoleOf& r) {
    return face == r.face && bold == r.bold;
  });
  if (role == std::end(kRoles)) {
    std::fprintf(stderr, "textink: no role draws with \"%s\"%s\n", argv[1], bold ? " bold" : "");
    return 2;
  }
  const platform::FontDescription font{role->role, std::atoi(argv[2]), role->layout_scale};
  const std::string text = argv[6];

  constexpr int kSide = 400;
  std::vector<std::uint32_t> pixels(kSide * kSide, base::ToArgb(background));
  using platform::linux_desktop::TextRenderer;
  TextRenderer renderer;
  const platform::linux_desktop::PixelView view{pixels.data(), kSide, kSide};
  const auto symbol = SymbolOf(text);
  if (font.role == platform::FaceRole::kSymbol && symbol) {
    TextRenderer::DrawSymbol(view, {0, 0, kSide, kSide}, {0, 0}, *symbol, font, ink);
  } else {
    renderer.Draw(view, {0, 0, kSide, kSide}, {0, 0}, text, font, ink);
  }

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
