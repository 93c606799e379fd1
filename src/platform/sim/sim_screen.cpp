// The simulated desktop's screen: its monitors, the picture on them under
// the windows, reads of it, pixel buffers and system colours.
#include <algorithm>

#include "platform/pooled.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_surface.h"

namespace platform::sim {

ColorRef SimSysColor(SystemColor which) {
  switch (which) {
    case SystemColor::kActiveCaption:
      return base::Rgb(0x99, 0xB4, 0xD1);
    case SystemColor::kInactiveCaption:
      return base::Rgb(0xBF, 0xCD, 0xDB);
    case SystemColor::kWindowText:
      return base::Rgb(0x00, 0x00, 0x00);
    case SystemColor::kActiveCaptionText:
      return base::Rgb(0x01, 0x02, 0x03);
    case SystemColor::kButtonFace:
      return base::Rgb(0xF0, 0xF0, 0xF0);
    case SystemColor::kButtonShadow:
      return base::Rgb(0xA0, 0xA0, 0xA0);
    case SystemColor::kInactiveCaptionText:
      return base::Rgb(0x43, 0x4E, 0x54);
    case SystemColor::kButtonHighlight:
      break;
  }
  return base::Rgb(0xFF, 0xFF, 0xFF);
}

// The whole screen, held from AcquireScreen to its end: reads compose the
// desktop; drawing on it is lost. Every read of it (a copy, a pixel) is
// logged as "ScreenRead".
class SimScreenSurface final : public MemorySurface, public Pooled<SimScreenSurface, 4> {
 public:
  explicit SimScreenSurface(SimDesktop& desktop) : MemorySurface(0, 0, false), desktop_(desktop) {
    desktop_.Log("GetDC");
    ++desktop_.screen_contexts_held_;
  }
  ~SimScreenSurface() override {
    desktop_.Log("ReleaseDC");
    --desktop_.screen_contexts_held_;
  }
  SimScreenSurface(const SimScreenSurface&) = delete;
  SimScreenSurface& operator=(const SimScreenSurface&) = delete;

  ColorRef GetPixel(Point p) const override {
    desktop_.Log("ScreenRead");
    return desktop_.faults.fail_pixel_reads ? base::kInvalidColor : desktop_.ScreenPixel(p);
  }
  bool BeginCopy() const override {
    desktop_.Log("ScreenRead");
    return !desktop_.faults.fail_pixel_reads;
  }
  ColorRef CopySource(Point p) const override {
    const ColorRef c = desktop_.ScreenPixel(p);
    return c == base::kInvalidColor ? 0 : c;
  }

 private:
  SimDesktop& desktop_;
};

namespace {

// Pixel buffers of the desktop count themselves while they live.
class CountedSurface final : public MemorySurface {
 public:
  CountedSurface(int width, int height, std::shared_ptr<int> live)
      : MemorySurface(width, height, /*argb=*/true), live_(std::move(live)) {
    ++*live_;
  }
  ~CountedSurface() override { --*live_; }
  CountedSurface(const CountedSurface&) = delete;
  CountedSurface& operator=(const CountedSurface&) = delete;

 private:
  std::shared_ptr<int> live_;
};

int OverlapArea(const Rect& a, const Rect& b) {
  const Rect r = a.Intersect(b);
  return r.Width() * r.Height();
}

}  // namespace

void SimDesktop::SetMonitors(std::vector<Rect> monitors) {
  monitors_.clear();
  for (const Rect& r : monitors) monitors_.push_back({r, r, 96});
}

void SimDesktop::SetMonitorDpi(std::size_t monitor, int dpi) { monitors_.at(monitor).dpi = dpi; }

void SimDesktop::ChangeMonitorDpi(std::size_t monitor, int dpi) {
  SetMonitorDpi(monitor, dpi);
  for (SimWindow* window : top_levels_) FollowMonitorDpi(*window);
}

void SimDesktop::SetWorkArea(std::size_t monitor, const Rect& work_area) {
  monitors_.at(monitor).work_area = work_area;
}

MonitorInfo SimDesktop::PrimaryMonitor() {
  return monitors_.empty() ? MonitorInfo{} : monitors_.front();
}

MonitorInfo SimDesktop::MonitorNearest(const Rect& r) {
  // The one it overlaps most; failing that, the one nearest its centre.
  const MonitorInfo* best = nullptr;
  long best_score = 0;
  const Point centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  for (const MonitorInfo& m : monitors_) {
    const Rect& b = m.bounds;
    const long dx = std::max({b.left - centre.x, 0, centre.x - (b.right - 1)});
    const long dy = std::max({b.top - centre.y, 0, centre.y - (b.bottom - 1)});
    // Overlaps rank first (positive), then nearness (negative distances).
    const long score = OverlapArea(r, b) > 0 ? OverlapArea(r, b) : -(dx * dx + dy * dy) - 1;
    if (best == nullptr || score > best_score) {
      best = &m;
      best_score = score;
    }
  }
  return best != nullptr ? *best : MonitorInfo{};
}

void SimDesktop::FollowMonitorDpi(SimWindow& window) {
  if (monitors_.empty()) return;
  const int dpi = MonitorNearest(window.bounds_).dpi;
  if (dpi == window.dpi_) return;
  // As the system does: the window is asked the size it wants at the new
  // DPI, then told of the change with that size at its present corner.
  Size size{window.bounds_.Width() * dpi / window.dpi_,
            window.bounds_.Height() * dpi / window.dpi_};
  window.listener_.OnDpiScaledSize(dpi, size);
  window.dpi_ = dpi;
  const Rect suggested =
      Rect::FromSize(window.bounds_.left, window.bounds_.top, size.width, size.height);
  window.listener_.OnDpiChanged(dpi, suggested);
}

void SimDesktop::SetScreenPattern(std::function<ColorRef(Point)> pattern) {
  pattern_ = std::move(pattern);
}

bool SimDesktop::OnAnyMonitor(Point p) const {
  return std::any_of(monitors_.begin(), monitors_.end(),
                     [&](const MonitorInfo& m) { return m.bounds.Contains(p); });
}

Point SimDesktop::PlaceOnMonitors(Point p) const {
  if (OnAnyMonitor(p) || monitors_.empty()) return p;
  const Rect& m = monitors_.front().bounds;
  return {std::clamp(p.x, m.left, m.right - 1), std::clamp(p.y, m.top, m.bottom - 1)};
}

ColorRef SimDesktop::ScreenPixel(Point p) const {
  if (!OnAnyMonitor(p)) return base::kInvalidColor;
  if (const SimWindow* window = WindowAt(p)) return window->ClientPixel(window->ToClient(p));
  return pattern_(p);
}

std::unique_ptr<Surface> SimDesktop::AcquireScreen() {
  if (faults.fail_screen) {
    Log("GetDC");
    return nullptr;
  }
  return std::make_unique<SimScreenSurface>(*this);
}

std::unique_ptr<Surface> SimDesktop::CreatePixelBuffer(int width, int height) {
  Log("CreatePixelBuffer");
  if (faults.pixel_buffers_until_refused == 0) {
    Fail(error_codes.out_of_memory);
    return nullptr;
  }
  if (faults.pixel_buffers_until_refused > 0) --faults.pixel_buffers_until_refused;
  return std::make_unique<CountedSurface>(width, height, live_surfaces_);
}

}  // namespace platform::sim
