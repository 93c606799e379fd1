/*
 * Reads a Windows bitmap font file into strikes and draws their glyphs. ReadBitmapFontFile loads
 * the whole file, checks its two signatures and walks the resource table, passing the bytes of
 * each font resource to BitmapStrike::FromResource, which checks the header and keeps those bytes
 * with the metrics read from them. Glyph reads the kept bytes later, and ChooseStrike picks among
 * the strikes for a requested height. Every field is read through Bytes, which gives 0 outside the
 * data, so a short or damaged file yields fewer strikes or empty glyphs.
 */
#include "platform/linux/linux_bitmap_font.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform::linux_desktop {
namespace {

// Little-endian fields of the file's structures.
class Bytes {
 public:
  explicit Bytes(const std::vector<std::uint8_t>& data) : data_(data) {}
  bool Has(std::size_t at, std::size_t size) const {
    // Compares against what remains after `at` rather than adding, so the sum cannot overflow:
    // with 10 bytes, Has(8, 4) is 4 <= 2, false.
    return at <= data_.size() && size <= data_.size() - at;
  }
  unsigned U8(std::size_t at) const { return Has(at, 1) ? data_[at] : 0; }
  // Little-endian; a byte past the end reads as 0, so a truncated field comes out partly zero.
  unsigned U16(std::size_t at) const { return U8(at) | U8(at + 1) << 8; }
  std::uint32_t U32(std::size_t at) const {
    return U16(at) | static_cast<std::uint32_t>(U16(at + 2)) << 16;
  }

 private:
  const std::vector<std::uint8_t>& data_;
};

// The font resource's header: where its fields and its glyph table are.
constexpr std::size_t kVersion = 0;
constexpr std::size_t kAscent = 74;
constexpr std::size_t kInternalLeading = 76;
constexpr std::size_t kPixelHeight = 88;
constexpr std::size_t kFirstChar = 95;
constexpr std::size_t kLastChar = 96;
constexpr std::size_t kDefaultChar = 97;
constexpr std::size_t kGlyphTableV2 = 118;
constexpr std::size_t kGlyphTableV3 = 148;
// The executable's headers: the new header's place, and in it the resource table's.
constexpr std::size_t kNewHeaderOffset = 0x3C;
constexpr std::size_t kResourceTableOffset = 0x24;
constexpr unsigned kFontResource = 0x8008;

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::vector<std::uint8_t> data;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened gives empty data, which then fails the signature check.
  if (file == nullptr) return data;
  std::uint8_t chunk[16384];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
    data.insert(data.end(), chunk, chunk + n);
  }
  std::fclose(file);
  return data;
}

}  // namespace

std::unique_ptr<BitmapStrike> BitmapStrike::FromResource(std::vector<std::uint8_t> resource) {
  const Bytes bytes(resource);
  const unsigned version = bytes.U16(kVersion);
  // Both versions must hold at least kGlyphTableV3 bytes of header.
  if ((version != 0x200 && version != 0x300) || !bytes.Has(0, kGlyphTableV3)) return nullptr;
  auto strike = std::unique_ptr<BitmapStrike>(new BitmapStrike);
  strike->cell_height_ = static_cast<int>(bytes.U16(kPixelHeight));
  strike->internal_leading_ = static_cast<int>(bytes.U16(kInternalLeading));
  strike->ascent_ = static_cast<int>(bytes.U16(kAscent));
  strike->first_char_ = static_cast<int>(bytes.U8(kFirstChar));
  strike->last_char_ = static_cast<int>(bytes.U8(kLastChar));
  strike->default_char_ = static_cast<int>(bytes.U8(kDefaultChar));
  strike->wide_offsets_ = version == 0x300;
  // The bytes move into the strike only once its metrics pass.
  if (strike->cell_height_ <= 0 || strike->last_char_ < strike->first_char_) return nullptr;
  strike->resource_ = std::move(resource);
  return strike;
}

GlyphImage BitmapStrike::Glyph(char32_t c) const {
  const Bytes bytes(resource_);
  const int code = static_cast<int>(c);
  // A character in range is indexed from first_char_: with first 32, 'A' (65) is entry 33. Any
  // other character uses default_char_ as the index as it stands.
  const int index = code >= first_char_ && code <= last_char_ ? code - first_char_ : default_char_;
  const std::size_t entry_size = wide_offsets_ ? 6 : 4;
  const std::size_t entry = (wide_offsets_ ? kGlyphTableV3 : kGlyphTableV2) +
                            static_cast<std::size_t>(index) * entry_size;
  GlyphImage glyph;
  // An entry beyond this bound or past the resource gives the empty glyph, width 0.
  if (index > last_char_ - first_char_ + 1 || !bytes.Has(entry, entry_size)) return glyph;
  const int width = static_cast<int>(bytes.U16(entry));
  const std::size_t offset = wide_offsets_ ? bytes.U32(entry + 2) : bytes.U16(entry + 2);
  // The ink by columns of 8 pixels, each column all rows of the cell.
  const int columns = (width + 7) / 8;
  // The ink takes a whole number of 8-pixel columns for every row: width 10 and height 13 need 2 *
  // 13 = 26 bytes.
  if (!bytes.Has(offset,
                 static_cast<std::size_t>(columns) * static_cast<std::size_t>(cell_height_))) {
    return glyph;
  }
  glyph.width = width;
  glyph.height = cell_height_;
  glyph.advance = width;
  glyph.coverage.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(cell_height_),
                        0);
  for (int y = 0; y < cell_height_; ++y) {
    for (int x = 0; x < width; ++x) {
      // Column block x / 8 starts at x / 8 * cell_height_, one byte per row, and bit 7 is its
      // leftmost pixel: x 10, y 3, height 13 reads byte 16 with mask 0x20.
      const unsigned ink = resource_[offset + static_cast<std::size_t>(x / 8 * cell_height_ + y)];
      if ((ink & (0x80u >> (x % 8))) != 0) {
        glyph.coverage[static_cast<std::size_t>(y * width + x)] = 255;
      }
    }
  }
  return glyph;
}

std::vector<std::shared_ptr<const BitmapStrike>> ReadBitmapFontFile(const std::string& path) {
  std::vector<std::shared_ptr<const BitmapStrike>> strikes;
  const std::vector<std::uint8_t> data = ReadFile(path);
  const Bytes bytes(data);
  if (bytes.U16(0) != 0x5A4D) return strikes;  // "MZ"
  const std::size_t header = bytes.U32(kNewHeaderOffset);
  if (bytes.U16(header) != 0x454E) return strikes;  // "NE"
  std::size_t at = header + bytes.U16(header + kResourceTableOffset);
  // Each resource's offset and length below are stored in units of 1 << shift bytes.
  const unsigned shift = bytes.U16(at);
  if (shift > 16) return strikes;
  at += 2;
  // Resource types, each with its count and its resources' places; a type
  // of 0 ends them.
  for (unsigned type; bytes.Has(at, 8) && (type = bytes.U16(at)) != 0;) {
    const unsigned count = bytes.U16(at + 2);
    // A type entry is 8 bytes: type, count, then fields not used here.
    at += 8;
    // Entries of other types are still stepped over, 12 bytes each.
    for (unsigned k = 0; k < count && bytes.Has(at, 12); ++k, at += 12) {
      if (type != kFontResource) continue;
      const std::size_t offset = static_cast<std::size_t>(bytes.U16(at)) << shift;
      const std::size_t length = static_cast<std::size_t>(bytes.U16(at + 2)) << shift;
      if (!bytes.Has(offset, 1)) continue;
      // A length running past the file is cut at its end, and FromResource judges what is left.
      const std::size_t end = offset + std::min(length, data.size() - offset);
      auto strike = BitmapStrike::FromResource(
          std::vector<std::uint8_t>(data.begin() + static_cast<std::ptrdiff_t>(offset),
                                    data.begin() + static_cast<std::ptrdiff_t>(end)));
      if (strike) strikes.push_back(std::move(strike));
    }
  }
  return strikes;
}

std::shared_ptr<const BitmapStrike> ChooseStrike(
    const std::vector<std::shared_ptr<const BitmapStrike>>& strikes, int height) {
  const int wanted = std::abs(height);
  std::shared_ptr<const BitmapStrike> best;
  int best_size = 0;
  for (const auto& strike : strikes) {
    // A negative request compares character heights and a positive one cell heights, as the header
    // notes.
    const int size = height < 0 ? strike->character_height() : strike->cell_height();
    const bool fits = size <= wanted;
    const bool best_fits = best && best_size <= wanted;
    // The first strike starts as best. A fitting strike wins over a best that does not fit, or
    // over a smaller fitting one, and while none fits the smaller wins; equal sizes keep the
    // earlier. Sizes 11 and 16: wanted 12 gives 11, and wanted 8 gives 11 too.
    if (!best || (fits && (!best_fits || size > best_size)) ||
        (!fits && !best_fits && size < best_size)) {
      best = strike;
      best_size = size;
    }
  }
  return best;
}

}  // namespace platform::linux_desktop
