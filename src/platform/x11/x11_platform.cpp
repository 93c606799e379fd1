// The X11 platform: its parts put together, the windows and surfaces it
// makes, and the entry points of x11_platform.h.
#include "platform/x11/x11_platform.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "platform/x11/x11_backend.h"

namespace platform::x11 {
namespace {

// `area` of `picture` as `format`'s pixel values into `image`, which is the
// area's size and in this machine's byte order.
void PackPixels(const PixelSurface& picture, const Rect& area, const PixelFormat& format,
                XImage& image) {
  for (int y = 0; y < area.Height(); ++y) {
    const std::uint32_t* from =
        picture.Data() + static_cast<std::size_t>(area.top + y) * picture.width() + area.left;
    char* row = image.data + static_cast<std::ptrdiff_t>(y) * image.bytes_per_line;
    for (int x = 0; x < area.Width(); ++x) {
      const unsigned long value = format.Pack(from[x]);
      if (image.bits_per_pixel == 16) {
        const auto v = static_cast<std::uint16_t>(value);
        std::memcpy(row + x * 2, &v, 2);
      } else if (image.bits_per_pixel == 32) {
        const auto v = static_cast<std::uint32_t>(value);
        std::memcpy(row + x * 4, &v, 4);
      } else {
        XPutPixel(&image, x, y, value);
      }
    }
  }
}

}  // namespace

X11Platform::X11Platform() : screen_(x_), wm_(x_), tooltips_(*this), clipboard_(x_) {}

X11Platform::~X11Platform() = default;

std::unique_ptr<NativeWindow> X11Platform::CreateWindow(const WindowParams& params,
                                                        WindowListener& listener) {
  auto window = std::make_unique<X11Window>(*this, listener);
  if (!window->Create(params)) return nullptr;
  return window;
}

void X11Platform::PutPixels(Window window, const PixelSurface& picture, const Rect& area) {
  const Rect shown = area.Intersect({0, 0, picture.width(), picture.height()});
  if (shown.Empty()) return;
  Display* d = display();
  if (!gc_) gc_ = UniqueGc(d, XCreateGC(d, window, 0, nullptr));
  const PixelFormat& format = x_.pixel_format();
  // An image header over pixels in memory: nothing of it needs an owner.
  XImage image{};
  image.format = ZPixmap;
  image.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = image.byte_order;
  image.bitmap_pad = 32;
  image.depth = x_.depth();
  image.red_mask = format.red_mask;
  image.green_mask = format.green_mask;
  image.blue_mask = format.blue_mask;
  const bool direct = format.IsBufferLayout();
  Point from = shown.TopLeft();
  if (direct) {
    // The buffer's own pixels, nothing copied.
    image.width = picture.width();
    image.height = picture.height();
    image.data = reinterpret_cast<char*>(const_cast<std::uint32_t*>(picture.Data()));
    image.bits_per_pixel = 32;
    image.bytes_per_line = picture.width() * 4;
  } else {
    // The area packed into the visual's pixel values.
    image.width = shown.Width();
    image.height = shown.Height();
    image.bits_per_pixel = x_.bits_per_pixel();
    const auto row_bytes = [&](int width) { return (width * image.bits_per_pixel + 31) / 32 * 4; };
    image.bytes_per_line = row_bytes(image.width);
    const std::size_t size = static_cast<std::size_t>(image.bytes_per_line) * image.height;
    // Kept from put to put; room for far more than this whole picture (left
    // by a window at a larger scale) goes.
    const std::size_t whole =
        static_cast<std::size_t>(row_bytes(picture.width())) * picture.height();
    if (packed_.capacity() > 4 * whole) std::vector<char>().swap(packed_);
    packed_.resize(size);
    image.data = packed_.data();
    from = {0, 0};
  }
  if (!XInitImage(&image)) return;
  if (!direct) PackPixels(picture, shown, format, image);
  XPutImage(d, window, gc_.Get(), &image, from.x, from.y, shown.left, shown.top,
            static_cast<unsigned>(shown.Width()), static_cast<unsigned>(shown.Height()));
}

std::unique_ptr<Surface> X11Platform::AcquireScreen() {
  return std::make_unique<ScreenSurface>(screen_);
}

std::unique_ptr<Surface> X11Platform::CreatePixelBuffer(int width, int height) {
  try {
    return std::make_unique<PixelSurface>(text_, std::max(width, 1), std::max(height, 1));
  } catch (const std::bad_alloc&) {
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
  ReleaseCapture();
  MessageBox box(*this, owner_window, text, caption, icon);
  box.Run();
}

std::optional<SystemError> X11Platform::PutText(std::string_view text) {
  return clipboard_.Put(text);
}

SystemError X11Platform::LastError() { return LastXError(); }

}  // namespace platform::x11

namespace platform {

std::unique_ptr<Platform> CreateX11Platform(std::string* failure) {
  auto platform = std::make_unique<x11::X11Platform>();
  if (!platform->Connected()) {
    if (failure != nullptr) *failure = platform->x().OpenFailure();
    return nullptr;
  }
  return platform;
}

}  // namespace platform
