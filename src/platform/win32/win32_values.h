// The seam's values as the system's, and back: one place for each
// conversion.
#pragma once

#include "base/geometry.h"
#include "platform/win32/win32_handles.h"
// After <windows.h>, which the handles bring.
#include <windowsx.h>

// NOTE: <windowsx.h> maps IsMinimized to IsIconic, which would rename the
// backend's test hook of that name.
#undef IsMinimized

namespace platform::win32 {

inline RECT ToSystem(const base::Rect& r) noexcept { return {r.left, r.top, r.right, r.bottom}; }
inline base::Rect FromSystem(const RECT& r) noexcept { return {r.left, r.top, r.right, r.bottom}; }
inline POINT ToSystem(base::Point p) noexcept { return {p.x, p.y}; }
inline base::Point FromSystem(POINT p) noexcept { return {p.x, p.y}; }

// The point packed into a message's LPARAM (or GetMessagePos's answer): two
// signed halves, since during a capture, and on monitors left of or above
// the primary one, coordinates are negative.
inline POINT SignedPoint(LPARAM packed) noexcept {
  return {GET_X_LPARAM(packed), GET_Y_LPARAM(packed)};
}

}  // namespace platform::win32
