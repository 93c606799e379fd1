#include "picker/cursors.h"

#include <algorithm>

namespace tintova {
namespace {

using platform::CursorImage;
using platform::CursorPixel;

// Lines one pixel thick for every 32 pixels of the cursor's side.
int LineWidth(int size) { return std::max(1, size / 32); }

}  // namespace

CursorImage PickCursorImage(int size) {
  const int t = LineWidth(size);
  // The ring: pixels between two circles around the hotspot pixel. At 32 the
  // open centre has a radius of 3.5 pixels; the band is 0.9 pixels a line
  // wide, which draws an unbroken ring of that thickness. In integers: the
  // squared distances in tenths of pixels, x 100.
  const int inner10 = 35 * size / 32;  // tenths of a pixel
  const int outer10 = inner10 + 9 * t;
  const int ring_end = outer10 / 10;  // the ring's outermost pixel on the axes
  const int arm = (50 * size / 32 + 5) / 10;
  const int half = ring_end + arm + t;  // from the hotspot to the tip's end
  CursorImage image(size);
  image.hotspot = {half, half};
  for (int dy = -half; dy <= half; ++dy) {
    for (int dx = -half; dx <= half; ++dx) {
      const int d100 = 100 * (dx * dx + dy * dy);
      if (d100 >= inner10 * inner10 && d100 <= outer10 * outer10) {
        image.Set(half + dx, half + dy, CursorPixel::kBlack);
      }
    }
  }
  // Four arms from the ring outwards: a white core (2t - 1 wide) outlined in
  // black, closed in black where it meets the ring and at its tip.
  const int core = t - 1;
  for (const int side : {-1, 1}) {
    for (int along = ring_end; along <= ring_end + arm + t; ++along) {
      for (int across = -(core + t); across <= core + t; ++across) {
        const bool in_core = std::abs(across) <= core;
        const bool tip = along > ring_end + arm;
        if (tip && !in_core) continue;
        const bool white = in_core && !tip && along > ring_end;
        const CursorPixel p = white ? CursorPixel::kWhite : CursorPixel::kBlack;
        image.Set(half + across, half + side * along, p);
        image.Set(half + side * along, half + across, p);
      }
    }
  }
  return image;
}

CursorImage DragCursorImage(int size, const MagnifierGeometry& magnifier) {
  const int t = LineWidth(size);
  const int n = magnifier.square;
  // Ticks 5t long beyond the frame where they fit; a black line and a white
  // one (t each) around the square.
  const int tick = std::clamp((size - n) / 2 - 2 * t, 0, 5 * t);
  const int lo = tick + 2 * t;  // the square's first pixel, across and down
  const int hi = lo + n;
  CursorImage image(size);
  image.hotspot = {lo + magnifier.pointer, lo + magnifier.pointer};
  for (int y = lo - 2 * t; y < hi + 2 * t; ++y) {
    for (int x = lo - 2 * t; x < hi + 2 * t; ++x) {
      if (x >= lo && x < hi && y >= lo && y < hi) continue;
      const bool black = x >= lo - t && x < hi + t && y >= lo - t && y < hi + t;
      image.Set(x, y, black ? CursorPixel::kBlack : CursorPixel::kWhite);
    }
  }
  // The ticks' black cores cover the square's central pixels (two for an
  // even N, one for an odd), widened by t - 1 on each side; a white cap at
  // the tip and white shoulders beside the core next to the frame.
  const int core_from = lo + (n - 1) / 2 - (t - 1);
  const int core_to = lo + n / 2 + 1 + (t - 1);  // exclusive
  const int frame_out = lo - 2 * t;              // the white line's outer pixel
  for (int k = 0; k < tick; ++k) {
    const int near = frame_out - 1 - k;     // above and left of the frame
    const int far = 2 * lo + n - 1 - near;  // below and right of it
    for (int across = core_from - t; across < core_to + t; ++across) {
      const bool in_core = across >= core_from && across < core_to;
      CursorPixel p = CursorPixel::kClear;
      if (k >= tick - t) {
        if (in_core) p = CursorPixel::kWhite;  // the cap
      } else if (in_core) {
        p = CursorPixel::kBlack;
      } else if (k < t) {
        p = CursorPixel::kWhite;  // the shoulders
      }
      if (p == CursorPixel::kClear) continue;
      image.Set(across, near, p);
      image.Set(across, far, p);
      image.Set(near, across, p);
      image.Set(far, across, p);
    }
  }
  return image;
}

}  // namespace tintova
