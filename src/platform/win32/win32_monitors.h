// The monitors as screen reads see them: which parts of the virtual screen a
// monitor shows, so that reads of the parts none shows give black and the
// invalid colour, on every system, instead of whatever lies there.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "platform/win32/win32_handles.h"

namespace platform::win32 {

// The monitors' rectangles on the virtual screen, kept between screen reads:
// asking the system for them costs more than a whole capture under Wine.
class MonitorLayout {
 public:
  // Brings the rectangles up to date for a read through the screen context
  // `screen`. Cheap unless the layout may have changed.
  void Refresh(HDC screen) noexcept;

  // False when the system listed no monitors, or more than this layout
  // holds: then nothing is known and reads go to the system as they are.
  bool Known() const noexcept { return count_ > 0; }
  std::span<const RECT> Monitors() const noexcept { return {monitors_.data(), count_}; }
  bool OnAnyMonitor(POINT p) const noexcept;
  // Whether one monitor shows all of `r`.
  bool OneMonitorHolds(const RECT& r) const noexcept;

 private:
  static constexpr std::size_t kMostMonitors = 16;

  void Read() noexcept;

  std::array<RECT, kMostMonitors> monitors_{};
  std::size_t count_ = 0;
  bool read_ = false;
  RECT screen_bounds_{};   // the screen context's bounds when the rectangles were read
  ULONGLONG read_at_ = 0;  // GetTickCount64 then
};

// Stretches `src` of the screen context `screen` onto `dst` of `target`
// (StretchBlt, SRCCOPY, in the target's stretch mode) so that the parts of
// `src` that no monitor shows arrive black.
//
// Each monitor's part of `src` is stretched onto its own part of `dst`. With
// a whole enlargement factor (the program's copies) every source pixel maps
// onto a whole block, so the result equals one stretch of the whole with the
// parts off every monitor black. With other factors a part's edges round down
// to whole destination pixels and may lie one pixel off those of a single
// stretch. A mirrored or empty copy goes to the system as it is.
void CopyFromScreen(HDC target, const RECT& dst, HDC screen, const RECT& src,
                    const MonitorLayout& monitors) noexcept;

}  // namespace platform::win32
