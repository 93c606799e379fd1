// Memory surfaces: drawing lands on exactly the pixels promised, stretched
// copies are exact, text stays where it was put.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contract/contract.h"

namespace contract {
namespace {

using platform::Surface;

// Every draw case runs on a buffer of this size; the first case's rectangle reaches past the left
// edge (-3) and the bottom edge (40 against 24), so its expected picture also checks clipping.
constexpr int kWidth = 32;
constexpr int kHeight = 24;
constexpr ColorRef kWhite = base::Rgb(255, 255, 255);
constexpr ColorRef kRed = base::Rgb(255, 0, 0);
constexpr ColorRef kBlue = base::Rgb(0, 0, 255);
constexpr ColorRef kYellow = base::Rgb(255, 255, 0);
constexpr ColorRef kGreen = base::Rgb(0, 160, 0);

// A colour unique to each pixel of a small image.
constexpr ColorRef PatternColor(int x, int y) {
  // Red and green grow with x and y and do not wrap below 64 columns and 52 rows, so the 16 by 16
  // source of the doubled copy gets a distinct colour at every pixel.
  return base::Rgb(static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 5),
                   static_cast<std::uint8_t>(0x80 ^ (x + y)));
}

// The surface is filled white and then drawn on, and `expected` is asked for every pixel in
// surface coordinates, so stray pixels count as well as missing ones.
struct DrawCase {
  const char* name;
  std::function<void(Surface&)> draw;
  std::function<ColorRef(int x, int y)> expected;  // on a white surface
};

// Built once, on the first call, and shared by every later call.
const std::vector<DrawCase>& DrawCases() {
  static const std::vector<DrawCase> cases = {
      {"fill, clipped at the surface's edges",
       [](Surface& s) {
         // For example (0, 5) and (8, 23) turn red, while (9, 5) and (0, 4) stay white.
         s.FillRect({-3, 5, 9, 40}, kRed);
       },
       [](int x, int y) { return x < 9 && y >= 5 ? kRed : kWhite; }},
      {"empty fill",
       [](Surface& s) {
         // Left equals right, so the rectangle has no width and the whole surface must stay white.
         s.FillRect({10, 10, 10, 20}, kRed);
       },
       [](int, int) { return kWhite; }},
      {"checker, parity of the surface's own coordinates",
       [](Surface& s) {
         s.FillChecker({3, 5, 20, 14}, kBlue, kYellow);
       },
       [](int x, int y) {
         if (!Rect{3, 5, 20, 14}.Contains({x, y})) return kWhite;
         // For example (3, 5) sums to 8 and is blue, and (4, 5) is yellow.
         return (x + y) % 2 == 0 ? kBlue : kYellow;
       }},
  };
  return cases;
}

using SurfaceContract = ContractTest;

// Each case gets a fresh buffer, so one case's drawing cannot leak into the next.
TEST_F(SurfaceContract, DrawingTouchesExactlyThePromisedPixels) {
  for (const DrawCase& c : DrawCases()) {
    SCOPED_TRACE(std::string("pixel buffer: ") + c.name);
    const std::unique_ptr<Surface> surface = platform().CreatePixelBuffer(kWidth, kHeight);
    ASSERT_NE(surface, nullptr);
    surface->FillRect({0, 0, kWidth, kHeight}, kWhite);
    c.draw(*surface);
    // Read back through the buffer's own pixels.
    const std::uint32_t* pixels = surface->Pixels();
    ASSERT_NE(pixels, nullptr);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // Indexing by y * kWidth + x assumes rows are exactly kWidth pixels apart, top row first;
        // the next test checks that layout.
        const ColorRef got = base::FromArgb(pixels[y * kWidth + x]);
        // The post-increment reports only the first three wrong pixels in detail, while `wrong`
        // still counts every one of them.
        if (got != c.expected(x, y) && wrong++ < 3) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << got
                        << ", expected " << c.expected(x, y);
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(SurfaceContract, PixelBufferRowsRunTopDownAsArgb) {
  const auto buffer = platform().CreatePixelBuffer(kWidth, kHeight);
  buffer->FillRect({0, 0, kWidth, kHeight}, kWhite);
  buffer->FillRect({5, 1, 6, 2}, base::Rgb(0x12, 0x34, 0x56));
  const std::uint32_t* pixels = buffer->Pixels();
  ASSERT_NE(pixels, nullptr);
  // The mask drops the top byte, so only RGB is compared; 0x123456 at row 1 shows red in bits 16
  // to 23 and blue in the low byte.
  EXPECT_EQ(pixels[1 * kWidth + 5] & 0xFFFFFFu, 0x123456u);
  EXPECT_EQ(pixels[1 * kWidth + 4] & 0xFFFFFFu, 0xFFFFFFu);
  // If rows ran bottom-up, the pixel filled in row 1 would sit at row kHeight - 2; here it must be
  // white.
  EXPECT_EQ(pixels[(kHeight - 2) * kWidth + 5] & 0xFFFFFFu, 0xFFFFFFu);
}

// Each source pixel becomes one 2x2 block: no blending, no shift.
TEST_F(SurfaceContract, DoubledCopyIsExactBetweenMemorySurfaces) {
  constexpr int kSide = 16;
  const auto source = platform().CreatePixelBuffer(kSide, kSide);
  std::uint32_t* pixels = source->Pixels();
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) pixels[y * kSide + x] = base::ToArgb(PatternColor(x, y));
  }
  // The 2-pixel white border catches a copy that is shifted or oversized.
  const auto target = platform().CreatePixelBuffer(2 * kSide + 4, 2 * kSide + 4);
  target->FillRect({0, 0, 2 * kSide + 4, 2 * kSide + 4}, kWhite);
  target->StretchCopy({2, 2, 2 * kSide + 2, 2 * kSide + 2}, *source, {0, 0, kSide, kSide});
  int wrong = 0;
  for (int v = 0; v < 2 * kSide + 4; ++v) {
    for (int u = 0; u < 2 * kSide + 4; ++u) {
      const bool inside = u >= 2 && v >= 2 && u < 2 * kSide + 2 && v < 2 * kSide + 2;
      // For example (u, v) = (5, 2) lies in the copy and must show the source pixel (1, 0).
      const ColorRef expected = inside ? PatternColor((u - 2) / 2, (v - 2) / 2) : kWhite;
      if (target->GetPixel({u, v}) != expected) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Where the ink of dark text on white lies; empty when there is none.
Rect InkExtent(Surface& s, int width, int height) {
  // The extent starts inverted, with left at width and right at 0, so the first dark pixel sets
  // all four sides.
  Rect extent{width, height, 0, 0};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // A pixel counts as ink when its red channel is below 128, which suits dark text on white.
      if (base::RedOf(s.GetPixel({x, y})) < 128) {
        extent = {std::min(extent.left, x), std::min(extent.top, y), std::max(extent.right, x + 1),
                  std::max(extent.bottom, y + 1)};
      }
    }
  }
  return extent.Empty() ? Rect{} : extent;
}

constexpr Rect kTextBox{20, 10, 100, 50};

TEST_F(SurfaceContract, TextStaysInItsBoxAndFollowsItsAlignment) {
  using platform::HAlign;
  using platform::VAlign;
  const platform::FontDescription font{platform::FaceRole::kBody, -11};
  constexpr int kW = 120;
  constexpr int kH = 60;
  struct Case {
    const char* text;
    HAlign h;
    VAlign v;
    std::function<bool(const Rect& ink)> placed;
  };
  // The long string is wider than the box, so its ink must reach the right edge and still pass the
  // in-box check below, which means it has to be clipped.
  const Case cases[] = {
      {"Mg", HAlign::kLeft, VAlign::kTop,
       [](const Rect& ink) { return ink.left < kTextBox.left + 3 && ink.top < kTextBox.top + 6; }},
      {"Mg", HAlign::kRight, VAlign::kTop,
       [](const Rect& ink) { return ink.right > kTextBox.right - 3; }},
      {"Mg", HAlign::kCenter, VAlign::kCenter,
       [](const Rect& ink) {
         // Sums are compared rather than midpoints, to avoid halving: the box gives 20 + 100 =
         // 120, so a tolerance of 4 allows the ink's centre to be 2 pixels off horizontally and 3
         // pixels off vertically.
         return std::abs((ink.left + ink.right) - (kTextBox.left + kTextBox.right)) <= 4 &&
                std::abs((ink.top + ink.bottom) - (kTextBox.top + kTextBox.bottom)) <= 6;
       }},
      {"MWMWMWMWMWMWMWMWMWMWMWMW", HAlign::kLeft, VAlign::kCenter,
       [](const Rect& ink) { return ink.right > kTextBox.right - 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " aligned " + std::to_string(static_cast<int>(c.h)) + "/" +
                 std::to_string(static_cast<int>(c.v)));
    const auto surface = platform().CreatePixelBuffer(kW, kH);
    surface->FillRect({0, 0, kW, kH}, kWhite);
    surface->DrawText(kTextBox, c.text, font, 0, c.h, c.v);
    const Rect ink = InkExtent(*surface, kW, kH);
    ASSERT_FALSE(ink.Empty());
    // The ink equals its intersection with the box only when none of it lies outside the box.
    EXPECT_EQ(ink.Intersect(kTextBox), ink) << "ink outside the box";
    EXPECT_TRUE(c.placed(ink)) << "ink at " << ink.left << "," << ink.top << " - " << ink.right
                               << "," << ink.bottom;
  }
}

TEST_F(SurfaceContract, TextOutStartsAtItsPoint) {
  const platform::FontDescription font{platform::FaceRole::kTitle, -11};
  const auto surface = platform().CreatePixelBuffer(80, 40);
  surface->FillRect({0, 0, 80, 40}, kWhite);
  // The ink must begin within 2 columns right of x = 30, no higher than y = 12, and end by row 28.
  surface->TextOut({30, 12}, "Hi", font, 0);
  const Rect ink = InkExtent(*surface, 80, 40);
  ASSERT_FALSE(ink.Empty());
  EXPECT_GE(ink.left, 30);
  EXPECT_LE(ink.left, 32);
  EXPECT_GE(ink.top, 12);
  EXPECT_LE(ink.bottom, 12 + 16);
}

// Each title button's pictogram leaves ink, all of it in the box it is
// centred in, and a box too small for it clips it. (Smoothed, a small
// pictogram may have no pixel as dark as text: any pixel but white counts.)
TEST_F(SurfaceContract, TitleSymbolsStayInTheirBox) {
  using platform::TitleSymbol;
  const platform::FontDescription font{platform::FaceRole::kSymbol, -9};
  constexpr int kW = 80;
  constexpr int kH = 40;
  const Rect box{30, 10, 48, 27};
  // `small` is a 4 by 4 square inside `box`, too small for any pictogram, so it tests clipping.
  const Rect small{34, 14, 38, 18};
  for (const TitleSymbol symbol :
       {TitleSymbol::kClose, TitleSymbol::kAbout, TitleSymbol::kMinimize, TitleSymbol::kTopmost}) {
    SCOPED_TRACE("symbol " + std::to_string(static_cast<int>(symbol)));
    for (const Rect& r : {box, small}) {
      const auto surface = platform().CreatePixelBuffer(kW, kH);
      surface->FillRect({0, 0, kW, kH}, kWhite);
      surface->DrawSymbol(r, symbol, font, 0);
      int inked = 0;
      int outside = 0;
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          if (surface->GetPixel({x, y}) == kWhite) continue;
          ++inked;
          if (!r.Contains({x, y})) ++outside;
        }
      }
      // Ink is required only in the full box; a pictogram in the small box may be clipped away
      // entirely, but none of it may fall outside.
      if (r == box) {
        EXPECT_GT(inked, 0) << "no ink";
      }
      EXPECT_EQ(outside, 0) << "ink outside the box";
    }
  }
}

}  // namespace
}  // namespace contract
