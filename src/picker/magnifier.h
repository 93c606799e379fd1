// Where the magnifier's picture comes from: one place for its geometry at
// every display scale.
#pragma once

#include "base/geometry.h"
#include "base/scale.h"

namespace tintova {

// The magnifier shows a square of N x N screen pixels, each as a 4 x 4
// block, so that at every scale it covers the same area of the screen, to
// the eye, as 12 x 12 pixels do at 96 DPI, with every device pixel visible.
struct MagnifierGeometry {
  static constexpr int kZoom = 4;

  int square = 12;  // N: 12 at 96 DPI, 12 scaled and rounded elsewhere
  // The pointer's pixel in the square, from the left and from the top: the
  // centre pixel, or for an even N the upper-left one of the four central
  // pixels ((N - 1) / 2; 5 at 96 DPI).
  int pointer = 5;

  static constexpr MagnifierGeometry At(const base::Scale& scale) {
    const int n = scale.Of(12);
    return {n, (n - 1) / 2};
  }
  // The side of the view that shows the square: 4N.
  constexpr int ViewSize() const { return kZoom * square; }
  // The square's screen pixels with the pointer at `p`.
  constexpr base::Rect Square(base::Point p) const {
    return base::Rect::FromSize(p.x - pointer, p.y - pointer, square, square);
  }
  friend constexpr bool operator==(const MagnifierGeometry&, const MagnifierGeometry&) = default;
};

}  // namespace tintova
