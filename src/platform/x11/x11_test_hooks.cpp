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

void SendDpiChange(NativeWindow& window, int dpi, const Rect& suggested) {
  auto& x11_window = static_cast<X11Window&>(window);
  x11_window.SetDpi(dpi);
  x11_window.listener().OnDpiChanged(dpi, suggested);
}

}  // namespace platform::x11
