// How an X visual holds a colour in a pixel value, both ways: the back
// buffers' 0x00RRGGBB pixels packed for XPutImage, and pixels of the
// screen's images unpacked into that form.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

namespace platform::x11 {

struct PixelFormat {
  unsigned long red_mask = 0xFF0000;
  unsigned long green_mask = 0xFF00;
  unsigned long blue_mask = 0xFF;
  // The pixel's bits below the visual's depth that no colour channel uses:
  // alpha on a 32-bit ARGB visual, set so that the window is opaque.
  unsigned long alpha_mask = 0;

  // The format of a TrueColor `visual` of `depth` bits.
  static PixelFormat Of(const Visual& visual, int depth);

  // Whether a buffer's pixels are already pixel values of this format
  // (8 bits a channel at 0x00RRGGBB, no alpha).
  bool IsBufferLayout() const {
    return red_mask == 0xFF0000 && green_mask == 0xFF00 && blue_mask == 0xFF && alpha_mask == 0;
  }
  // The pixel value of a buffer's pixel: each channel rounded to the bits of
  // its mask, alpha opaque.
  unsigned long Pack(std::uint32_t pixel) const;
  // A buffer's pixel (alpha 0) from a pixel value.
  std::uint32_t Unpack(unsigned long value) const;
};

}  // namespace platform::x11
