// The display scale: lengths of the layout are kept in units of a 96-DPI
// screen and scale with a window's DPI. Every layer may use it.
#pragma once

#include "base/geometry.h"

namespace base {

// The DPI that the layout's units are pixels of.
inline constexpr int kDesignDpi = 96;

class Scale {
 public:
  constexpr Scale() = default;
  explicit constexpr Scale(int dpi) : dpi_(dpi > 0 ? dpi : kDesignDpi) {}

  constexpr int Dpi() const { return dpi_; }
  constexpr bool IsDesign() const { return dpi_ == kDesignDpi; }

  // A coordinate of the layout (or a length measured from 0) at this scale,
  // rounded half away from zero. Edges scale this way, not sizes, so that
  // controls that meet in the layout still meet at every scale.
  constexpr int Of(int value) const {
    return value >= 0 ? (value * dpi_ + kDesignDpi / 2) / kDesignDpi
                      : -((-value * dpi_ + kDesignDpi / 2) / kDesignDpi);
  }
  constexpr Point Of(Point p) const { return {Of(p.x), Of(p.y)}; }
  // Each edge of `r` scaled.
  constexpr Rect Edges(const Rect& r) const {
    return {Of(r.left), Of(r.top), Of(r.right), Of(r.bottom)};
  }
  // The width of a bevel's or frame's line: one layout pixel, in whole pixels.
  constexpr int Line() const { return Of(1); }

  friend constexpr bool operator==(Scale, Scale) = default;

 private:
  int dpi_ = kDesignDpi;
};

}  // namespace base
