// Text of the Linux backends: the Windows build's faces opened from Wine's
// font files, or found through fontconfig where those are missing, glyphs
// rendered by FreeType into coverage and blended into 32-bit pixels in
// memory.
#include "platform/linux/linux_text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include FT_WINFONTS_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/linux/linux_bitmap_font.h"
#include "platform/linux/linux_symbols.h"

namespace platform::linux_desktop {
namespace {

// The face of each role: the one that the Windows build draws it with under
// Wine, in Wine's own fonts (Debian's fonts-wine): "MS Sans Serif" with its
// 13, 16 and 20-pixel cells, Tahoma and Tahoma Bold, Fixedsys. They are
// opened straight from their files: fontconfig does not index that folder,
// and reading its configuration would cost more than the rest of the start
// (docs/decisions.md). Where a file is missing, fontconfig finds the family,
// or a monospace face for the hex face.
struct RoleFace {
  const char* family;
  const char* file;  // in Wine's font folder; null: fontconfig's match
  bool bold;
  bool file_bold;  // the file's face is bold itself; else it is made bold
  bool monospace;
};

RoleFace FaceOf(const FontDescription& font) {
  const bool layout = font.layout_scale;
  switch (font.role) {
    case FaceRole::kBody:
      if (layout) return {"MS Sans Serif", "sserife.fon", false, false, false};
      return {"Tahoma", "tahoma.ttf", false, false, false};
    case FaceRole::kTitle:
      if (layout) return {"MS Sans Serif", "sserife.fon", true, false, false};
      return {"Tahoma", "tahomabd.ttf", true, true, false};
    case FaceRole::kHex:
      if (layout) return {"Fixedsys", "vgafix.fon", false, false, true};
      return {"Lucida Console", nullptr, false, false, true};
    case FaceRole::kSymbol:
    case FaceRole::kMessage:
      break;
  }
  return {"Tahoma", "tahoma.ttf", false, false, false};
}

struct LibraryDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using UniqueLibrary = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using UniqueFace = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;
struct ConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using UniqueConfig = std::unique_ptr<FcConfig, ConfigDeleter>;
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using UniquePattern = std::unique_ptr<FcPattern, PatternDeleter>;

UniqueFace OpenFace(FT_Library library, const char* file, FT_Long index) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, file, index, &face) != 0) return nullptr;
  return UniqueFace(face);
}

int RoundedPixels(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }

// A bitmap face's cell height and character height (the cell without its
// internal leading), as Windows compares them with a requested height.
struct StrikeHeights {
  int cell = 0;
  int character = 0;
};

std::optional<StrikeHeights> HeightsOf(FT_Face face) {
  FT_WinFNT_HeaderRec header;
  if (FT_Get_WinFNT_Header(face, &header) == 0) {
    return StrikeHeights{header.pixel_height, header.pixel_height - header.internal_leading};
  }
  if (face->num_fixed_sizes < 1) return std::nullopt;
  return StrikeHeights{face->available_sizes[0].height,
                       RoundedPixels(face->available_sizes[0].y_ppem)};
}

// NOTE: a Windows bitmap font file holds one face per cell size, and
// fontconfig matches the nearest size; Windows takes the largest whose
// character height (cell height, for a positive request) does not exceed
// the request, else the smallest. "MS Sans Serif" -11 is the 13-pixel cell,
// -16 to -30 the 20-pixel one.
UniqueFace OpenBitmapStrike(FT_Library library, const char* file, int height) {
  const UniqueFace whole = OpenFace(library, file, -1);
  if (!whole) return nullptr;
  const int wanted = std::abs(height);
  UniqueFace best;
  int best_size = 0;
  for (FT_Long index = 0; index < whole->num_faces; ++index) {
    UniqueFace face = OpenFace(library, file, index);
    if (!face) continue;
    const auto heights = HeightsOf(face.get());
    if (!heights) continue;
    const int size = height < 0 ? heights->character : heights->cell;
    const bool fits = size <= wanted;
    const bool best_fits = best && best_size <= wanted;
    if (!best || (fits && (!best_fits || size > best_size)) ||
        (!fits && !best_fits && size < best_size)) {
      best = std::move(face);
      best_size = size;
    }
  }
  if (best) FT_Select_Size(best.get(), 0);
  return best;
}

// The face found for a font, and how it is to be drawn.
struct Match {
  std::string file;
  int index = 0;
  int weight = FC_WEIGHT_REGULAR;
  bool antialias = true;
  bool hinting = true;
  int hint_style = FC_HINT_SLIGHT;
  bool autohint = false;
  bool embedded_bitmaps = true;
  // The face lacks the weight asked for and is to be made bold.
  bool embolden = false;
};

// The role's face from Wine's font files, in the weight asked for where
// there is one, else to be made bold; drawn smoothed and hinted.
std::optional<Match> WineFaceMatch(const RoleFace& face, const std::string& folder) {
  if (face.file == nullptr) return std::nullopt;
  Match match;
  match.file = folder + "/" + face.file;
  match.weight = face.file_bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
  match.embolden = face.bold && !face.file_bold;
  return match;
}

std::optional<Match> MatchFace(FcConfig* config, const RoleFace& face, int height) {
  const UniquePattern pattern(FcPatternCreate());
  if (!pattern) return std::nullopt;
  FcPattern* p = pattern.get();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.family));
  // A monospace face falls back to another monospace one, not to the
  // default proportional face.
  if (face.monospace) {
    FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
  }
  FcPatternAddInteger(p, FC_WEIGHT, face.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(p, FC_SLANT, FC_SLANT_ROMAN);
  // A cell height (positive) holds an em of about four fifths of it.
  FcPatternAddDouble(p, FC_PIXEL_SIZE, height < 0 ? -height : height * 0.8);
  FcConfigSubstitute(config, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult result = FcResultNoMatch;
  const UniquePattern matched(FcFontMatch(config, p, &result));
  if (!matched) return std::nullopt;
  FcPattern* m = matched.get();
  FcChar8* file = nullptr;
  if (FcPatternGetString(m, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  Match match;
  match.file = reinterpret_cast<const char*>(file);
  FcPatternGetInteger(m, FC_INDEX, 0, &match.index);
  FcPatternGetInteger(m, FC_WEIGHT, 0, &match.weight);
  FcBool value = FcTrue;
  if (FcPatternGetBool(m, FC_ANTIALIAS, 0, &value) == FcResultMatch) match.antialias = value;
  if (FcPatternGetBool(m, FC_HINTING, 0, &value) == FcResultMatch) match.hinting = value;
  if (FcPatternGetBool(m, FC_AUTOHINT, 0, &value) == FcResultMatch) match.autohint = value;
  if (FcPatternGetBool(m, FC_EMBEDDED_BITMAP, 0, &value) == FcResultMatch) {
    match.embedded_bitmaps = value;
  }
  if (FcPatternGetBool(m, FC_EMBOLDEN, 0, &value) == FcResultMatch) {
    match.embolden = value;
  } else {
    match.embolden = face.bold && match.weight < FC_WEIGHT_DEMIBOLD;
  }
  FcPatternGetInteger(m, FC_HINT_STYLE, 0, &match.hint_style);
  return match;
}

// Coverage of a rendered FreeType bitmap, 0 to 255.
std::vector<std::uint8_t> CoverageOf(const FT_Bitmap& bitmap) {
  const int width = static_cast<int>(bitmap.width);
  const int rows = static_cast<int>(bitmap.rows);
  std::vector<std::uint8_t> coverage;
  coverage.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
  // The pitch takes a row pointer one row down, whichever way rows are stored.
  const int stride = bitmap.pitch;
  const unsigned char* top =
      stride >= 0 ? bitmap.buffer : bitmap.buffer + static_cast<std::ptrdiff_t>(rows - 1) * -stride;
  const int grays = std::max(2, static_cast<int>(bitmap.num_grays));
  for (int y = 0; y < rows; ++y) {
    const unsigned char* row = top + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      std::uint8_t value = 0;
      switch (bitmap.pixel_mode) {
        case FT_PIXEL_MODE_MONO:
          value = (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0;
          break;
        case FT_PIXEL_MODE_GRAY:
          value = static_cast<std::uint8_t>(row[x] * 255 / (grays - 1));
          break;
        case FT_PIXEL_MODE_BGRA:
          value = row[4 * x + 3];
          break;
        default:
          break;
      }
      coverage.push_back(value);
    }
  }
  return coverage;
}

// Windows' bold for a face without one, on bitmap faces: every glyph
// inked once more one pixel to the right, and one pixel wider.
void EmboldenByOnePixel(GlyphImage& glyph) {
  ++glyph.advance;
  if (glyph.width == 0) return;
  GlyphImage bold = glyph;
  bold.width = glyph.width + 1;
  bold.coverage.assign(static_cast<std::size_t>(bold.width) * static_cast<std::size_t>(bold.height),
                       0);
  for (int y = 0; y < glyph.height; ++y) {
    for (int x = 0; x < bold.width; ++x) {
      const std::uint8_t here = x < glyph.width ? glyph.At(x, y) : 0;
      const std::uint8_t left = x > 0 ? glyph.At(x - 1, y) : 0;
      bold.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(bold.width) +
                    static_cast<std::size_t>(x)] = std::max(here, left);
    }
  }
  glyph = std::move(bold);
}

// Draws `glyph` with its coverage box's top-left corner at `origin`.
void Blend(PixelView target, const Rect& bounds, Point origin, const GlyphImage& glyph,
           ColorRef color) {
  const Rect area = Rect::FromSize(origin.x, origin.y, glyph.width, glyph.height).Intersect(bounds);
  if (area.Empty()) return;
  const std::uint32_t red = base::RedOf(color);
  const std::uint32_t green = base::GreenOf(color);
  const std::uint32_t blue = base::BlueOf(color);
  const auto mix = [](std::uint32_t ink, std::uint32_t under, std::uint32_t cover) {
    return (ink * cover + under * (255 - cover) + 127) / 255;
  };
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint32_t* row = target.pixels + static_cast<std::ptrdiff_t>(y) * target.width;
    for (int x = area.left; x < area.right; ++x) {
      const std::uint32_t cover = glyph.At(x - origin.x, y - origin.y);
      if (cover == 0) continue;
      const std::uint32_t under = row[x];
      const std::uint32_t alpha = cover + ((under >> 24) * (255 - cover) + 127) / 255;
      row[x] = (alpha << 24) | (mix(red, (under >> 16) & 0xFF, cover) << 16) |
               (mix(green, (under >> 8) & 0xFF, cover) << 8) | mix(blue, under & 0xFF, cover);
    }
  }
}

// A font made ready for drawing: its face (none for the symbol face, or
// when no face could be had), the metrics of its cell and the glyphs drawn
// so far.
class RealisedFont {
 public:
  explicit RealisedFont(const FontDescription& description)
      : description_(description), bold_(FaceOf(description).bold) {}

  // The symbol face: a square cell, all above the baseline, and no ink.
  static std::unique_ptr<RealisedFont> Symbols(const FontDescription& description) {
    auto font = std::make_unique<RealisedFont>(description);
    font->symbol_side_ = SymbolCellSide(description.height);
    font->ascent_ = font->symbol_side_;
    return font;
  }

  // A font of a face, once Open has found it one. Without any face, text
  // still takes room: a cell of about the size asked.
  static std::unique_ptr<RealisedFont> Faceless(const FontDescription& description) {
    auto font = std::make_unique<RealisedFont>(description);
    const int size = std::max(1, std::abs(description.height));
    font->ascent_ = description.height < 0 ? size : size * 4 / 5;
    font->descent_ = description.height < 0 ? size / 4 : size - font->ascent_;
    font->empty_advance_ = std::max(1, size / 2);
    return font;
  }

  // A Windows bitmap face at the strike chosen for the description's size,
  // read without FreeType; false without one.
  bool OpenStrike(std::shared_ptr<const BitmapStrike> strike, bool embolden) {
    if (!strike) return false;
    ascent_ = strike->ascent();
    descent_ = strike->descent();
    synthetic_bold_ = bold_ && embolden;
    strike_ = std::move(strike);
    return true;
  }

  // Opens the matched face at the description's size; false when it cannot.
  bool Open(FT_Library library, const Match& match) {
    if (library == nullptr) return false;
    UniqueFace face = OpenFace(library, match.file.c_str(), match.index);
    if (!face) return false;
    const bool bitmap = !FT_IS_SCALABLE(face.get());
    if (bitmap) {
      face = OpenBitmapStrike(library, match.file.c_str(), description_.height);
      if (!face) return false;
      ascent_ = RoundedPixels(face->size->metrics.ascender);
      descent_ = RoundedPixels(-face->size->metrics.descender);
      load_flags_ = FT_LOAD_DEFAULT;
    } else {
      SetScalableSize(face.get());
      // Hinted fully, whatever the hint style: GDI's advances are the fully
      // hinted ones, and with them a text takes the same width in both
      // builds (fontconfig's default, slight hinting, rounds the unhinted
      // advances instead and differs by a pixel here and there).
      load_flags_ = FT_LOAD_DEFAULT;
      if (!match.hinting || match.hint_style == FC_HINT_NONE) {
        load_flags_ |= FT_LOAD_NO_HINTING;
      } else if (!match.antialias) {
        load_flags_ |= FT_LOAD_TARGET_MONO;
      }
      if (match.autohint) load_flags_ |= FT_LOAD_FORCE_AUTOHINT;
      if (!match.embedded_bitmaps) load_flags_ |= FT_LOAD_NO_BITMAP;
      render_mode_ = match.antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
    }
    // NOTE: FreeType selects no character map of a Windows bitmap font by
    // itself (its only one numbers the font's own code page).
    if (face->charmap == nullptr && face->num_charmaps > 0) {
      FT_Set_Charmap(face.get(), face->charmaps[0]);
    }
    // Windows makes a face bold itself when it has no bold of its own.
    synthetic_bold_ = bold_ && match.embolden;
    if (bold_ && !synthetic_bold_ && !bitmap) {
      bold_stem_extra_ = MissingBoldStem(face.get());
    }
    bitmap_ = bitmap;
    face_ = std::move(face);
    return true;
  }

  const FontDescription& description() const { return description_; }
  int cell_height() const { return ascent_ + descent_; }
  bool symbols() const { return symbol_side_ > 0; }

  const GlyphImage& Glyph(char32_t c) {
    const auto known = glyphs_.find(c);
    if (known != glyphs_.end()) return known->second;
    return glyphs_.emplace(c, Render(c)).first->second;
  }

 private:
  // Windows' sizes: a negative height is the em, a positive one the cell
  // (the face's Windows ascent and descent), and the cell's ascent and
  // descent are those scaled and rounded.
  void SetScalableSize(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const bool windows_metrics = os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0;
    const double units = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    const double cell_units = windows_metrics
                                  ? os2->usWinAscent + os2->usWinDescent
                                  : static_cast<double>(face->ascender - face->descender);
    const double em = description_.height < 0
                          ? -description_.height
                          : std::round(description_.height * units / std::max(1.0, cell_units));
    const auto ppem = static_cast<FT_UInt>(std::max(1.0, em));
    FT_Set_Pixel_Sizes(face, 0, ppem);
    if (windows_metrics) {
      ascent_ = static_cast<int>(std::lround(os2->usWinAscent * ppem / units));
      descent_ = static_cast<int>(std::lround(os2->usWinDescent * ppem / units));
    } else {
      ascent_ = RoundedPixels(face->size->metrics.ascender);
      descent_ = RoundedPixels(-face->size->metrics.descender);
    }
  }

  // NOTE: Wine's Tahoma Bold has Tahoma's outlines with bold advances, so
  // it draws no bolder than Tahoma. A bold face whose "l" is as thin as a
  // regular face's gets its stems widened to a bold's, about a sixth of the
  // em, within the advances it already has.
  static FT_Pos MissingBoldStem(FT_Face face) {
    constexpr double kBoldStem = 0.16;
    constexpr double kThinnestBoldStem = 0.12;
    const FT_UInt index = FT_Get_Char_Index(face, 'l');
    if (index == 0 || face->units_per_EM == 0) return 0;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0) return 0;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return 0;
    const double stem = static_cast<double>(face->glyph->metrics.width) / face->units_per_EM;
    if (stem >= kThinnestBoldStem) return 0;
    return static_cast<FT_Pos>((kBoldStem - stem) * face->size->metrics.x_ppem * 64);
  }

  FT_UInt GlyphIndex(char32_t c) const {
    const FT_CharMap map = face_->charmap;
    if (map != nullptr && map->encoding == FT_ENCODING_UNICODE) {
      return FT_Get_Char_Index(face_.get(), c);
    }
    if (map != nullptr && map->encoding == FT_ENCODING_MS_SYMBOL) {
      return FT_Get_Char_Index(face_.get(), 0xF000 | c);
    }
    // Bitmap faces number their characters in their own 8-bit code page,
    // which matches Latin-1 for the letters that both have.
    return c < 0x100 ? FT_Get_Char_Index(face_.get(), c) : 0;
  }

  GlyphImage Render(char32_t c) {
    if (strike_) {
      GlyphImage bitmap_glyph = strike_->Glyph(c);
      if (synthetic_bold_) EmboldenByOnePixel(bitmap_glyph);
      return bitmap_glyph;
    }
    GlyphImage glyph;
    glyph.advance = symbols() ? symbol_side_ : empty_advance_;
    if (!face_) return glyph;
    FT_Face face = face_.get();
    if (FT_Load_Glyph(face, GlyphIndex(c), load_flags_) != 0) return glyph;
    FT_GlyphSlot slot = face->glyph;
    if (synthetic_bold_ && !bitmap_) FT_GlyphSlot_Embolden(slot);
    if (bold_stem_extra_ > 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_Outline_EmboldenXY(&slot->outline, bold_stem_extra_, 0);
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, render_mode_) != 0) {
      return glyph;
    }
    glyph.advance = RoundedPixels(slot->advance.x);
    glyph.left = slot->bitmap_left;
    glyph.top = ascent_ - slot->bitmap_top;
    glyph.width = static_cast<int>(slot->bitmap.width);
    glyph.height = static_cast<int>(slot->bitmap.rows);
    glyph.coverage = CoverageOf(slot->bitmap);
    if (synthetic_bold_ && bitmap_) EmboldenByOnePixel(glyph);
    return glyph;
  }

  FontDescription description_;
  bool bold_;
  std::shared_ptr<const BitmapStrike> strike_;
  UniqueFace face_;
  bool bitmap_ = false;
  bool synthetic_bold_ = false;
  FT_Pos bold_stem_extra_ = 0;  // 26.6 pixels added to every stem
  FT_Int32 load_flags_ = FT_LOAD_DEFAULT;
  FT_Render_Mode render_mode_ = FT_RENDER_MODE_NORMAL;
  int symbol_side_ = 0;
  int ascent_ = 0;
  int descent_ = 0;
  int empty_advance_ = 1;
  std::unordered_map<char32_t, GlyphImage> glyphs_;
};

}  // namespace

std::vector<char32_t> DecodeText(std::string_view text) {
  // The length of the sequence a byte starts; 0 for a byte that starts none.
  const auto sequence_length = [](unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
  };
  std::vector<char32_t> out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 0 : sequence_length(lead);
    bool valid = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
    char32_t c = lead & (0x7F >> length);
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      valid = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    if (valid) {
      out.push_back(c);
      i += static_cast<std::size_t>(length);
    } else {
      out.push_back(lead);
      ++i;
    }
  }
  return out;
}

struct TextRenderer::Fonts {
  std::string wine_fonts;
  // FreeType starts with the first font of a face, fontconfig with the
  // first face that is not one of the Windows faces at hand; both stay when
  // the fonts go, for the next scale's fonts.
  bool library_tried = false;
  bool config_tried = false;
  UniqueLibrary library;
  UniqueConfig config;
  std::vector<std::unique_ptr<RealisedFont>> realised;
  // The Windows bitmap font files read so far, by path.
  std::unordered_map<std::string, std::vector<std::shared_ptr<const BitmapStrike>>> bitmap_files;

  std::shared_ptr<const BitmapStrike> Strike(const std::string& file, int height) {
    if (!file.ends_with(".fon")) return nullptr;
    auto known = bitmap_files.find(file);
    if (known == bitmap_files.end()) {
      known = bitmap_files.emplace(file, ReadBitmapFontFile(file)).first;
    }
    return ChooseStrike(known->second, height);
  }

  FT_Library Library() {
    if (!library_tried) {
      library_tried = true;
      FT_Library handle = nullptr;
      if (FT_Init_FreeType(&handle) == 0) library.reset(handle);
    }
    return library.get();
  }

  FcConfig* Config() {
    if (!config_tried) {
      config_tried = true;
      config.reset(FcInitLoadConfigAndFonts());
    }
    return config.get();
  }

  RealisedFont& Realise(const FontDescription& description) {
    for (const auto& font : realised) {
      if (font->description() == description) return *font;
    }
    if (description.role == FaceRole::kSymbol) {
      realised.push_back(RealisedFont::Symbols(description));
      return *realised.back();
    }
    auto font = RealisedFont::Faceless(description);
    const RoleFace face = FaceOf(description);
    const auto wine_face = WineFaceMatch(face, wine_fonts);
    // NOTE: FreeType (and the libraries it loads) starts only for a face
    // that is not a Windows bitmap face: the main window's first paint at
    // the usual scale needs none.
    if (!(wine_face &&
          (font->OpenStrike(Strike(wine_face->file, description.height), wine_face->embolden) ||
           font->Open(Library(), *wine_face)))) {
      FcConfig* fontconfig = Config();
      const auto match =
          fontconfig ? MatchFace(fontconfig, face, description.height) : std::nullopt;
      if (match) font->Open(Library(), *match);
    }
    realised.push_back(std::move(font));
    return *realised.back();
  }
};

namespace {

// The characters of `text` in `font`: the symbol face's are its bytes.
std::vector<char32_t> CharactersOf(std::string_view text, const RealisedFont& font) {
  if (!font.symbols()) return DecodeText(text);
  std::vector<char32_t> bytes;
  bytes.reserve(text.size());
  for (const char c : text) bytes.push_back(static_cast<unsigned char>(c));
  return bytes;
}

}  // namespace

TextRenderer::TextRenderer(std::string wine_fonts) : fonts_(std::make_unique<Fonts>()) {
  fonts_->wine_fonts = std::move(wine_fonts);
}
TextRenderer::~TextRenderer() = default;

Size TextRenderer::Extent(std::string_view text, const FontDescription& font) {
  RealisedFont& realised = fonts_->Realise(font);
  int width = 0;
  for (const char32_t c : CharactersOf(text, realised)) width += realised.Glyph(c).advance;
  return {width, realised.cell_height()};
}

void TextRenderer::Draw(PixelView target, const Rect& clip, Point at, std::string_view text,
                        const FontDescription& font, ColorRef color) {
  if (target.pixels == nullptr) return;
  const Rect bounds = clip.Intersect({0, 0, target.width, target.height});
  if (bounds.Empty()) return;
  RealisedFont& realised = fonts_->Realise(font);
  int pen = at.x;
  for (const char32_t c : CharactersOf(text, realised)) {
    const GlyphImage& glyph = realised.Glyph(c);
    Blend(target, bounds, {pen + glyph.left, at.y + glyph.top}, glyph, color);
    pen += glyph.advance;
  }
}

int TextRenderer::SymbolSide(const FontDescription& font) { return SymbolCellSide(font.height); }

void TextRenderer::DrawSymbol(PixelView target, const Rect& clip, Point at, TitleSymbol symbol,
                              const FontDescription& font, ColorRef color) {
  if (target.pixels == nullptr) return;
  const Rect bounds = clip.Intersect({0, 0, target.width, target.height});
  if (bounds.Empty()) return;
  const GlyphImage glyph = SymbolGlyph(symbol, SymbolSide(font));
  Blend(target, bounds, {at.x + glyph.left, at.y + glyph.top}, glyph, color);
}

void TextRenderer::ReleaseFonts() { fonts_->realised.clear(); }

}  // namespace platform::linux_desktop
