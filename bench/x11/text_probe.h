// A minimal X window, borderless where Tintova's window is, that draws one
// line of text ("Drag! ->" on the button face at the prompt's place) in one
// of several ways and then reports what that cost: the time from the
// runner's spawn (TINTOVA_PROBE_T0_NS, CLOCK_MONOTONIC) to the painted
// window, and the process's memory at that moment. text_probe_run compares
// the ways. With TINTOVA_PROBE_STAY set it then stays, painted, until
// killed: startup_latency times it from outside as it times Tintova.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

namespace bench {

struct ProbeWindow {
  Display* display = nullptr;
  Window window = 0;
  int width = 0;
  int height = 0;
};

inline constexpr char kProbeText[] = "Drag! ->";
inline constexpr int kProbeTextX = 4;  // the prompt's first character cell
inline constexpr int kProbeTextY = 10;
inline constexpr std::uint32_t kProbeFace = 0xFFF5F5F5;  // button face, ARGB
inline constexpr std::uint32_t kProbeInk = 0xFF000000;

// Paints the whole window once; false when the way is not available here.
using ProbePaint = bool (*)(const ProbeWindow& window);

// Shows the window, paints it at its first exposure, prints
// "paint_us=N draw_us=N rss_kb=N pss_kb=N objects=N" (from spawn to the
// painted window; the paint alone, from the first exposure; memory then;
// the shared objects mapped) and returns the exit status.
int RunProbe(ProbePaint paint);

// Puts 32-bit pixels (row by row, `window.width` per row) on the window.
void PutPixels(const ProbeWindow& window, std::uint32_t* pixels);

}  // namespace bench
