// Text as Tintova draws it: the Linux backends' TextRenderer into 32-bit
// pixels in memory, put on the window; the prompt in the body face and the
// hex readout in the hex face, at the scale in TINTOVA_PROBE_DPI (96 when
// unset) with the faces the renderer gives those roles there: Wine's
// "MS Sans Serif" and Fixedsys at 96 DPI (opened from their files), Tahoma
// and "Lucida Console" elsewhere (the latter, missing, found through
// fontconfig as a monospace face).
#include <cstdlib>
#include <vector>

#include "platform/linux/linux_text.h"
#include "text_probe.h"

namespace {

using platform::FaceRole;
using platform::FontDescription;

bool Paint(const bench::ProbeWindow& window) {
  const char* dpi_text = std::getenv("TINTOVA_PROBE_DPI");
  const int dpi = dpi_text != nullptr ? std::atoi(dpi_text) : 96;
  const auto scaled = [dpi](int length) { return (length * dpi + 48) / 96; };
  const FontDescription form{FaceRole::kBody, -scaled(11), dpi == 96};
  const FontDescription hex{FaceRole::kHex, -scaled(12), dpi == 96};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(window.width) * window.height,
                                    bench::kProbeFace);
  const platform::linux_desktop::PixelView view{pixels.data(), window.width, window.height};
  const base::Rect all{0, 0, window.width, window.height};
  platform::linux_desktop::TextRenderer text;
  text.Draw(view, all, {bench::kProbeTextX, bench::kProbeTextY}, bench::kProbeText, form, 0);
  text.Draw(view, all, {scaled(80), scaled(25)}, "000000", hex, 0);
  bench::PutPixels(window, pixels.data());
  return true;
}

}  // namespace

int main() { return bench::RunProbe(Paint); }
