// The X11 platform: its parts put together, the windows and surfaces it
// makes, and the entry points of x11_platform.h.
#include "platform/x11/x11_platform.h"

#include <algorithm>
#include <bit>
#include <new>

#include "platform/x11/x11_backend.h"

namespace platform::x11 {

// screen_ and clipboard_ are built on the connection x_, and tooltips_ on the platform itself.
X11Platform::X11Platform() : screen_(x_), tooltips_(*this), clipboard_(x_) {}

X11Platform::~X11Platform() = default;

std::unique_ptr<NativeWindow> X11Platform::CreateWindow(const WindowParams& params,
                                                        WindowListener& listener) {
  auto window = std::make_unique<X11Window>(*this, listener);
  // When Create fails, the half-made window is destroyed here and the caller gets null.
  if (!window->Create(params)) return nullptr;
  return window;
}

void X11Platform::PutPixels(Window window, const PixelSurface& picture, const Rect& area) {
  // Only the part of `area` inside the picture is drawn. For example, {-10, -10, 50, 50} on a
  // 40x30 picture becomes {0, 0, 40, 30}.
  const Rect shown = area.Intersect({0, 0, picture.width(), picture.height()});
  if (shown.Empty()) return;
  Display* d = display();
  // One GC is made on the first window drawn to, then reused for every later call.
  if (!gc_) gc_ = UniqueGc(d, XCreateGC(d, window, 0, nullptr));
  // An image header over the buffer's own pixels: nothing is copied or
  // allocated, so it needs no owner.
  XImage image{};
  image.width = picture.width();
  image.height = picture.height();
  image.format = ZPixmap;
  image.data = reinterpret_cast<char*>(const_cast<std::uint32_t*>(picture.Data()));
  image.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = image.byte_order;
  image.bitmap_pad = 32;
  image.depth = x_.depth();
  // Rows are packed at 4 bytes a pixel, so the masks below must match the buffer's 0x00RRGGBB
  // layout.
  image.bytes_per_line = picture.width() * 4;
  image.bits_per_pixel = 32;
  image.red_mask = 0xFF0000;
  image.green_mask = 0xFF00;
  image.blue_mask = 0xFF;
  // XInitImage rejects an inconsistent header; nothing is drawn then.
  if (!XInitImage(&image)) return;
  // The source and destination corners are the same: a pixel lands at its own place in the window.
  XPutImage(d, window, gc_.Get(), &image, shown.left, shown.top, shown.left, shown.top,
            static_cast<unsigned>(shown.Width()), static_cast<unsigned>(shown.Height()));
}

std::unique_ptr<Surface> X11Platform::AcquireScreen() {
  return std::make_unique<ScreenSurface>(screen_);
}

std::unique_ptr<Surface> X11Platform::CreatePixelBuffer(int width, int height) {
  try {
    // Sizes below 1 become 1.
    return std::make_unique<PixelSurface>(text_, std::max(width, 1), std::max(height, 1));
  } catch (const std::bad_alloc&) {
    // The recorded failure is what LastError reports to the caller after the null.
    RecordFailure({0, "There is not enough memory for the picture."});
    return nullptr;
  }
}

void X11Platform::ShowMessageBox(NativeWindow* owner, std::string_view text,
                                 std::string_view caption, BoxIcon icon) {
  auto* const owner_window = static_cast<X11Window*>(owner);
  tooltips_.Hide(false);
  // As Windows does when a box disables its owner: modes such as a capture
  // end, and the box can take the pointer.
  if (owner_window != nullptr) owner_window->listener().OnCancelMode();
  // The owner's modes end and the capture is released before the box runs, so the box can take the
  // pointer.
  ReleaseCapture();
  MessageBox box(*this, owner_window, text, caption, icon);
  box.Run();
}

std::optional<SystemError> X11Platform::PutText(std::string_view text) {
  return clipboard_.Put(text);
}

SystemError X11Platform::LastError() { return LastXError(); }

void PumpMessages(Platform& platform, int max_wait_ms) {
  // One turn: it waits up to max_wait_ms (negative: until there is work), then delivers posted
  // notifications, events, timers and painting.
  static_cast<X11Platform&>(platform).Turn(max_wait_ms);
}

std::uint32_t WindowId(const NativeWindow& window) {
  return static_cast<std::uint32_t>(static_cast<const X11Window&>(window).id());
}

std::uint32_t CursorId(const Cursor& cursor) {
  const auto& x11_cursor = static_cast<const X11Cursor&>(cursor);
  const ::Cursor id = x11_cursor.id();
  // Flushes so the requests queued for this cursor are sent before its id is handed out.
  XFlush(x11_cursor.display());
  return static_cast<std::uint32_t>(id);
}

Point DesktopOrigin(Platform& platform) {
  // The desktop's (0, 0) in root coordinates.
  return static_cast<X11Platform&>(platform).screen().ToRoot({0, 0});
}

}  // namespace platform::x11

namespace platform {

std::unique_ptr<Platform> CreateX11Platform() {
  auto platform = std::make_unique<x11::X11Platform>();
  // Null when the display would not open.
  if (!platform->Connected()) return nullptr;
  return platform;
}

}  // namespace platform
