// The Linux backends' text, title-button symbols and system colours, drawn
// into pixel buffers in memory: where the ink lands, what clips it, bold
// against regular, the faces and cell sizes of each scale, the symbols at
// each scale, and the colours the Windows build shows under Wine.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_WINFONTS_H

#include "e2e/wine_reference.h"
#include "platform/linux/linux_bitmap_font.h"
#include "platform/linux/linux_text.h"

namespace {

using base::ColorRef;
using base::Point;
using base::Rect;
using base::Size;
using platform::FaceRole;
using platform::FontDescription;
using platform::SystemColor;
using platform::TitleSymbol;
using platform::linux_desktop::kWineFontFolder;
using platform::linux_desktop::PixelView;
using platform::linux_desktop::SystemColorValue;
using platform::linux_desktop::TextRenderer;

constexpr std::uint32_t kBackground = 0xFF102030;
constexpr ColorRef kInk = base::Rgb(250, 240, 0);

bool WindowsFacesInstalled() { return std::filesystem::exists("/usr/share/wine/fonts/tahoma.ttf"); }

// A scaled length of the 96-DPI layout, rounded half away from zero as the
// framework scales font heights.
int Scaled(int dpi, int value) {
  return value >= 0 ? (value * dpi + 48) / 96 : -((-value * dpi + 48) / 96);
}

// The fonts the framework passes at each scale: the body face (or the
// title's, its bold) at 8 points, the hex face at 9, the symbol face at 7.
FontDescription FormFont(int dpi, bool bold = false) {
  return {bold ? FaceRole::kTitle : FaceRole::kBody, Scaled(dpi, -11), dpi == 96};
}
FontDescription HexFont(int dpi) { return {FaceRole::kHex, Scaled(dpi, -12), dpi == 96}; }
FontDescription SymbolFont(int dpi) { return {FaceRole::kSymbol, Scaled(dpi, -9), dpi == 96}; }
FontDescription MessageFont(int dpi) { return {FaceRole::kMessage, Scaled(dpi, -11), dpi == 96}; }

// Where no Wine fonts lie: every face is fontconfig's match, as on a system
// without Wine's fonts.
constexpr const char* kNoWineFonts = "/nonexistent/wine/fonts";

constexpr int kDpis[] = {96, 120, 144, 192};

struct Buffer {
  int width;
  int height;
  std::vector<std::uint32_t> pixels;

  Buffer(int w, int h)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, kBackground) {}
  PixelView View() { return {pixels.data(), width, height}; }
  Rect Whole() const { return {0, 0, width, height}; }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

  // How much ink a pixel holds, 0 to 255, from its green channel, which
  // runs from the background's 0x20 to the ink's 240.
  int Ink(int x, int y) const {
    const int green = static_cast<int>((At(x, y) >> 8) & 0xFF);
    return std::clamp((green - 0x20) * 255 / (240 - 0x20), 0, 255);
  }
  std::optional<Rect> InkBox() const {
    Rect box{width, height, -1, -1};
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (At(x, y) == kBackground) continue;
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
               std::max(box.bottom, y + 1)};
      }
    }
    if (box.right < 0) return std::nullopt;
    return box;
  }
  long TotalInk() const {
    long total = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) total += Ink(x, y);
    }
    return total;
  }
  // The mean length of the runs of mostly inked pixels along the rows: how
  // wide the vertical strokes are.
  double MeanRowRun() const {
    long runs = 0;
    long inked = 0;
    for (int y = 0; y < height; ++y) {
      bool in_run = false;
      for (int x = 0; x < width; ++x) {
        const bool on = Ink(x, y) >= 128;
        if (on) ++inked;
        if (on && !in_run) ++runs;
        in_run = on;
      }
    }
    return runs == 0 ? 0 : static_cast<double>(inked) / runs;
  }
};

std::string Describe(const FontDescription& font) {
  static constexpr const char* kRoles[] = {"body", "title", "hex", "symbol", "message"};
  std::ostringstream out;
  out << kRoles[static_cast<int>(font.role)] << " face " << font.height
      << (font.layout_scale ? " at the layout's scale" : "");
  return out.str();
}

std::string Describe(const Rect& r) {
  std::ostringstream out;
  out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
  return out.str();
}

// Every font the window, its boxes and its hints draw text with, at every
// scale.
std::vector<FontDescription> AllFonts() {
  std::vector<FontDescription> fonts;
  for (const int dpi : kDpis) {
    fonts.push_back(FormFont(dpi));
    fonts.push_back(FormFont(dpi, true));
    fonts.push_back(HexFont(dpi));
    fonts.push_back(MessageFont(dpi));
  }
  return fonts;
}

TEST(LinuxTextTest, TextLandsInItsCellAtThePointGiven) {
  for (const char* folder : {kWineFontFolder, kNoWineFonts}) {
    TextRenderer text(folder);
    const Point at{9, 6};
    for (const FontDescription& font : AllFonts()) {
      SCOPED_TRACE(Describe(font) + ", Wine's fonts from " + folder);
      const Size extent = text.Extent("Drag! ->", font);
      ASSERT_GT(extent.width, 0);
      ASSERT_GT(extent.height, 0);
      Buffer buffer(extent.width + 2 * at.x, extent.height + 2 * at.y);
      text.Draw(buffer.View(), buffer.Whole(), at, "Drag! ->", font, kInk);
      const auto ink = buffer.InkBox();
      ASSERT_TRUE(ink) << "no ink";
      // A glyph may overhang its advance by a pixel (bold, or a side bearing).
      const Rect cell = Rect::FromSize(at.x, at.y, extent.width, extent.height);
      EXPECT_EQ(ink->Intersect(cell.Inflate(1)), *ink)
          << "ink at " << Describe(*ink) << " outside the cell " << Describe(cell);
      EXPECT_LE(ink->left, at.x + 2) << "the first character starts late";
      EXPECT_GE(ink->right, cell.right - 3) << "the last character ends early";
      EXPECT_EQ(buffer.At(ink->left, ink->top) >> 24, 0xFFu) << "alpha of an opaque buffer changed";
    }
  }
}

TEST(LinuxTextTest, TextIsClippedToTheClipAndUnchangedInsideIt) {
  for (const char* folder : {kWineFontFolder, kNoWineFonts}) {
    TextRenderer text(folder);
    for (const FontDescription& font : AllFonts()) {
      SCOPED_TRACE(Describe(font) + ", Wine's fonts from " + folder);
      const Size extent = text.Extent("0, 0, 0", font);
      Buffer whole(extent.width + 8, extent.height + 8);
      text.Draw(whole.View(), whole.Whole(), {4, 4}, "0, 0, 0", font, kInk);
      // A clip through the middle of the text both ways, and clips that reach
      // past the buffer's edges, with the text starting outside it.
      const Rect clips[] = {
          Rect::FromSize(4 + extent.width / 3, 4 + extent.height / 3, extent.width / 3,
                         extent.height / 3),
          {-50, -50, 6 + extent.width / 2, 1000},
          {4 + extent.width / 2, 6, 1000, 1000},
      };
      for (const Rect& clip : clips) {
        SCOPED_TRACE("clip " + Describe(clip));
        Buffer clipped(whole.width, whole.height);
        text.Draw(clipped.View(), clip, {4, 4}, "0, 0, 0", font, kInk);
        int inside_ink = 0;
        for (int y = 0; y < whole.height; ++y) {
          for (int x = 0; x < whole.width; ++x) {
            if (clip.Contains({x, y})) {
              ASSERT_EQ(clipped.At(x, y), whole.At(x, y)) << "at (" << x << "," << y << ")";
              inside_ink += whole.At(x, y) != kBackground;
            } else {
              ASSERT_EQ(clipped.At(x, y), kBackground)
                  << "ink outside the clip at (" << x << "," << y << ")";
            }
          }
        }
        EXPECT_GT(inside_ink, 0) << "the clip should hold part of the text";
      }
      // Wholly outside the buffer, or with an empty clip: nothing, and no
      // access outside the pixels (the sanitizers watch).
      Buffer untouched(whole.width, whole.height);
      text.Draw(untouched.View(), untouched.Whole(), {-500, 4}, "0, 0, 0", font, kInk);
      text.Draw(untouched.View(), untouched.Whole(), {4, untouched.height}, "0, 0, 0", font, kInk);
      text.Draw(untouched.View(), {5, 5, 5, 20}, {4, 4}, "0, 0, 0", font, kInk);
      text.Draw(untouched.View(), {-40, -40, -20, -20}, {-30, -30}, "0, 0, 0", font, kInk);
      EXPECT_FALSE(untouched.InkBox()) << "ink at " << Describe(*untouched.InkBox());
    }
  }
}

// The title's bold at each scale (and fontconfig's, without Wine's fonts):
// Wine's Tahoma Bold has Tahoma's own strokes, which must not make it look
// regular.
TEST(LinuxTextTest, BoldHasMoreInkAndWiderStrokesThanRegular) {
  for (const char* folder : {kWineFontFolder, kNoWineFonts}) {
    TextRenderer text(folder);
    for (const int dpi : kDpis) {
      const FontDescription regular_font = FormFont(dpi);
      const FontDescription bold_font = FormFont(dpi, true);
      SCOPED_TRACE(Describe(bold_font) + ", Wine's fonts from " + folder);
      Buffer regular(200, 60);
      Buffer bold(200, 60);
      text.Draw(regular.View(), regular.Whole(), {4, 4}, "Tintova", regular_font, kInk);
      text.Draw(bold.View(), bold.Whole(), {4, 4}, "Tintova", bold_font, kInk);
      EXPECT_GT(bold.TotalInk(), regular.TotalInk() * 6 / 5);
      EXPECT_GT(bold.MeanRowRun(), regular.MeanRowRun() * 1.2);
      EXPECT_GT(text.Extent("Tintova", bold_font).width,
                text.Extent("Tintova", regular_font).width);
    }
  }
}

// The faces, cells and advances that the Windows build gets under Wine from
// Wine's own fonts (as GetTextExtentPoint32 reports them there): "MS Sans
// Serif" in the cell whose character height is the largest not above the
// one asked (or, for a positive height, whose cell is), made bold by a pixel
// per character; Fixedsys in its 15-pixel cell; Tahoma with Windows' ascent
// and descent and fully hinted advances.
TEST(LinuxTextTest, FacesAndCellsOfEachScaleAreTheWindowsBuilds) {
  if (!WindowsFacesInstalled()) GTEST_SKIP() << "Wine's fonts (package fonts-wine) are missing";
  const auto sans = [](int height) { return FontDescription{FaceRole::kBody, height, true}; };
  const struct {
    FontDescription font;
    const char* text;
    Size extent;
  } cases[] = {
      {FormFont(96), "Drag! -> 0, 0, 0", {71, 13}},
      {FormFont(96), "Tintova", {36, 13}},
      {FormFont(96, true), "Tintova", {43, 13}},
      {sans(-12), "0", {6, 13}},
      {sans(-13), "0", {7, 16}},
      {sans(-16), "0", {9, 20}},
      {sans(-30), "0", {9, 20}},
      {sans(16), "0", {7, 16}},
      {sans(25), "0", {9, 20}},
      {HexFont(96), "000000", {48, 15}},
      {FormFont(120), "Drag! -> 0", {68, 17}},
      {FormFont(120, true), "Tintova", {55, 17}},
      {{FaceRole::kBody, 17, false}, "Tintova", {49, 17}},
      {FormFont(192), "Drag! -> 0", {105, 27}},
      {FormFont(192, true), "Tintova", {85, 27}},
  };
  TextRenderer text;
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.font) + " \"" + c.text + "\"");
    const Size extent = text.Extent(c.text, c.font);
    EXPECT_EQ(extent.width, c.extent.width);
    EXPECT_EQ(extent.height, c.extent.height);
  }
}

// The bitmap face is drawn as it is, without smoothing: the ink is the text
// colour alone.
TEST(LinuxTextTest, BitmapFaceDrawsInTheTextColourAlone) {
  if (!WindowsFacesInstalled()) GTEST_SKIP() << "Wine's fonts (package fonts-wine) are missing";
  TextRenderer text;
  Buffer buffer(100, 20);
  text.Draw(buffer.View(), buffer.Whole(), {4, 4}, "Drag! ->", FormFont(96), kInk);
  int ink = 0;
  for (const std::uint32_t p : buffer.pixels) {
    if (p == kBackground) continue;
    ASSERT_EQ(p, base::ToArgb(kInk));
    ++ink;
  }
  EXPECT_GT(ink, 40);
}

TEST(LinuxTextTest, FixedPitchFallsBackToAMonospaceFace) {
  TextRenderer text;
  for (const int dpi : {120, 192}) {
    const FontDescription font = HexFont(dpi);
    SCOPED_TRACE(Describe(font));
    const int narrow = text.Extent("iiii", font).width;
    EXPECT_GT(narrow, 0);
    EXPECT_EQ(text.Extent("WWWW", font).width, narrow);
    EXPECT_EQ(text.Extent("0123456789ABCDEF", font).width, narrow * 4);
  }
}

// The bitmap faces are read without FreeType; every glyph of every strike,
// and each strike's cell, must be what FreeType makes of the same file.
TEST(LinuxTextTest, BitmapFontFilesReadAsFreeTypeReadsThem) {
  const char* const files[] = {"/usr/share/wine/fonts/sserife.fon",
                               "/usr/share/wine/fonts/vgafix.fon"};
  if (!std::filesystem::exists(files[0])) GTEST_SKIP() << "Wine's fonts are not installed";
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  const std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> owned(library,
                                                                           &FT_Done_FreeType);
  for (const char* file : files) {
    const auto strikes = platform::linux_desktop::ReadBitmapFontFile(file);
    FT_Face whole = nullptr;
    ASSERT_EQ(FT_New_Face(library, file, -1, &whole), 0) << file;
    ASSERT_EQ(strikes.size(), static_cast<std::size_t>(whole->num_faces)) << file;
    FT_Done_Face(whole);
    for (std::size_t index = 0; index < strikes.size(); ++index) {
      const auto& strike = *strikes[index];
      FT_Face face = nullptr;
      ASSERT_EQ(FT_New_Face(library, file, static_cast<FT_Long>(index), &face), 0);
      const std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> owned_face(face, &FT_Done_Face);
      FT_Select_Size(face, 0);
      FT_Set_Charmap(face, face->charmaps[0]);
      FT_WinFNT_HeaderRec header;
      ASSERT_EQ(FT_Get_WinFNT_Header(face, &header), 0);
      SCOPED_TRACE(std::string(file) + " cell " + std::to_string(header.pixel_height));
      EXPECT_EQ(strike.cell_height(), header.pixel_height);
      EXPECT_EQ(strike.character_height(), header.pixel_height - header.internal_leading);
      EXPECT_EQ(strike.ascent(), (face->size->metrics.ascender + 32) >> 6);
      EXPECT_EQ(strike.descent(), (-face->size->metrics.descender + 32) >> 6);
      // All 8-bit codes, and one beyond them, which draws the default.
      for (char32_t c = 0; c <= 0x100; ++c) {
        const FT_UInt glyph_index = c < 0x100 ? FT_Get_Char_Index(face, c) : 0;
        ASSERT_EQ(FT_Load_Glyph(face, glyph_index, FT_LOAD_DEFAULT), 0);
        const FT_GlyphSlot slot = face->glyph;
        const auto glyph = strike.Glyph(c);
        ASSERT_EQ(glyph.advance, (slot->advance.x + 32) >> 6)
            << "character " << static_cast<unsigned>(c);
        ASSERT_EQ(glyph.left, slot->bitmap_left) << "character " << static_cast<unsigned>(c);
        ASSERT_EQ(glyph.top, strike.ascent() - slot->bitmap_top)
            << "character " << static_cast<unsigned>(c);
        ASSERT_EQ(glyph.width, static_cast<int>(slot->bitmap.width))
            << "character " << static_cast<unsigned>(c);
        ASSERT_EQ(glyph.height, static_cast<int>(slot->bitmap.rows))
            << "character " << static_cast<unsigned>(c);
        for (int y = 0; y < glyph.height; ++y) {
          const unsigned char* row = slot->bitmap.buffer + y * slot->bitmap.pitch;
          for (int x = 0; x < glyph.width; ++x) {
            const bool ink = (row[x >> 3] & (0x80 >> (x & 7))) != 0;
            ASSERT_EQ(glyph.At(x, y), ink ? 255 : 0)
                << "character " << static_cast<unsigned>(c) << " at " << x << ", " << y;
          }
        }
      }
    }
  }
}

// The main window's fonts at 96 DPI are Wine's bitmap faces and the symbol
// face, and drawing them loads neither FreeType nor fontconfig. Checked in a
// process of its own, which no other test has made load them.
TEST(LinuxTextTest, LayoutScaleFontsDrawWithoutTheFontLibraries) {
  if (!WindowsFacesInstalled()) GTEST_SKIP() << "Wine's fonts (package fonts-wine) are missing";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto loaded = [](const char* library) {
    void* const handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
  };
  EXPECT_EXIT(
      {
        TextRenderer text;
        Buffer buffer(200, 40);
        for (const FontDescription& font :
             {FormFont(96), FormFont(96, true), HexFont(96), SymbolFont(96)}) {
          text.Draw(buffer.View(), buffer.Whole(), {2, 2}, "Tintova 0A9F \xE9", font, kInk);
        }
        TextRenderer::DrawSymbol(buffer.View(), buffer.Whole(), {2, 20}, TitleSymbol::kClose,
                                 SymbolFont(96), kInk);
        const bool freetype = loaded("libfreetype.so.6");
        const bool fontconfig = loaded("libfontconfig.so.1");
        std::fprintf(stderr, "freetype %d fontconfig %d\n", freetype, fontconfig);
        std::exit(freetype || fontconfig ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "freetype 0 fontconfig 0");
}

TEST(LinuxTextTest, LettersBeyondAsciiAreUtf8OrSingleBytes) {
  TextRenderer text;
  const FontDescription font = FormFont(120);
  const int utf8 = text.Extent("\xC3\xA9t\xC3\xA9", font).width;  // "été" in UTF-8
  EXPECT_EQ(text.Extent("\xE9t\xE9", font).width, utf8);          // and in Latin-1
  EXPECT_GT(utf8, text.Extent("t", font).width);
  // Cut and stray sequences draw something and read nothing past the text.
  Buffer buffer(120, 40);
  const std::string broken = "\xE2\x82 \xF0\x9F\x98 \x80\xFF";
  text.Draw(buffer.View(), buffer.Whole(), {2, 2}, std::string_view(broken).substr(0, 2), font,
            kInk);
  text.Draw(buffer.View(), buffer.Whole(), {2, 2}, broken, font, kInk);
  EXPECT_GT(text.Extent(broken, font).width, 0);
}

TEST(LinuxTextTest, ReleasedFontsDrawTheSameWhenMadeAgain) {
  TextRenderer text;
  Buffer before(120, 40);
  Buffer after(120, 40);
  text.Draw(before.View(), before.Whole(), {3, 3}, "Tintova", FormFont(144, true), kInk);
  text.ReleaseFonts();
  text.Draw(after.View(), after.Whole(), {3, 3}, "Tintova", FormFont(144, true), kInk);
  EXPECT_EQ(after.pixels, before.pixels);
}

// Boxes and hints draw in the scalable body face at every scale, 96 DPI
// too, as the system's own boxes do.
TEST(LinuxTextTest, MessageFaceIsTheScalableBodyFaceAtEveryScale) {
  TextRenderer text;
  for (const int dpi : kDpis) {
    SCOPED_TRACE(std::to_string(dpi) + " DPI");
    FontDescription scalable = FormFont(dpi);
    scalable.layout_scale = false;
    Buffer message(120, 40);
    Buffer body(120, 40);
    text.Draw(message.View(), message.Whole(), {3, 3}, "Drag! -> 0, 0, 0", MessageFont(dpi), kInk);
    text.Draw(body.View(), body.Whole(), {3, 3}, "Drag! -> 0, 0, 0", scalable, kInk);
    EXPECT_EQ(message.pixels, body.pixels);
  }
}

// The four title-button symbols at each scale: drawn, inside their cell,
// which is as wide as high, and placed as the symbol font places them:
// the cross, the question mark and the bullet centred both ways, the bar
// low in the left half.
TEST(LinuxTextTest, SymbolsAreDrawnInTheirCellAsTheSymbolFontPlacesThem) {
  TextRenderer text;
  const struct {
    TitleSymbol symbol;
    const char* name;
  } symbols[] = {{TitleSymbol::kClose, "close"},
                 {TitleSymbol::kAbout, "about"},
                 {TitleSymbol::kMinimize, "minimize"},
                 {TitleSymbol::kTopmost, "topmost"}};
  for (const int dpi : kDpis) {
    const FontDescription font = SymbolFont(dpi);
    const int side = -font.height;
    EXPECT_EQ(TextRenderer::SymbolSide(font), side);
    for (const auto& s : symbols) {
      SCOPED_TRACE(std::to_string(dpi) + " DPI, " + s.name);
      const Point at{5, 7};
      Buffer buffer(side + 10, side + 14);
      TextRenderer::DrawSymbol(buffer.View(), buffer.Whole(), at, s.symbol, font, kInk);
      const auto ink = buffer.InkBox();
      ASSERT_TRUE(ink) << "nothing drawn";
      const Rect cell = Rect::FromSize(at.x, at.y, side, side);
      EXPECT_EQ(ink->Intersect(cell), *ink) << "ink at " << Describe(*ink);
      // Twice the offset of the ink's centre from the cell's centre.
      const int off_x = (ink->left + ink->right) - (cell.left + cell.right);
      const int off_y = (ink->top + ink->bottom) - (cell.top + cell.bottom);
      if (s.symbol == TitleSymbol::kMinimize) {
        EXPECT_GE(ink->top - cell.top, side * 2 / 3) << "the bar is not low in the cell";
        EXPECT_LE(ink->left - cell.left, side / 4);
        EXPECT_LT(off_x, 0) << "the bar is not in the left half";
        EXPECT_GE(ink->Width(), side / 2 - 1);
      } else {
        EXPECT_LE(std::abs(off_x), 1) << "not centred across: " << Describe(*ink);
        EXPECT_LE(std::abs(off_y), 1) << "not centred down: " << Describe(*ink);
        EXPECT_GE(ink->Height(), side / 2) << "too small: " << Describe(*ink);
      }
      if (s.symbol == TitleSymbol::kClose) {
        // The cross is the same mirrored either way.
        for (int y = ink->top; y < ink->bottom; ++y) {
          for (int x = ink->left; x < ink->right; ++x) {
            ASSERT_EQ(buffer.At(x, y), buffer.At(ink->left + ink->right - 1 - x, y));
            ASSERT_EQ(buffer.At(x, y), buffer.At(x, ink->top + ink->bottom - 1 - y));
          }
        }
      }
      // Clipped to the clip given.
      Buffer clipped(side + 10, side + 14);
      const Rect half{0, 0, cell.left + side / 2, clipped.height};
      TextRenderer::DrawSymbol(clipped.View(), half, at, s.symbol, font, kInk);
      for (int y = 0; y < clipped.height; ++y) {
        for (int x = 0; x < clipped.width; ++x) {
          ASSERT_EQ(clipped.At(x, y), half.Contains({x, y}) ? buffer.At(x, y) : kBackground);
        }
      }
    }
    // Text in the symbol face takes a cell a character and draws nothing.
    Buffer buffer(4 * side, 2 * side);
    text.Draw(buffer.View(), buffer.Whole(), {2, 2}, "Zr", font, kInk);
    EXPECT_FALSE(buffer.InkBox());
    EXPECT_EQ(text.Extent("Zr", font).width, 2 * side);
  }
}

std::map<std::string, ColorRef> ParseColors(std::istream& in) {
  std::map<std::string, ColorRef> colors;
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 2 || line[0] != '"') continue;
    const auto name_end = line.find('"', 1);
    const auto value_start = line.find("=\"", name_end);
    if (name_end == std::string::npos || value_start == std::string::npos) continue;
    std::istringstream value(line.substr(value_start + 2));
    int r = 0, g = 0, b = 0;
    if (value >> r >> g >> b) {
      colors[line.substr(1, name_end - 1)] = base::Rgb(
          static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
    }
  }
  return colors;
}

// The colours of the prefix in WINEPREFIX, as its user.reg records them ("Control
// Panel\\Colors"); without one, those that a fresh prefix reports, as the
// end-to-end tests measured them from Wine and check them under Wine.
std::map<std::string, ColorRef> WineColors() {
  if (const char* prefix = std::getenv("WINEPREFIX")) {
    std::ifstream reg(std::string(prefix) + "/user.reg");
    std::string line;
    while (reg && std::getline(reg, line)) {
      if (line.rfind("[Control Panel\\\\Colors]", 0) != 0) continue;
      std::stringstream section;
      while (std::getline(reg, line) && !line.empty()) section << line << '\n';
      return ParseColors(section);
    }
  }
  std::map<std::string, ColorRef> colors;
  for (const auto& colour : e2e::wine_reference::kColours) {
    colors[std::string(colour.registry_name)] = base::Rgb(
        static_cast<std::uint8_t>(colour.rgb >> 16), static_cast<std::uint8_t>(colour.rgb >> 8),
        static_cast<std::uint8_t>(colour.rgb));
  }
  return colors;
}

TEST(X11PaletteTest, SystemColoursAreTheWindowsBuildsUnderWine) {
  const auto wine = WineColors();
  const struct {
    SystemColor which;
    const char* name;
  } colors[] = {
      {SystemColor::kActiveCaption, "ActiveTitle"},
      {SystemColor::kInactiveCaption, "InactiveTitle"},
      {SystemColor::kActiveCaptionText, "TitleText"},
      {SystemColor::kInactiveCaptionText, "InactiveTitleText"},
      {SystemColor::kWindowText, "WindowText"},
      {SystemColor::kButtonFace, "ButtonFace"},
      {SystemColor::kButtonShadow, "ButtonShadow"},
      {SystemColor::kButtonHighlight, "ButtonHilight"},
  };
  for (const auto& c : colors) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(wine.count(c.name)) << "Wine's colours lack it";
    EXPECT_EQ(SystemColorValue(c.which), wine.at(c.name));
  }
}

}  // namespace
