// Text as Tintova draws it: the X11 backend's TextRenderer into 32-bit
// pixels in memory, put on the window; the prompt in the form font and the
// hex readout in its fixed-pitch font, at the scale in TINTOVA_PROBE_DPI
// (96 when unset) with the faces the framework asks for there: Wine's
// "MS Sans Serif" and Fixedsys at 96 DPI (opened from their files), Tahoma
// and "Lucida Console" elsewhere (the latter, missing, found through
// fontconfig as a monospace face).
#include <cstdlib>
#include <vector>

#include "platform/linux/linux_text.h"
#include "text_probe.h"

namespace {

using platform::Charset;
using platform::FontDescription;

bool Paint(const bench::ProbeWindow& window) {
  const char* dpi_text = std::getenv("TINTOVA_PROBE_DPI");
  const int dpi = dpi_text != nullptr ? std::atoi(dpi_text) : 96;
  const auto scaled = [dpi](int length) { return (length * dpi + 48) / 96; };
  const FontDescription form =
      dpi == 96 ? FontDescription{"MS Sans Serif", -11} : FontDescription{"Tahoma", -scaled(11)};
  const FontDescription hex =
      dpi == 96 ? FontDescription{"Fixedsys", -12, Charset::kAnsi}
                : FontDescription{"Lucida Console", -scaled(12), Charset::kAnsi, false, true};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(window.width) * window.height,
                                    bench::kProbeFace);
  const platform::x11::PixelView view{pixels.data(), window.width, window.height};
  const base::Rect all{0, 0, window.width, window.height};
  platform::x11::TextRenderer text;
  text.Draw(view, all, {bench::kProbeTextX, bench::kProbeTextY}, bench::kProbeText, form, 0);
  text.Draw(view, all, {scaled(80), scaled(25)}, "000000", hex, 0);
  bench::PutPixels(window, pixels.data());
  return true;
}

}  // namespace

int main() { return bench::RunProbe(Paint); }
