// The cost of one capture on the simulated desktop, natively, with Google
// Benchmark: Picker::Sample against the bare platform calls of one capture
// (the difference is the framework's and the program's own work), and a
// whole pointer move of a drag (routing, capture, repaint). Every benchmark
// also reports the heap allocations per iteration, counted by replacing the
// global operator new: a capture must allocate nothing once warm.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "framework/application.h"
#include "framework/runtime.h"
#include "platform/sim/sim_desktop.h"
#include "window/main_window.h"
#include "window/program.h"

namespace {

std::uint64_t g_allocations = 0;

void* Allocate(std::size_t size) {
  ++g_allocations;
  if (void* block = std::malloc(size != 0 ? size : 1)) return block;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  ++g_allocations;
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a multiple of the alignment.
  const std::size_t rounded = (size + align - 1) / align * align;
  if (void* block = std::aligned_alloc(align, rounded != 0 ? rounded : align)) return block;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }

namespace {

using base::ColorRef;
using base::Point;

constexpr int kWarmUp = 100;

// Shifts the whole picture by one pixel at every call to Advance, so that
// each capture sees new colours and the readouts change.
int g_shift = 0;
ColorRef ShiftingPicture(Point p) {
  const int x = p.x + g_shift + 2048;
  const int y = p.y + 2048;
  return base::Rgb(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                   static_cast<std::uint8_t>(((x >> 8) & 0xF) | ((y >> 8) << 4)));
}
void Advance() { g_shift = (g_shift + 1) % 256; }

// The program's window.
tintova::MainWindow& Window() {
  return static_cast<tintova::MainWindow&>(*framework::TheApplication()->MainForm());
}

// Tintova started on a fresh simulated desktop, as the program entry does.
class Picker {
 public:
  Picker() {
    // The call log is for tests; it would allocate at every call.
    sim.RecordCalls(false);
    sim.SetScreenPattern(ShiftingPicture);
    runtime_ = std::make_unique<framework::Runtime>(sim);
    tintova::RunProgram();
    sim.MoveTo({400, 300});
  }
  ~Picker() { runtime_.reset(); }
  Picker(const Picker&) = delete;
  Picker& operator=(const Picker&) = delete;

  platform::sim::SimDesktop sim;

 private:
  std::unique_ptr<framework::Runtime> runtime_;
};

// Runs `body` once per iteration after a warm-up, and reports the heap
// allocations per iteration.
template <class F>
void Measure(benchmark::State& state, F&& body) {
  for (int i = 0; i < kWarmUp; ++i) body();
  const std::uint64_t before = g_allocations;
  for (auto _ : state) body();
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(g_allocations - before),
                                                benchmark::Counter::kAvgIterations);
}

// Capture on a screen that does not change: the readouts stay as they are.
void CaptureStill(benchmark::State& state) {
  Picker picker;
  Measure(state, [] { Window().picker().Sample(tintova::SampleKind::kWithMagnifier); });
}
BENCHMARK(CaptureStill);

// Capture on a screen that changes before every capture, as under a moving
// pointer: the swatch and both readouts change and ask for repaints.
void CaptureChanging(benchmark::State& state) {
  Picker picker;
  Measure(state, [] {
    Advance();
    Window().picker().Sample(tintova::SampleKind::kWithMagnifier);
  });
}
BENCHMARK(CaptureChanging);

// The bare platform calls of one capture: the pointer, the screen surface
// and one copy of the square into a 32-bit buffer, without the framework;
// the magnifier's enlargement in memory is the program's own work.
void PlatformFloor(benchmark::State& state) {
  Picker picker;
  platform::Platform& os = picker.sim;
  const std::unique_ptr<platform::Surface> square = os.CreatePixelBuffer(12, 12);
  Measure(state, [&] {
    Advance();
    const Point p = os.PointerPosition().value_or(Point{});
    const std::unique_ptr<platform::Surface> screen = os.AcquireScreen();
    square->StretchCopy({0, 0, 12, 12}, *screen, {p.x - 5, p.y - 5, p.x + 7, p.y + 7});
    benchmark::DoNotOptimize(square->Pixels()[5 * 12 + 5]);
  });
}
BENCHMARK(PlatformFloor);

// One pointer move of a drag as the simulated system delivers it: routing
// to the capturing form, the capture, and the repaint of what changed. The
// allocations here include the simulated desktop's own (its queue and its
// list of windows to paint).
void DragMove(benchmark::State& state) {
  Picker picker;
  const framework::Control* swatch = Window().swatch;
  picker.sim.MoveTo(swatch->ClientToScreen({swatch->Width() / 2, swatch->Height() / 2}));
  picker.sim.Press();
  int step = 0;
  Measure(state, [&] {
    ++step;
    picker.sim.MoveTo({400 + step % 2, 300});
  });
  picker.sim.Release();
}
BENCHMARK(DragMove);

}  // namespace

BENCHMARK_MAIN();
