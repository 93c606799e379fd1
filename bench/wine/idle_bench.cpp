// Tintova at rest: starts the real window (framework, MainWindow, the Win32
// backend) with the pointer elsewhere, lets the start-up settle, then runs a
// message loop of its own for a few seconds and counts everything the
// thread handles. An idle picker has no timers and nothing to wake it up.
#include <cstdio>
#include <cstdlib>

#include "framework/application.h"
#include "framework/runtime.h"
#include "platform/win32/win32_platform.h"
#include "process_probe.h"
#include "window/main_window.h"

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
  constexpr int kSettleMs = 1000;
  const auto os = platform::CreateWin32Platform();
  framework::Runtime runtime(*os);
  // Far from the window, so that no move, hover or hint reaches it.
  bench::PlacePointer(1000, 700);
  framework::TheApplication()->SetTitle("Tintova");
  tintova::MainWindow& window = framework::TheApplication()->CreateMainForm<tintova::MainWindow>();
  window.Show();
  bench::PumpFor(kSettleMs);

  const bench::MemoryUse memory = bench::ReadMemoryUse();
  const bench::IdleReport idle = bench::CountIdleMessages(seconds * 1000);
  std::printf("idle for %d s after %d ms of start-up:\n", seconds, kSettleMs);
  std::printf("  messages from the queue: %d (WM_TIMER: %d)\n", idle.queued, idle.timers);
  std::printf("  messages sent to window procedures: %d\n", idle.sent);
  std::printf("  wake-ups of the thread: %d\n", idle.wakeups);
  if (!idle.ids.empty()) std::printf("  by message: %s\n", idle.ids.c_str());
  std::printf("private memory after start: %lld KB (%s)\n", memory.private_bytes / 1024,
              memory.private_source);
  std::printf("committed private pages after start: %lld KB\n",
              memory.committed_private_bytes / 1024);
  window.Close();
  return 0;
}
