// The Win32 backend of the platform seam. This header carries no system
// headers: the program's entry point and the tests include it.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"

namespace platform {

// The platform of the real system, for the GUI thread that creates it. Every
// window and surface it hands out must be destroyed before it. Under Wine it
// gives drags the help that Wine needs (win32_wine_drag.h).
std::unique_ptr<Platform> CreateWin32Platform();

namespace win32 {

// Whether the program runs under Wine (ntdll exports wine_get_version).
bool RunningOnWine();

// For tests: a Win32 platform with the Wine drag assistance or without it,
// whatever system it runs on. Without it, the backend takes the path it
// takes on Windows.
std::unique_ptr<Platform> CreatePlatform(bool wine_drag_assist);

// For tests that drive the system without RunMessageLoop: dispatches what is
// queued for this thread, as the message loop would, waiting at most
// `max_wait_ms` for the first message to arrive. `platform` comes from
// CreateWin32Platform or CreatePlatform.
void PumpMessages(Platform& platform, int max_wait_ms);

// For tests: whether a window is minimised, and restoring it as a user does.
bool IsMinimized(const NativeWindow& window);
void Restore(NativeWindow& window);

// For tests: the text (CF_TEXT) on the clipboard, "" when there is none.
std::string ReadClipboardText();

// For tests: the report that the system sends a window when it comes to stand on a screen of
// another scale (WM_DPICHANGED). NOTE: Wine 8 never sends it by itself: it has one DPI for all
// monitors.
void SendDpiChange(NativeWindow& window, int dpi, const Rect& suggested);

}  // namespace win32
}  // namespace platform
