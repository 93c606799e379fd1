// The monitors as screen reads see them, and copies of the screen that
// bring black from the parts no monitor shows.
#include "platform/win32/win32_monitors.h"

#include <algorithm>
#include <cstdint>

namespace platform::win32 {
namespace {

// How long the rectangles serve without asking the system again. A capture
// runs at every pointer move; this bounds how long a change of layout that
// keeps the virtual screen's bounds can go unseen.
constexpr ULONGLONG kMostAgeMs = 250;

struct Listing {
  std::span<RECT> out;
  std::size_t count = 0;
  bool overflow = false;
};

BOOL CALLBACK ListMonitor(HMONITOR /*monitor*/, HDC /*dc*/, LPRECT rect, LPARAM data) {
  auto& listing = *reinterpret_cast<Listing*>(data);
  // Mirrored monitors show the same rectangle: one copy of it is enough.
  const auto end = listing.out.begin() + static_cast<std::ptrdiff_t>(listing.count);
  if (std::any_of(listing.out.begin(), end, [&](const RECT& r) { return ::EqualRect(&r, rect); })) {
    return TRUE;
  }
  if (listing.count == listing.out.size()) {
    listing.overflow = true;
    return FALSE;
  }
  listing.out[listing.count++] = *rect;
  return TRUE;
}

// Where the source coordinate `at` lands when [from, from + length) of the
// source stretches onto [to, to + size) of the destination.
int MapEdge(int at, int from, int length, int to, int size) {
  return to + static_cast<int>(static_cast<std::int64_t>(at - from) * size / length);
}

}  // namespace

void MonitorLayout::Refresh(HDC screen) noexcept {
  // NOTE: under Wine a change of the X screen's layout reaches no window as
  // WM_DISPLAYCHANGE, and a monitor query is a round trip to the server (more
  // than a whole capture costs). The screen context's bounds, the virtual
  // screen's, come free with the context: a change of them is seen at once;
  // a change within them, once the rectangles are older than kMostAgeMs.
  RECT bounds{};
  ::GetClipBox(screen, &bounds);
  const ULONGLONG now = ::GetTickCount64();
  if (read_ && ::EqualRect(&bounds, &screen_bounds_) && now - read_at_ < kMostAgeMs) return;
  Read();
  screen_bounds_ = bounds;
  read_at_ = now;
  read_ = true;
}

void MonitorLayout::Read() noexcept {
  Listing listing{monitors_};
  const bool listed = ::EnumDisplayMonitors(nullptr, nullptr, &ListMonitor,
                                            reinterpret_cast<LPARAM>(&listing)) != FALSE;
  count_ = listed && !listing.overflow ? listing.count : 0;
}

bool MonitorLayout::OnAnyMonitor(POINT p) const noexcept {
  const auto monitors = Monitors();
  return std::any_of(monitors.begin(), monitors.end(),
                     [&](const RECT& m) { return ::PtInRect(&m, p) != FALSE; });
}

bool MonitorLayout::OneMonitorHolds(const RECT& r) const noexcept {
  const auto monitors = Monitors();
  return std::any_of(monitors.begin(), monitors.end(), [&](const RECT& m) {
    return r.left >= m.left && r.top >= m.top && r.right <= m.right && r.bottom <= m.bottom;
  });
}

void CopyFromScreen(HDC target, const RECT& dst, HDC screen, const RECT& src,
                    const MonitorLayout& monitors) noexcept {
  const int dst_width = dst.right - dst.left;
  const int dst_height = dst.bottom - dst.top;
  const int src_width = src.right - src.left;
  const int src_height = src.bottom - src.top;
  const bool forward = dst_width > 0 && dst_height > 0 && src_width > 0 && src_height > 0;
  if (!forward || !monitors.Known() || monitors.OneMonitorHolds(src)) {
    ::StretchBlt(target, dst.left, dst.top, dst_width, dst_height, screen, src.left, src.top,
                 src_width, src_height, SRCCOPY);
    return;
  }
  ::PatBlt(target, dst.left, dst.top, dst_width, dst_height, BLACKNESS);
  for (const RECT& monitor : monitors.Monitors()) {
    RECT part{};
    if (!::IntersectRect(&part, &src, &monitor)) continue;
    const RECT onto{MapEdge(part.left, src.left, src_width, dst.left, dst_width),
                    MapEdge(part.top, src.top, src_height, dst.top, dst_height),
                    MapEdge(part.right, src.left, src_width, dst.left, dst_width),
                    MapEdge(part.bottom, src.top, src_height, dst.top, dst_height)};
    if (onto.right <= onto.left || onto.bottom <= onto.top) continue;
    ::StretchBlt(target, onto.left, onto.top, onto.right - onto.left, onto.bottom - onto.top,
                 screen, part.left, part.top, part.right - part.left, part.bottom - part.top,
                 SRCCOPY);
  }
}

}  // namespace platform::win32
