// A long session of the real window (framework, MainWindow, the Win32 backend):
// a drag of many moves, each a capture, over a picture in which every pixel
// differs, the pointer stepping to a new pixel every few moves so that the
// magnifier, the swatch and both readouts change and the window repaints;
// then many clicks on the hex value, each a clipboard copy; then many changes
// of the display scale, as the system reports a move to a monitor of another
// scale, each remaking the layout, the fonts, the cursors and the buffers.
// Prints the process's GDI and USER objects and its private memory after
// start, after a warm-up, after the moves, after the copies and after the
// changes of scale; a program that keeps nothing it should not shows no
// growth after the warm-up.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "base/scale.h"
#include "framework/application.h"
#include "framework/clipboard.h"
#include "framework/runtime.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_test_hooks.h"
#include "process_probe.h"
#include "window/main_window.h"

namespace {

// The program's window, once made.
tintova::MainWindow* g_window = nullptr;

constexpr int kPictureLeft = 500;
constexpr int kPictureTop = 300;
// Every few moves the pointer steps to the next pixel and the queued
// messages (the repaints above all) are handled, as a fast drag gets them.
// A step every move would triple the time, most of it in Wine's handling of
// the pointer jumps.
constexpr int kStepEvery = 16;

void Report(const char* stage) {
  const bench::GuiObjects objects = bench::CountGuiObjects();
  const bench::MemoryUse memory = bench::ReadMemoryUse();
  std::printf("%-22s GDI %5ld  USER %4ld  private %7lld KB", stage, objects.gdi, objects.user,
              memory.private_bytes / 1024);
  std::printf("  committed %7lld KB\n", memory.committed_private_bytes / 1024);
  std::fflush(stdout);
}

// One move of the drag: the picker samples under the pointer, which goes
// along a path that sweeps the picture row by row.
void Move(int move) {
  if (move % kStepEvery == 0) {
    constexpr int kSpan = bench::PictureWindow::kSize - 16;
    const int step = move / kStepEvery;
    bench::PlacePointer(kPictureLeft + 8 + step % kSpan, kPictureTop + 8 + (step / kSpan) % kSpan);
  }
  g_window->picker().Sample(tintova::SampleKind::kWithMagnifier);
  if (move % kStepEvery == kStepEvery - 1) bench::PumpMessages();
}

// Clicks on the hex value; returns how many copies the clipboard refused.
int Copy(int count) {
  int refused = 0;
  for (int i = 0; i < count; ++i) {
    try {
      framework::CopyToClipboard("#" + g_window->hex_button->Caption());
    } catch (const std::exception&) {
      ++refused;
    }
    bench::PumpMessages();
  }
  return refused;
}

// Changes of scale, round the usual DPIs and back to 96; each followed by
// the repaints it causes.
void ChangeScale(int count) {
  constexpr int kDpis[] = {120, 144, 192, 96};
  for (int i = 0; i < count; ++i) {
    const base::Scale scale(kDpis[i % 4]);
    platform::NativeWindow& window = *g_window->Window();
    const base::Rect at = window.Bounds();
    platform::win32::SendDpiChange(
        window, scale.Dpi(), base::Rect::FromSize(at.left, at.top, scale.Of(138), scale.Of(73)));
    bench::PumpMessages();
  }
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int moves = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int copies = argc > 2 ? std::atoi(argv[2]) : 1000;
  const int scale_changes = argc > 3 ? std::atoi(argv[3]) : 1000;
  constexpr int kWarmMoves = 1000;
  constexpr int kWarmCopies = 10;
  const auto os = platform::CreateWin32Platform();
  framework::Runtime runtime(*os);
  const bench::PictureWindow picture(kPictureLeft, kPictureTop);
  framework::TheApplication()->SetTitle("Tintova");
  g_window = &framework::TheApplication()->CreateMainForm<tintova::MainWindow>();
  g_window->Show();
  bench::PumpFor(500);
  std::printf("objects: %s; private memory: %s; committed: private pages (VirtualQuery)\n",
              bench::CountGuiObjects().source, bench::ReadMemoryUse().private_source);
  Report("after start");

  for (int i = 0; i < kWarmMoves; ++i) Move(i);
  int refused = Copy(kWarmCopies);
  ChangeScale(8);
  bench::PumpMessages();
  Report("after warm-up");

  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < moves; ++i) Move(i);
  bench::PumpMessages();
  const double move_seconds = SecondsSince(start);
  char stage[64];
  std::snprintf(stage, sizeof stage, "after %d moves", moves);
  Report(stage);

  start = std::chrono::steady_clock::now();
  refused += Copy(copies);
  const double copy_seconds = SecondsSince(start);
  std::snprintf(stage, sizeof stage, "after %d copies", copies);
  Report(stage);

  start = std::chrono::steady_clock::now();
  ChangeScale(scale_changes);
  const double scale_seconds = SecondsSince(start);
  std::snprintf(stage, sizeof stage, "after %d rescales", scale_changes);
  Report(stage);

  std::printf("moves: %.1f s (%.0f us each); copies: %.1f s; copies refused: %d\n", move_seconds,
              move_seconds * 1e6 / moves, copy_seconds, refused);
  std::printf("changes of scale: %.1f s (%.1f ms each)\n", scale_seconds,
              scale_changes > 0 ? scale_seconds * 1e3 / scale_changes : 0.0);
  g_window->Close();
  return 0;
}
