// Reads of what the screen shows, through the compositor's screen copy of
// an output's region. Each read waits for its copy on a queue of its own,
// so that no other event is dispatched meanwhile.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/platform.h"
#include "platform/wayland/wayland_drawing.h"
#include "platform/wayland/wayland_handles.h"

namespace platform::wayland {

class Globals;
struct Output;
class WaylandPlatform;

class Screen {
 public:
  explicit Screen(WaylandPlatform& platform);

  // What the screen shows in `area` (desktop coordinates), row by row,
  // black where no output shows it; false when a copy failed (the reason is
  // recorded as the platform's last error).
  bool Read(const Rect& area, std::vector<std::uint32_t>& out);

 private:
  // Copies `region` (desktop coordinates, within the output) of `output`
  // into `out` at `at` (a row of `out_width` pixels).
  bool Copy(const Output& output, const Rect& region, std::vector<std::uint32_t>& out,
            int out_width, Point at);

  WaylandPlatform& platform_;
  UniqueQueue queue_;
};

// The whole screen as a surface: reads only, drawing on it is lost. Pixel
// reads come from one copy of each output, made at the first read there.
class ScreenSurface final : public ReadableSurface {
 public:
  explicit ScreenSurface(Screen& screen, Globals& globals) : screen_(screen), globals_(globals) {}

  void FillRect(const Rect&, ColorRef) override {}
  void FillChecker(const Rect&, ColorRef, ColorRef) override {}
  void DrawText(const Rect&, std::string_view, const FontDescription&, ColorRef, HAlign,
                VAlign) override {}
  void TextOut(Point, std::string_view, const FontDescription&, ColorRef) override {}
  void DrawSymbol(const Rect&, TitleSymbol, const FontDescription&, ColorRef) override {}
  void StretchCopy(const Rect&, const Surface&, const Rect&) override {}
  ColorRef GetPixel(Point p) const override;
  bool ReadArea(const Rect& area, std::vector<std::uint32_t>& out) const override {
    return screen_.Read(area, out);
  }

 private:
  struct Snapshot {
    Rect area;
    std::vector<std::uint32_t> pixels;
    bool read = false;
  };

  Screen& screen_;
  Globals& globals_;
  mutable std::map<std::uint32_t, Snapshot> snapshots_;  // by output
};

}  // namespace platform::wayland
