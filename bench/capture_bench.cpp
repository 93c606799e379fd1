// Wall time of one capture of the real window (framework, MainWindow::Capture,
// the Win32 backend) against the bare platform calls of one capture, over a
// still screen. Prints both medians and their ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "capture_floor.h"
#include "framework/application.h"
#include "framework/runtime.h"
#include "platform/win32/win32_platform.h"
#include "window/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

template <class F>
void TimeBatch(std::vector<double>& out, int count, F&& body) {
  for (int i = 0; i < count; ++i) {
    const auto start = Clock::now();
    body();
    out.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int total = argc > 1 ? std::atoi(argv[1]) : 20000;
  constexpr int kBatch = 100;
  const auto os = platform::CreateWin32Platform();
  framework::Runtime runtime(*os);
  framework::TheApplication()->Initialize();
  framework::TheApplication()->SetTitle("Tintova");
  framework::TheApplication()->CreateForm(tintova::g_main_window);
  tintova::g_main_window->Show();
  bench::PlacePointer(400, 300);
  bench::PumpMessages();

  bench::FloorCapture floor;
  std::vector<double> program;
  std::vector<double> bare;
  program.reserve(static_cast<std::size_t>(total));
  bare.reserve(static_cast<std::size_t>(total));
  // Warm both paths, then alternate batches so drift affects both alike.
  for (int i = 0; i < kBatch; ++i) {
    tintova::g_main_window->picker().Sample(tintova::SampleKind::kWithMagnifier);
    floor.Run();
  }
  for (int done = 0; done < total; done += kBatch) {
    TimeBatch(program, kBatch,
              [] { tintova::g_main_window->picker().Sample(tintova::SampleKind::kWithMagnifier); });
    TimeBatch(bare, kBatch, [&] { floor.Run(); });
    bench::PumpMessages();
  }
  const double program_median = Median(program);
  const double bare_median = Median(bare);
  std::printf("captures: %d each\n", total);
  std::printf("Capture (program):    median %.1f us\n", program_median);
  std::printf("bare platform calls:  median %.1f us\n", bare_median);
  std::printf("ratio: %.3f\n", program_median / bare_median);
  tintova::g_main_window->Close();
  return 0;
}
