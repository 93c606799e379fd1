// Tintova's cursors at 96 DPI, as the program draws them, pixel by pixel,
// and its icon as committed in src/resources, decoded here on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "picker/cursors.h"
#include "tintova_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadResource(const std::string& name) {
  std::ifstream in(std::string(TINTOVA_SOURCE_DIR) + "/src/resources/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Little-endian fields; at() turns a short file into a failure, not a bad read.
std::uint32_t U16(const Bytes& bytes, std::size_t at) {
  return bytes.at(at) | static_cast<std::uint32_t>(bytes.at(at + 1)) << 8;
}
std::uint32_t U32(const Bytes& bytes, std::size_t at) {
  return U16(bytes, at) | U16(bytes, at + 2) << 16;
}

// A bit of a 1-bpp mask that starts at `at`: rows of whole 4-byte groups,
// bottom row first, the most significant bit being the leftmost pixel.
bool MaskBit(const Bytes& bytes, std::size_t at, int size, int x, int y) {
  const std::size_t stride = (size + 31) / 32 * 4;
  const std::size_t row = size - 1 - y;
  return (bytes.at(at + row * stride + x / 8) & (0x80 >> (x % 8))) != 0;
}

constexpr std::size_t kDirSize = 6;      // ICONDIR: reserved, type, count
constexpr std::size_t kEntrySize = 16;   // ICONDIRENTRY
constexpr std::size_t kHeaderSize = 40;  // BITMAPINFOHEADER

// The BITMAPINFOHEADER at `at`: an icon image's height counts both masks.
void ExpectBitmapHeader(const Bytes& bytes, std::size_t at, int size, int bit_count) {
  EXPECT_EQ(U32(bytes, at), kHeaderSize);
  EXPECT_EQ(U32(bytes, at + 4), static_cast<std::uint32_t>(size));
  EXPECT_EQ(U32(bytes, at + 8), static_cast<std::uint32_t>(2 * size));
  EXPECT_EQ(U16(bytes, at + 12), 1u) << "planes";
  EXPECT_EQ(U16(bytes, at + 14), static_cast<std::uint32_t>(bit_count));
  EXPECT_EQ(U32(bytes, at + 16), 0u) << "compression";
  for (std::size_t field = at + 24; field < at + kHeaderSize; field += 4) {
    EXPECT_EQ(U32(bytes, field), 0u) << "header byte " << field - at;
  }
}

// ---- Cursors ---------------------------------------------------------------

// The system's cursor size at 96 DPI.
constexpr int kCursorSize = 32;

using Pixel = platform::CursorPixel;
using Picture = std::array<std::array<Pixel, kCursorSize>, kCursorSize>;  // [y][x]

struct Range {
  int from, to;  // inclusive
};
using Ranges = std::vector<Range>;

// Rows y0 to y1 alike: black and white pixels at these columns, the rest clear.
struct Row {
  int y0, y1;
  Ranges black, white;
};

// Rows y0 to y1 alike: columns that must be clear.
struct ClearRows {
  int y0, y1;
  Ranges x;
};

struct CursorCase {
  const char* name;
  platform::CursorImage (*draw)();
  int hot_x, hot_y;
  int black_count, white_count;
  // The figure maps onto itself under x -> mirror - x, under y -> mirror - y
  // and under swapping x and y.
  int mirror;
  std::vector<Row> rows;
  // The open area around the hotspot that lets the screen show through.
  std::vector<ClearRows> open;
  int open_count;
};

std::ostream& operator<<(std::ostream& out, const CursorCase& c) { return out << c.name; }

const std::vector<Row> kCrossHair = {
    {0, 0, {{10, 10}}, {}},
    {1, 5, {{9, 9}, {11, 11}}, {{10, 10}}},
    {6, 6, {{9, 11}}, {}},
    {7, 7, {{7, 8}, {12, 13}}, {}},
    {8, 8, {{7, 7}, {13, 13}}, {}},
    {9, 9, {{1, 6}, {14, 19}}, {}},
    {10, 10, {{0, 0}, {6, 6}, {14, 14}, {20, 20}}, {{1, 5}, {15, 19}}},
    {11, 11, {{1, 6}, {14, 19}}, {}},
    {12, 12, {{7, 7}, {13, 13}}, {}},
    {13, 13, {{7, 8}, {12, 13}}, {}},
    {14, 14, {{9, 11}}, {}},
    {15, 19, {{9, 9}, {11, 11}}, {{10, 10}}},
    {20, 20, {{10, 10}}, {}},
};
const std::vector<ClearRows> kCrossHairOpen = {
    {7, 7, {{9, 11}}},   {8, 8, {{8, 12}}},   {9, 11, {{7, 13}}},
    {12, 12, {{8, 12}}}, {13, 13, {{9, 11}}},
};

// CURSOR2, the magnifier frame: a black square inside a white one with a tick
// on each side, around the 12 x 12 screen pixels that the magnifier shows.
const std::vector<Row> kFrame = {
    {0, 0, {}, {{12, 13}}},
    {1, 3, {{12, 13}}, {}},
    {4, 4, {{12, 13}}, {{11, 11}, {14, 14}}},
    {5, 5, {}, {{5, 20}}},
    {6, 6, {{6, 19}}, {{5, 5}, {20, 20}}},
    {7, 10, {{6, 6}, {19, 19}}, {{5, 5}, {20, 20}}},
    {11, 11, {{6, 6}, {19, 19}}, {{4, 5}, {20, 21}}},
    {12, 13, {{1, 4}, {6, 6}, {19, 19}, {21, 24}}, {{0, 0}, {5, 5}, {20, 20}, {25, 25}}},
    {14, 14, {{6, 6}, {19, 19}}, {{4, 5}, {20, 21}}},
    {15, 18, {{6, 6}, {19, 19}}, {{5, 5}, {20, 20}}},
    {19, 19, {{6, 19}}, {{5, 5}, {20, 20}}},
    {20, 20, {}, {{5, 20}}},
    {21, 21, {{12, 13}}, {{11, 11}, {14, 14}}},
    {22, 24, {{12, 13}}, {}},
    {25, 25, {}, {{12, 13}}},
};
const std::vector<ClearRows> kFrameOpen = {{7, 18, {{7, 18}}}};

const CursorCase kCursors[] = {
    // name, picture, hotspot, black, white, mirror, pixels, open area, its size
    {"PickCursor", [] { return tintova_test::PickCursorPicture(kCursorSize); }, 10, 10, 68, 20, 20,
     kCrossHair, kCrossHairOpen, 37},
    {"DragCursor", [] { return tintova_test::DragCursorPicture(kCursorSize); }, 12, 12, 84, 76, 25,
     kFrame, kFrameOpen, 144},
};

struct Cursor {
  platform::CursorImage image;
  Picture picture{};
};

Cursor Draw(const CursorCase& c) {
  Cursor cursor{c.draw()};
  if (cursor.image.size != kCursorSize) return cursor;
  for (int y = 0; y < kCursorSize; ++y) {
    for (int x = 0; x < kCursorSize; ++x) {
      cursor.picture[y][x] = cursor.image.At(x, y);
    }
  }
  return cursor;
}

Picture Expected(const std::vector<Row>& rows) {
  Picture picture{};
  for (const Row& row : rows) {
    for (int y = row.y0; y <= row.y1; ++y) {
      for (const Range& r : row.black) {
        for (int x = r.from; x <= r.to; ++x) picture[y][x] = Pixel::kBlack;
      }
      for (const Range& r : row.white) {
        for (int x = r.from; x <= r.to; ++x) picture[y][x] = Pixel::kWhite;
      }
    }
  }
  return picture;
}

int Count(const Picture& picture, Pixel kind) {
  int count = 0;
  for (const auto& row : picture) {
    for (Pixel p : row) count += p == kind;
  }
  return count;
}

class CursorTest : public testing::TestWithParam<CursorCase> {
 protected:
  Cursor cursor_ = Draw(GetParam());
};

TEST_P(CursorTest, IsASquareOfTheSystemSizeWithItsHotspot) {
  const CursorCase& c = GetParam();
  EXPECT_EQ(cursor_.image.size, kCursorSize);
  EXPECT_EQ(cursor_.image.pixels.size(), std::size_t{kCursorSize * kCursorSize});
  EXPECT_EQ(cursor_.image.hotspot, (base::Point{c.hot_x, c.hot_y}));
}

TEST_P(CursorTest, EveryPixelIsAsDrawn) {
  const CursorCase& c = GetParam();
  ASSERT_EQ(cursor_.image.size, kCursorSize);
  const Picture& picture = cursor_.picture;
  EXPECT_EQ(Count(picture, Pixel::kBlack), c.black_count);
  EXPECT_EQ(Count(picture, Pixel::kWhite), c.white_count);
  EXPECT_EQ(Count(picture, Pixel::kInverted), 0);
  const Picture expected = Expected(c.rows);
  for (int y = 0; y < kCursorSize; ++y) {
    for (int x = 0; x < kCursorSize; ++x) {
      EXPECT_EQ(picture[y][x], expected[y][x]) << "pixel x " << x << ", y " << y;
    }
  }
}

TEST_P(CursorTest, FigureIsSymmetric) {
  const CursorCase& c = GetParam();
  ASSERT_EQ(cursor_.image.size, kCursorSize);
  const Picture& p = cursor_.picture;
  const int m = c.mirror;
  for (int y = 0; y <= m; ++y) {
    for (int x = 0; x <= m; ++x) {
      EXPECT_EQ(p[y][x], p[y][m - x]) << "left-right, x " << x << ", y " << y;
      EXPECT_EQ(p[y][x], p[m - y][x]) << "top-bottom, x " << x << ", y " << y;
      EXPECT_EQ(p[y][x], p[x][y]) << "diagonal, x " << x << ", y " << y;
    }
  }
}

TEST_P(CursorTest, ScreenShowsThroughAroundTheHotspot) {
  const CursorCase& c = GetParam();
  ASSERT_EQ(cursor_.image.size, kCursorSize);
  int count = 0;
  bool holds_hotspot = false;
  for (const ClearRows& rows : c.open) {
    for (int y = rows.y0; y <= rows.y1; ++y) {
      for (const Range& r : rows.x) {
        for (int x = r.from; x <= r.to; ++x) {
          EXPECT_EQ(cursor_.picture[y][x], Pixel::kClear) << "x " << x << ", y " << y;
          holds_hotspot |= x == c.hot_x && y == c.hot_y;
          ++count;
        }
      }
    }
  }
  EXPECT_EQ(count, c.open_count);
  EXPECT_TRUE(holds_hotspot);
}

INSTANTIATE_TEST_SUITE_P(At96Dpi, CursorTest, testing::ValuesIn(kCursors),
                         [](const testing::TestParamInfo<CursorCase>& param) {
                           return std::string(param.param.name);
                         });

// ---- Icon ------------------------------------------------------------------

constexpr int kIconSize = 16;
constexpr std::size_t kIconImageSize = kHeaderSize + kIconSize * kIconSize * 3 + kIconSize * 4;

struct Rgb {
  int r, g, b;
};

struct Icon {
  Bytes file;
  std::array<std::array<Rgb, kIconSize>, kIconSize> colour{};  // [y][x]
  std::array<std::array<bool, kIconSize>, kIconSize> clear{};
};

Icon LoadIcon() {
  Icon icon;
  icon.file = ReadResource("mainicon.ico");
  if (icon.file.size() != kDirSize + kEntrySize + kIconImageSize) return icon;
  const std::size_t pixels_at = kDirSize + kEntrySize + kHeaderSize;
  const std::size_t mask_at = pixels_at + kIconSize * kIconSize * 3;
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      // 48 bytes of BGR a row, already 4-byte aligned, bottom row first.
      const std::size_t at = pixels_at + ((kIconSize - 1 - y) * kIconSize + x) * 3;
      icon.colour[y][x] = {icon.file[at + 2], icon.file[at + 1], icon.file[at]};
      icon.clear[y][x] = MaskBit(icon.file, mask_at, kIconSize, x, y);
    }
  }
  return icon;
}

bool IsBlack(Rgb c) { return c.r == 0 && c.g == 0 && c.b == 0; }
bool IsHole(int x, int y) { return x >= 7 && x <= 8 && y >= 7 && y <= 8; }
bool Inside(int x, int y) { return x >= 0 && x < kIconSize && y >= 0 && y < kIconSize; }

constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

class IconTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(icon_.file.size(), kDirSize + kEntrySize + kIconImageSize);
    // The outside: clear pixels reachable from the border through clear ones.
    std::vector<std::array<int, 2>> todo;
    for (int i = 0; i < kIconSize; ++i) {
      for (auto [x, y] : {std::array{i, 0}, std::array{i, kIconSize - 1}, std::array{0, i},
                          std::array{kIconSize - 1, i}}) {
        todo.push_back({x, y});
      }
    }
    while (!todo.empty()) {
      const auto [x, y] = todo.back();
      todo.pop_back();
      if (!Inside(x, y) || !icon_.clear[y][x] || outside_[y][x]) continue;
      outside_[y][x] = true;
      for (const auto& step : kSteps) todo.push_back({x + step[0], y + step[1]});
    }
  }

  // A disc pixel on the rim: next to the outside or to the edge of the icon.
  bool OnRim(int x, int y) const {
    for (const auto& step : kSteps) {
      const int nx = x + step[0];
      const int ny = y + step[1];
      if (!Inside(nx, ny) || outside_[ny][nx]) return true;
    }
    return false;
  }

  Icon icon_ = LoadIcon();
  std::array<std::array<bool, kIconSize>, kIconSize> outside_{};
};

TEST_F(IconTest, FileHoldsOneTrueColourImageWithAMask) {
  const Bytes& file = icon_.file;
  EXPECT_EQ(U16(file, 0), 0u);
  EXPECT_EQ(U16(file, 2), 1u) << "type: icon";
  EXPECT_EQ(U16(file, 4), 1u) << "image count";
  EXPECT_EQ(file[6], kIconSize);
  EXPECT_EQ(file[7], kIconSize);
  EXPECT_EQ(file[8], 0) << "colour count";
  EXPECT_EQ(file[9], 0);
  EXPECT_EQ(U16(file, 10), 1u) << "planes";
  EXPECT_EQ(U16(file, 12), 24u) << "bits per pixel";
  EXPECT_EQ(U32(file, 14), kIconImageSize);
  EXPECT_EQ(U32(file, 18), kDirSize + kEntrySize);
  ExpectBitmapHeader(file, kDirSize + kEntrySize, kIconSize, 24);
}

TEST_F(IconTest, ClearPixelsAreBlackUnderTheMask) {
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      EXPECT_TRUE(!icon_.clear[y][x] || IsBlack(icon_.colour[y][x])) << x << ", " << y;
    }
  }
}

TEST_F(IconTest, CentreIsAHoleRingedInBlack) {
  for (int y = 7; y <= 8; ++y) {
    for (int x = 7; x <= 8; ++x) {
      EXPECT_TRUE(icon_.clear[y][x] && !outside_[y][x]) << "hole " << x << ", " << y;
      for (const auto& step : kSteps) {
        const int nx = x + step[0];
        const int ny = y + step[1];
        if (IsHole(nx, ny)) continue;
        EXPECT_TRUE(!icon_.clear[ny][nx] && IsBlack(icon_.colour[ny][nx]))
            << "ring " << nx << ", " << ny;
      }
    }
  }
}

TEST_F(IconTest, DiscIsRoundAndFillsTheIcon) {
  const int last = kIconSize - 1;
  for (int y = 0; y < kIconSize; ++y) {
    int runs_across = 0;
    int runs_down = 0;
    for (int x = 0; x < kIconSize; ++x) {
      EXPECT_TRUE(!icon_.clear[y][x] || outside_[y][x] || IsHole(x, y))
          << "stray clear pixel " << x << ", " << y;
      EXPECT_EQ(outside_[y][x], outside_[y][last - x]) << "left-right " << x << ", " << y;
      EXPECT_EQ(outside_[y][x], outside_[last - y][x]) << "top-bottom " << x << ", " << y;
      EXPECT_EQ(outside_[y][x], outside_[x][y]) << "diagonal " << x << ", " << y;
      // Convex: the disc crosses each row and each column in one run.
      runs_across += !outside_[y][x] && (x == 0 || outside_[y][x - 1]);
      runs_down += !outside_[x][y] && (x == 0 || outside_[x - 1][y]);
    }
    EXPECT_EQ(runs_across, 1) << "row " << y;
    EXPECT_EQ(runs_down, 1) << "column " << y;
  }
  // Edge to edge through the middle, the corners left out.
  EXPECT_FALSE(outside_[7][0] || outside_[7][last] || outside_[0][7] || outside_[last][7]);
  EXPECT_TRUE(outside_[0][0] && outside_[0][last] && outside_[last][0] && outside_[last][last]);
}

TEST_F(IconTest, RimIsAOnePixelBlackRingAroundTheColours) {
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      const bool centre = x >= 6 && x <= 9 && y >= 6 && y <= 9;
      if (outside_[y][x] || centre) continue;
      const Rgb c = icon_.colour[y][x];
      if (OnRim(x, y)) {
        EXPECT_TRUE(IsBlack(c)) << "rim " << x << ", " << y;
      } else {
        EXPECT_GE(std::max({c.r, c.g, c.b}), 128) << "wheel " << x << ", " << y;
      }
    }
  }
}

// The first wheel pixel met going in from the middle of a side: its strong
// channels each exceed its weak ones by a clear margin.
struct HueCase {
  const char* side;
  int out_x, out_y;  // the side's outward direction
  const char* strong;
  const char* weak;
};

const HueCase kHues[] = {
    {"top (cyan, azure)", 0, -1, "GB", "R"},
    {"right (yellow)", 1, 0, "RG", "B"},
    {"bottom (orange, red)", 0, 1, "R", "GB"},
    {"left (violet, blue)", -1, 0, "B", "RG"},
};

int Channel(Rgb c, char name) { return name == 'R' ? c.r : name == 'G' ? c.g : c.b; }

TEST_F(IconTest, HuesRunRoundTheWheel) {
  constexpr int kMargin = 64;
  for (const HueCase& hue : kHues) {
    for (int line : {7, 8}) {
      int x = hue.out_x == 0 ? line : hue.out_x < 0 ? 0 : kIconSize - 1;
      int y = hue.out_y == 0 ? line : hue.out_y < 0 ? 0 : kIconSize - 1;
      while (Inside(x, y) && (icon_.clear[y][x] || IsBlack(icon_.colour[y][x]))) {
        x -= hue.out_x;
        y -= hue.out_y;
      }
      ASSERT_TRUE(Inside(x, y) && !IsHole(x, y)) << hue.side;
      const Rgb c = icon_.colour[y][x];
      for (const char* s = hue.strong; *s; ++s) {
        for (const char* w = hue.weak; *w; ++w) {
          EXPECT_GE(Channel(c, *s) - Channel(c, *w), kMargin)
              << hue.side << " at " << x << ", " << y << ": " << *s << " over " << *w << " in "
              << c.r << "," << c.g << "," << c.b;
        }
      }
    }
  }
}

}  // namespace
