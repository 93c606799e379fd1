// Text through Xft, as most X11 programs draw it: fontconfig matches the
// face, FreeType renders, XRender composites the glyphs onto the window on
// the server.
#include <X11/Xft/Xft.h>

#include "text_probe.h"

namespace {

bool Paint(const bench::ProbeWindow& window) {
  Display* display = window.display;
  const int screen = DefaultScreen(display);
  // The same faces as Tintova finds (Wine's, where fonts-wine has them).
  FcConfigAppFontAddFile(nullptr,
                         reinterpret_cast<const FcChar8*>("/usr/share/wine/fonts/sserife.fon"));
  XftFont* font = XftFontOpenName(display, screen, "MS Sans Serif:pixelsize=11");
  if (font == nullptr) return false;
  XftDraw* draw = XftDrawCreate(display, window.window, DefaultVisual(display, screen),
                                DefaultColormap(display, screen));
  XftColor face{};
  XftColor ink{};
  const XRenderColor face_value{0xF5F5, 0xF5F5, 0xF5F5, 0xFFFF};
  const XRenderColor ink_value{0, 0, 0, 0xFFFF};
  XftColorAllocValue(display, DefaultVisual(display, screen), DefaultColormap(display, screen),
                     &face_value, &face);
  XftColorAllocValue(display, DefaultVisual(display, screen), DefaultColormap(display, screen),
                     &ink_value, &ink);
  XftDrawRect(draw, &face, 0, 0, window.width, window.height);
  XftDrawStringUtf8(draw, &ink, font, bench::kProbeTextX, bench::kProbeTextY + font->ascent,
                    reinterpret_cast<const FcChar8*>(bench::kProbeText),
                    sizeof bench::kProbeText - 1);
  XftDrawDestroy(draw);
  XftFontClose(display, font);
  return true;
}

}  // namespace

int main() { return bench::RunProbe(Paint); }
