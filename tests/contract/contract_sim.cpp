// The contract suite against the simulated desktop.
#include "contract/contract.h"
#include "platform/sim/sim_desktop.h"

// Every hook below casts the platform to SimDesktop, which holds only because this function is
// what makes it.
std::unique_ptr<platform::Platform> MakeContractPlatform() {
  return std::make_unique<platform::sim::SimDesktop>();
}

void PumpMessages(platform::Platform& platform) {
  static_cast<platform::sim::SimDesktop&>(platform).Pump();
}

std::string ReadClipboardText(platform::Platform& platform) {
  return static_cast<platform::sim::SimDesktop&>(platform).ClipboardText().value_or("");
}

bool HoldClipboardElsewhere(platform::Platform& platform, bool held) {
  // Holding sets the simulator's clipboard-busy fault to -1 and letting go sets it to 0; the
  // simulator can always do this, so the hook returns true.
  static_cast<platform::sim::SimDesktop&>(platform).faults.clipboard_busy_for = held ? -1 : 0;
  return true;
}

bool IsMinimized(const platform::NativeWindow& window) {
  return static_cast<const platform::sim::SimWindow&>(window).IsMinimized();
}

void Restore(platform::NativeWindow& window) {
  platform::sim::SimDesktop::Window(window).Restore();
}

bool UseMonitors(platform::Platform& platform, const std::vector<base::Rect>& monitors) {
  static_cast<platform::sim::SimDesktop&>(platform).SetMonitors(monitors);
  return true;
}

bool HandMove(platform::Platform& platform, base::Point to) {
  static_cast<platform::sim::SimDesktop&>(platform).MoveTo(to);
  return true;
}

bool HandButton(platform::Platform& platform, platform::MouseButton button, bool down) {
  auto& sim = static_cast<platform::sim::SimDesktop&>(platform);
  if (down) {
    sim.Press(button);
  } else {
    sim.Release(button);
  }
  return true;
}

// The simulated pointer is never confined, and both skip-reason hooks return "", so their tests
// run here.
bool PointerConfined(platform::Platform& /*platform*/) { return false; }

std::string MissingWineDragAssist() { return {}; }

std::string MissingMinimize() { return {}; }

std::function<bool()> WatchCursor(platform::Platform& platform, const platform::Cursor& cursor) {
  auto& sim = static_cast<platform::sim::SimDesktop&>(platform);
  const platform::sim::CursorId id = platform::sim::SimDesktop::IdOf(&cursor);
  // The watch captures the desktop and the cursor's id, not the cursor, so it can still be asked
  // after the cursor is gone; the desktop must outlive it.
  return [&sim, id] { return sim.CursorPicture(id) != nullptr; };
}

// Monitor 0 is taken as the primary. The size scales with integer division at the same corner: 100
// x 50 going from 96 to 144 dpi gives 150 x 75, and a width of 101 gives 151, truncated.
base::Rect ChangeScale(platform::Platform& platform, platform::NativeWindow& window, int dpi,
                       const base::Rect& /*suggested*/) {
  // The contract's windows stand on the primary monitor. The simulated
  // system suggests the size at the new scale, at the present corner.
  const base::Rect bounds = window.Bounds();
  const int old = window.Dpi();
  static_cast<platform::sim::SimDesktop&>(platform).ChangeMonitorDpi(0, dpi);
  return base::Rect::FromSize(bounds.left, bounds.top, bounds.Width() * dpi / old,
                              bounds.Height() * dpi / old);
}

void RestoreScale(platform::Platform& /*platform*/) {
  // Each test has a simulated desktop of its own.
}
