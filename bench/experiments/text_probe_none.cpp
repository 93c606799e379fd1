// The floor: the probe window filled with the button face, no text.
#include <vector>

#include "text_probe.h"

namespace {

bool Paint(const bench::ProbeWindow& window) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(window.width) * window.height,
                                    bench::kProbeFace);
  bench::PutPixels(window, pixels.data());
  return true;
}

}  // namespace

int main() { return bench::RunProbe(Paint); }
