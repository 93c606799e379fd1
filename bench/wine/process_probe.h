// What the Win32 benchmarks read about their own process: private memory,
// GDI and USER objects, the messages that arrive while nothing happens, and
// a picture to sample. Kept apart from the framework headers, whose names
// <windows.h> would clash with.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace bench {

// The process's private memory in bytes as GetProcessMemoryInfo reports it,
// and the committed private pages of its address space; -1 where a figure
// cannot be had.
struct MemoryUse {
  long long private_bytes = -1;
  const char* private_source = "";
  long long committed_private_bytes = -1;
};
MemoryUse ReadMemoryUse();

// Live GDI and USER objects of this process; -1 where a figure cannot be had.
struct GuiObjects {
  long gdi = -1;
  long user = -1;
  const char* source = "";
};
GuiObjects CountGuiObjects();

// Runs this thread's message loop for `milliseconds` and counts what it
// handles: messages taken from the queue, messages sent straight to a
// window procedure, and the times the thread woke up.
struct IdleReport {
  int queued = 0;
  int sent = 0;
  int wakeups = 0;
  int timers = 0;   // WM_TIMER among the queued ones
  std::string ids;  // "0x0113 x 3, ..." for the queued and sent messages
};
IdleReport CountIdleMessages(int milliseconds);

// Dispatches whatever arrives for `milliseconds`.
void PumpFor(int milliseconds);

// Places the pointer and dispatches whatever the program's windows have queued.
void PlacePointer(int x, int y);
void PumpMessages();

// A top-level window of its own that shows a 256 x 256 picture in which
// every pixel has its own colour (red = x, green = y), for the picker to
// sample. Destroyed with this object.
class PictureWindow {
 public:
  PictureWindow(int left, int top);
  ~PictureWindow();
  PictureWindow(const PictureWindow&) = delete;
  PictureWindow& operator=(const PictureWindow&) = delete;
  static constexpr int kSize = 256;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace bench
