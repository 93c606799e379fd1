// What the tests of the X11 backend reach beyond the seam: the message pump
// without the loop, the X window behind a window, the desktop's origin and
// the X cursor behind a cursor. Not for the program, which links none of it. No X
// headers here either.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace platform {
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
