// Text in a core X font: the server draws it, the client loads nothing.
// Only the fonts the server has (no Tahoma, no smoothing) and only onto
// windows and pixmaps on the server, not into pixels in memory.
#include "text_probe.h"

namespace {

bool Paint(const bench::ProbeWindow& window) {
  Display* display = window.display;
  XFontStruct* font =
      XLoadQueryFont(display, "-misc-fixed-medium-r-semicondensed--13-*-*-*-*-*-iso8859-1");
  if (font == nullptr) font = XLoadQueryFont(display, "fixed");
  if (font == nullptr) return false;
  const GC gc = XCreateGC(display, window.window, 0, nullptr);
  XSetForeground(display, gc, bench::kProbeFace & 0xFFFFFF);
  XFillRectangle(display, window.window, gc, 0, 0, window.width, window.height);
  XSetForeground(display, gc, bench::kProbeInk & 0xFFFFFF);
  XSetFont(display, gc, font->fid);
  XDrawString(display, window.window, gc, bench::kProbeTextX, bench::kProbeTextY + font->ascent,
              bench::kProbeText, sizeof bench::kProbeText - 1);
  XFreeGC(display, gc);
  XFreeFont(display, font);
  return true;
}

}  // namespace

int main() { return bench::RunProbe(Paint); }
