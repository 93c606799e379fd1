/*
 * Converts between a buffer's 0x00RRGGBB pixels and a visual's pixel values by scaling each 8-bit
 * channel to the width of its mask and shifting it into place. Of takes the masks from the visual
 * and treats the leftover bits of the depth as alpha; Pack sets that alpha so the result is
 * opaque, and Unpack drops it.
 */
#include "platform/x11/x11_pixel_format.h"

#include <bit>

namespace platform::x11 {
namespace {

// 0..255 into the bits of `mask`, rounded to the nearest.
unsigned long ToChannel(std::uint32_t value, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long top = mask >> shift;
  // Rounds to the nearest step. For a 5-bit mask 0xF800: shift 11, top 31; 255 gives 31, and 128
  // gives (3968 + 127) / 255 = 16.
  return (value * top + 127) / 255 << shift;
}

// The bits of `mask` in `value` as 0..255.
std::uint32_t FromChannel(unsigned long value, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const unsigned long channel = (value & mask) >> shift;
  // Wider channels keep their top 8 bits (10-bit 1023 gives 255). Narrower ones scale up, so a
  // 5-bit 31 gives 255 and 16 gives 131.
  return static_cast<std::uint32_t>(bits >= 8 ? channel >> (bits - 8)
                                              : channel * 255 / ((1ul << bits) - 1));
}

}  // namespace

PixelFormat PixelFormat::Of(const Visual& visual, int depth) {
  PixelFormat format;
  format.red_mask = visual.red_mask;
  format.green_mask = visual.green_mask;
  format.blue_mask = visual.blue_mask;
  // Depth 32 is special-cased so the shift never covers the whole width. An ARGB visual of depth
  // 32 gets alpha 0xFF000000; depth 24 gets 0.
  const unsigned long depth_bits = depth >= 32 ? 0xFFFFFFFFul : (1ul << depth) - 1;
  format.alpha_mask = depth_bits & ~(visual.red_mask | visual.green_mask | visual.blue_mask);
  return format;
}

unsigned long PixelFormat::Pack(std::uint32_t pixel) const {
  return ToChannel(pixel >> 16 & 0xFF, red_mask) | ToChannel(pixel >> 8 & 0xFF, green_mask) |
         ToChannel(pixel & 0xFF, blue_mask) | alpha_mask;
}

std::uint32_t PixelFormat::Unpack(unsigned long value) const {
  return FromChannel(value, red_mask) << 16 | FromChannel(value, green_mask) << 8 |
         FromChannel(value, blue_mask);
}

}  // namespace platform::x11
