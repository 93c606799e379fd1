// Areas of a window to paint again or to put on the screen, kept apart: in a
// drag the magnifier changes at every move and the readouts beside it only
// when the colour does, and the box around both would put pixels that
// neither changed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "base/geometry.h"

namespace platform::x11 {

class Damage {
 public:
  // Adds `r`. Areas that overlap become their bounding box, so that no
  // pixel is put twice; beyond a few areas all become one.
  void Add(base::Rect r) {
    if (r.Empty()) return;
    for (std::size_t i = 0; i < areas_.size();) {
      const base::Rect& area = areas_[i];
      if (area.Intersect(r) == r) return;  // held already
      if (area.Intersect(r).Empty()) {
        ++i;
        continue;
      }
      // Overlapping: merged, and the merged box may meet others already passed.
      r = Bounds(area, r);
      areas_.erase(areas_.begin() + static_cast<std::ptrdiff_t>(i));
      i = 0;
    }
    areas_.push_back(r);
    if (areas_.size() > kMostAreas) areas_.assign(1, Bounds());
  }
  bool Empty() const { return areas_.empty(); }
  const std::vector<base::Rect>& Areas() const { return areas_; }
  // The box around all areas.
  base::Rect Bounds() const {
    base::Rect all;
    for (const base::Rect& area : areas_) all = Bounds(all, area);
    return all;
  }

 private:
  static constexpr std::size_t kMostAreas = 8;

  static base::Rect Bounds(const base::Rect& a, const base::Rect& b) {
    if (a.Empty()) return b;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
  }

  std::vector<base::Rect> areas_;  // none overlaps another
};

}  // namespace platform::x11
