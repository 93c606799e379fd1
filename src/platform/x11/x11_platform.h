// The X11 backend of the platform seam, for Linux desktops that run an X
// server (or Xwayland). This header carries no X headers: the program's
// entry point and the tests include it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/platform.h"

namespace platform {

// The platform of the X display named by DISPLAY, for the thread that
// creates it; null when the display cannot be opened. Every window, surface
// and cursor it hands out must be destroyed before it.
std::unique_ptr<Platform> CreateX11Platform();

namespace x11 {

// For tests that drive the system without RunMessageLoop: one turn of the
// loop, waiting at most `max_wait_ms` for something to arrive.
void PumpMessages(Platform& platform, int max_wait_ms);

// For tests: the X window behind a window, and the root coordinates of the
// desktop's origin (the primary monitor's top-left corner).
std::uint32_t WindowId(const NativeWindow& window);
Point DesktopOrigin(Platform& platform);
// For tests: the X cursor behind a cursor, made now if it was not yet and
// sent to the server.
std::uint32_t CursorId(const Cursor& cursor);

}  // namespace x11
}  // namespace platform
