// What the tests and benchmarks of the Win32 backend reach beyond the seam:
// a platform with or without the Wine drag assistance, the message pump
// without the loop, and the system's side of a few things (the minimised
// state, the clipboard's text, a change of scale). Not for the program. No
// system headers here either.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace platform::win32 {

// A Win32 platform with the Wine drag assistance or without it, whatever
// system it runs on. Without it, the backend takes the path it takes on
// Windows.
std::unique_ptr<Platform> CreatePlatform(bool wine_drag_assist);

// For tests that drive the system without RunMessageLoop: dispatches what is
// queued for this thread, as the message loop would, waiting at most
// `max_wait_ms` for the first message to arrive. `platform` comes from
// CreateWin32Platform or CreatePlatform.
void PumpMessages(Platform& platform, int max_wait_ms);

// Whether a window is minimised, and restoring it as a user does.
bool IsMinimized(const NativeWindow& window);
void Restore(NativeWindow& window);

// Whether the system still holds the cursor behind `cursor`, which stays
// valid to ask after `cursor` has gone: a handle, as a number.
std::uintptr_t CursorHandle(const Cursor& cursor);
bool CursorHandleLives(std::uintptr_t handle);

// The text (CF_TEXT) on the clipboard, "" when there is none.
std::string ReadClipboardText();

// The report that the system sends a window when it comes to stand on a
// screen of another scale (WM_DPICHANGED). NOTE: Wine 8 never sends it by
// itself: it has one DPI for all monitors.
void SendDpiChange(NativeWindow& window, int dpi, const Rect& suggested);

}  // namespace platform::win32
