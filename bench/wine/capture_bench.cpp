// Wall time of one sample of the real window during a drag (framework,
// Picker::SampleDuringDrag, the Win32 backend) against the bare platform
// calls of a sample, over a still picture: the earlier two-read capture, and the
// least one sample can do (one block copy of the square), with the screen's context taken per
// sample and kept for the whole run. Prints the medians and the program's ratio to each.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "capture_floor.h"
#include "framework/application.h"
#include "framework/runtime.h"
#include "platform/win32/win32_platform.h"
#include "process_probe.h"
#include "stats.h"
#include "window/main_window.h"

namespace {

// The program's window, once made.
tintova::MainWindow* g_window = nullptr;

using bench::Median;

using Clock = std::chrono::steady_clock;
using Floor = bench::OneReadFloor;

// The pointer rests on the picture, where every pixel differs, so that a
// wrong square shows in the check.
constexpr int kPictureLeft = 500;
constexpr int kPictureTop = 300;
constexpr int kPointerX = kPictureLeft + 100;
constexpr int kPointerY = kPictureTop + 100;

struct Contender {
  const char* name;
  std::function<void()> run;
  std::vector<double> times;
};

void TimeBatch(Contender& contender, int count) {
  for (int i = 0; i < count; ++i) {
    const auto start = Clock::now();
    contender.run();
    contender.times.push_back(
        std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
}

void SampleProgram() { g_window->picker().SampleDuringDrag(); }

// Whether a one-read floor yields the program's picture: the magnifier's
// 48 x 48 view and the swatch's colour.
bool SamePicture(Floor& floor) {
  SampleProgram();
  floor.Run();
  std::uint32_t view[48 * 48];
  floor.View(view);
  const framework::PixelBuffer& shown = g_window->magnifier->Buffer();
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      if ((shown.Pixel(x, y) & 0xFFFFFF) != view[y * 48 + x]) return false;
    }
  }
  // The swatch holds a colour value 0x00BBGGRR; the buffer 0x00RRGGBB.
  const auto swatch = static_cast<base::ColorRef>(g_window->swatch->Background());
  return base::ToArgb(swatch, 0) == floor.Swatch();
}

}  // namespace

int main(int argc, char** argv) {
  const int total = argc > 1 ? std::atoi(argv[1]) : 20000;
  constexpr int kBatch = 100;
  const auto os = platform::CreateWin32Platform();
  framework::Runtime runtime(*os);
  framework::TheApplication()->SetTitle("Tintova");
  g_window = &framework::TheApplication()->CreateMainForm<tintova::MainWindow>();
  g_window->Show();
  const bench::PictureWindow picture(kPictureLeft, kPictureTop);
  bench::PlacePointer(kPointerX, kPointerY);
  bench::PumpFor(300);
  // A drag as a press on the swatch starts it, with no button held: every
  // sample is the one a pointer move makes.
  g_window->picker().StartDrag(*g_window, {kPointerX, kPointerY});
  bench::PumpMessages();

  bench::FloorCapture two_reads;
  Floor block_per_sample(Floor::Context::kPerSample, Floor::Copy::kBlock);
  Floor block_kept(Floor::Context::kKept, Floor::Copy::kBlock);
  Floor stretched_per_sample(Floor::Context::kPerSample, Floor::Copy::kStretched);
  Floor stretched_kept(Floor::Context::kKept, Floor::Copy::kStretched);
  for (Floor* floor : {&block_per_sample, &stretched_kept}) {
    if (!SamePicture(*floor)) {
      std::fprintf(stderr, "a one-read floor does not give the program's picture\n");
      return 1;
    }
  }

  std::vector<Contender> contenders = {
      {"program (Picker::SampleDuringDrag)", SampleProgram, {}},
      {"two reads, context per sample", [&] { two_reads.Run(); }, {}},
      {"one BitBlt, context per sample", [&] { block_per_sample.Run(); }, {}},
      {"one BitBlt, context kept", [&] { block_kept.Run(); }, {}},
      {"one StretchBlt 4x, context per sample", [&] { stretched_per_sample.Run(); }, {}},
      {"one StretchBlt 4x, context kept", [&] { stretched_kept.Run(); }, {}},
  };
  for (Contender& contender : contenders) contender.times.reserve(static_cast<std::size_t>(total));
  // Warm every path, then alternate batches so drift affects all alike.
  for (Contender& contender : contenders) {
    TimeBatch(contender, kBatch);
    contender.times.clear();
  }
  for (int done = 0; done < total; done += kBatch) {
    for (Contender& contender : contenders) TimeBatch(contender, kBatch);
    bench::PumpMessages();
  }

  std::printf("samples: %d each, in alternating batches of %d, pointer still\n", total, kBatch);
  std::vector<double> medians;
  for (const Contender& contender : contenders) {
    medians.push_back(Median(contender.times));
    std::printf("%-40s median %7.1f us\n", contender.name, medians.back());
  }
  const double program = medians[0];
  // The one-read floors: the cheaper copy for each way of holding the context.
  const double per_sample = std::min(medians[2], medians[4]);
  const double kept = std::min(medians[3], medians[5]);
  std::printf("cheaper one-read copy: %s\n",
              medians[3] + medians[2] <= medians[5] + medians[4] ? "BitBlt" : "StretchBlt 4x");
  std::printf("ratio to the one-read floor, context kept:       %.3f\n", program / kept);
  std::printf("ratio to the one-read floor, context per sample: %.3f\n", program / per_sample);
  std::printf("ratio to the two-read floor:                     %.3f\n", program / medians[1]);
  g_window->picker().EndDrag();
  g_window->Close();
  return 0;
}
