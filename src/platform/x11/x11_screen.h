// The desktop as the X11 backend sees it: the monitors (XRandR), the
// display scale (Xft.dpi) and reads of what the screen shows.
//
// Desktop coordinates, the ones that cross the seam, have their origin at
// the primary monitor's top-left corner, as on Windows; the root window's
// own start at its top-left corner, which may lie on another monitor or on
// none.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/linux_surface.h"
#include "platform/platform.h"
#include "platform/pooled.h"
#include "platform/x11/x11_display.h"

namespace platform::x11 {

// The scales the program lays itself out at: 100 % to 500 %. Beyond them
// the magnifier shrinks to nothing or the window outgrows any screen.
inline constexpr int kMinDpi = 96;
inline constexpr int kMaxDpi = 480;

// The display scale that the text of RESOURCE_MANAGER sets (Xft.dpi, as the
// resource manager matches it), rounded and held to kMinDpi..kMaxDpi; 96
// when it sets none.
int DpiFromResources(const std::string& resources);

class Screen {
 public:
  explicit Screen(Connection& x);

  // Handles the root's events that change the monitors or the scale; true
  // when `event` was one of them. `scale_changed` is set when Xft.dpi changed.
  bool Handle(XEvent& event, bool& scale_changed);

  Point ToRoot(Point desktop) const { return {desktop.x + origin_.x, desktop.y + origin_.y}; }
  Point ToDesktop(Point root) const { return {root.x - origin_.x, root.y - origin_.y}; }
  int Dpi() const { return dpi_; }
  MonitorInfo Primary() const;
  MonitorInfo Nearest(const Rect& r) const;
  bool OnAMonitor(Point desktop) const;

  // What the screen shows in `area` (desktop coordinates) with one read,
  // black outside every monitor; false when the server refused the read.
  bool Read(const Rect& area, std::vector<std::uint32_t>& out);
  // One pixel; base::kInvalidColor outside every monitor or when refused.
  ColorRef Pixel(Point desktop);
  // Whether the screen can be read: not on Xwayland, whose root shows
  // nothing of a Wayland session. Decided by the server's extensions, else
  // by the first read (made here when none was made yet).
  bool Readable();

 private:
  void ReadMonitors();
  int ReadDpi() const;
  // The part of `bounds` that windows may use, from _NET_WORKAREA.
  Rect WorkArea(const Rect& bounds) const;
  MonitorInfo Info(const Rect& bounds) const;

  Connection& x_;
  int randr_event_base_ = -1;
  std::vector<Rect> monitors_;  // desktop coordinates, the primary first
  Point origin_;                // the desktop's origin in root coordinates
  Size root_size_;
  int dpi_ = 96;
  std::optional<bool> readable_;
  std::optional<bool> xwayland_;
  std::vector<std::uint32_t> pixel_;  // what Pixel reads
};

// The whole screen as a surface: reads only, drawing on it is lost. A drag
// takes one at every sample: they come from slots of their own.
class ScreenSurface final : public linux_desktop::ReadableSurface, public Pooled<ScreenSurface, 4> {
 public:
  explicit ScreenSurface(Screen& screen) : screen_(screen) {}

  void FillRect(const Rect&, ColorRef) override {}
  void FillChecker(const Rect&, ColorRef, ColorRef) override {}
  void DrawText(const Rect&, std::string_view, const FontDescription&, ColorRef, HAlign,
                VAlign) override {}
  void DrawSymbol(const Rect&, TitleSymbol, const FontDescription&, ColorRef) override {}
  void TextOut(Point, std::string_view, const FontDescription&, ColorRef) override {}
  void StretchCopy(const Rect&, const Surface&, const Rect&) override {}
  ColorRef GetPixel(Point p) const override { return screen_.Pixel(p); }
  bool ReadArea(const Rect& area, std::vector<std::uint32_t>& out) const override {
    return screen_.Read(area, out);
  }

 private:
  Screen& screen_;
};

}  // namespace platform::x11
