// The X11 backend's test hooks (x11_test_hooks.h), in an object of their own
// that the program does not link.
#include "platform/x11/x11_test_hooks.h"

#include "platform/x11/x11_backend.h"

namespace platform::x11 {

void PumpMessages(Platform& platform, int max_wait_ms) {
  static_cast<X11Platform&>(platform).Turn(max_wait_ms);
}

std::uint32_t WindowId(const NativeWindow& window) {
  return static_cast<std::uint32_t>(static_cast<const X11Window&>(window).id());
}

Point DesktopOrigin(Platform& platform) {
  return static_cast<X11Platform&>(platform).screen().ToRoot({0, 0});
}

std::uint32_t CursorId(const Cursor& cursor) {
  const auto& x11_cursor = static_cast<const X11Cursor&>(cursor);
  const ::Cursor id = x11_cursor.id();
  XFlush(x11_cursor.display());
  return static_cast<std::uint32_t>(id);
}

}  // namespace platform::x11
