#include "platform/x11/x11_screen.h"

#include <X11/Xresource.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>

#include "base/scale.h"

namespace platform::x11 {
namespace {

struct FreeMonitors {
  void operator()(XRRMonitorInfo* monitors) const noexcept { XRRFreeMonitors(monitors); }
};

// Pixel (x, y) of an image of the screen as a buffer holds it (alpha 0).
class ImagePixels {
 public:
  explicit ImagePixels(XImage& image)
      : image_(image), format_{image.red_mask, image.green_mask, image.blue_mask} {
    const bool native_order =
        (image.byte_order == LSBFirst) == (std::endian::native == std::endian::little);
    direct_ = image.bits_per_pixel == 32 && native_order && image.red_mask == 0xFF0000 &&
              image.green_mask == 0xFF00 && image.blue_mask == 0xFF;
  }
  std::uint32_t At(int x, int y) const {
    if (direct_) {
      std::uint32_t pixel;
      std::memcpy(&pixel, image_.data + static_cast<long>(y) * image_.bytes_per_line + x * 4, 4);
      return pixel & 0xFFFFFF;
    }
    const unsigned long pixel = XGetPixel(&image_, x, y);
    return format_.Unpack(pixel);
  }

 private:
  XImage& image_;
  PixelFormat format_;
  bool direct_ = false;
};

// A resource database of Xlib's.
struct DestroyDatabase {
  void operator()(XrmDatabase database) const noexcept { XrmDestroyDatabase(database); }
};
using UniqueDatabase = std::unique_ptr<std::remove_pointer_t<XrmDatabase>, DestroyDatabase>;

constexpr char kDpiName[] = "dpi";

}  // namespace

int DpiFromResources(const std::string& resources) {
  // NOTE: Xlib reads its locale database the first time it parses
  // resources, which costs a start about a millisecond; resources that name
  // no "dpi" and have no "?" (one component, any name) cannot set it.
  const bool may_name_dpi = resources.find('?') != std::string::npos ||
                            std::search(resources.begin(), resources.end(), std::begin(kDpiName),
                                        std::end(kDpiName) - 1, [](char a, char b) {
                                          return std::tolower(static_cast<unsigned char>(a)) == b;
                                        }) != resources.end();
  if (!may_name_dpi) return base::kDesignDpi;
  XrmInitialize();
  const UniqueDatabase database(XrmGetStringDatabase(resources.c_str()));
  char* type = nullptr;
  XrmValue value{};
  // NOTE: the resource manager's own matching, as the font libraries read
  // it: "Xft*dpi", blanks around the colon and later lines that win count.
  if (!database || !XrmGetResource(database.get(), "Xft.dpi", "Xft.Dpi", &type, &value) ||
      value.addr == nullptr) {
    return base::kDesignDpi;
  }
  char* end = nullptr;
  const double dpi = std::strtod(value.addr, &end);
  if (end == value.addr || !std::isfinite(dpi)) return base::kDesignDpi;
  return static_cast<int>(std::lround(std::clamp(dpi, double{kMinDpi}, double{kMaxDpi})));
}

Screen::Screen(Connection& x) : x_(x) {
  monitors_.push_back({});
  if (!x_.Open()) return;
  Display* d = x_.display();
  int error_base = 0;
  int major = 0;
  int minor = 0;
  if (XRRQueryExtension(d, &randr_event_base_, &error_base) && XRRQueryVersion(d, &major, &minor) &&
      (major > 1 || minor >= 5)) {
    XRRSelectInput(d, x_.root(),
                   RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
  } else {
    randr_event_base_ = -1;
  }
  // The root's properties tell when Xft.dpi changes.
  XSelectInput(d, x_.root(), PropertyChangeMask);
  ReadMonitors();
  // Xlib read RESOURCE_MANAGER when it connected.
  const char* resources = XResourceManagerString(d);
  dpi_ = DpiFromResources(resources != nullptr ? resources : "");
}

bool Screen::Handle(XEvent& event, bool& scale_changed) {
  if (randr_event_base_ >= 0 && (event.type == randr_event_base_ + RRScreenChangeNotify ||
                                 event.type == randr_event_base_ + RRNotify)) {
    XRRUpdateConfiguration(&event);
    ReadMonitors();
    return true;
  }
  if (event.type == PropertyNotify && event.xproperty.window == x_.root()) {
    if (event.xproperty.atom == XA_RESOURCE_MANAGER) {
      const int dpi = ReadDpi();
      scale_changed = dpi != dpi_;
      dpi_ = dpi;
    }
    return true;
  }
  return false;
}

int Screen::ReadDpi() const {
  return DpiFromResources(x_.ReadText(x_.root(), XA_RESOURCE_MANAGER, XA_STRING));
}

void Screen::ReadMonitors() {
  Display* d = x_.display();
  root_size_ = {DisplayWidth(d, x_.screen()), DisplayHeight(d, x_.screen())};
  std::vector<Rect> rects;  // root coordinates
  std::size_t primary = 0;
  if (randr_event_base_ >= 0) {
    int count = 0;
    const std::unique_ptr<XRRMonitorInfo, FreeMonitors> monitors(
        XRRGetMonitors(d, x_.root(), True, &count));
    for (int i = 0; monitors && i < count; ++i) {
      const XRRMonitorInfo& m = monitors.get()[i];
      if (m.width <= 0 || m.height <= 0) continue;
      if (m.primary) primary = rects.size();
      rects.push_back(Rect::FromSize(m.x, m.y, m.width, m.height));
    }
  }
  if (rects.empty()) rects.push_back({0, 0, root_size_.width, root_size_.height});
  std::swap(rects[0], rects[primary]);
  origin_ = rects[0].TopLeft();
  monitors_.clear();
  for (const Rect& r : rects) monitors_.push_back(r.Offset(-origin_.x, -origin_.y));
}

Rect Screen::WorkArea(const Rect& bounds) const {
  const std::vector<long> desktop =
      x_.ReadCardinals(x_.root(), x_.atoms().net_current_desktop, XA_CARDINAL);
  const std::vector<long> areas = x_.ReadCardinals(x_.root(), x_.atoms().net_workarea, XA_CARDINAL);
  const std::size_t index = desktop.empty() ? 0 : static_cast<std::size_t>(desktop[0]);
  if (areas.size() < 4 * (index + 1)) return bounds;
  const long* a = &areas[4 * index];
  const Point at = ToDesktop({static_cast<int>(a[0]), static_cast<int>(a[1])});
  // NOTE: _NET_WORKAREA is one rectangle for all monitors together; on each
  // monitor, its part of that rectangle is the nearest there is.
  const Rect work =
      bounds.Intersect(Rect::FromSize(at.x, at.y, static_cast<int>(a[2]), static_cast<int>(a[3])));
  return work.Empty() ? bounds : work;
}

MonitorInfo Screen::Info(const Rect& bounds) const { return {bounds, WorkArea(bounds), dpi_}; }

MonitorInfo Screen::Primary() const { return Info(monitors_.front()); }

MonitorInfo Screen::Nearest(const Rect& r) const {
  // The one it overlaps most; failing that, the one nearest its centre.
  const Rect* best = &monitors_.front();
  long best_score = 0;
  bool first = true;
  const Point centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  for (const Rect& m : monitors_) {
    const Rect overlap = r.Intersect(m);
    const long dx = std::max({m.left - centre.x, 0, centre.x - (m.right - 1)});
    const long dy = std::max({m.top - centre.y, 0, centre.y - (m.bottom - 1)});
    const long score = !overlap.Empty() ? static_cast<long>(overlap.Width()) * overlap.Height()
                                        : -(dx * dx + dy * dy) - 1;
    if (first || score > best_score) {
      best = &m;
      best_score = score;
      first = false;
    }
  }
  return Info(*best);
}

bool Screen::OnAMonitor(Point desktop) const {
  return std::any_of(monitors_.begin(), monitors_.end(),
                     [&](const Rect& m) { return m.Contains(desktop); });
}

bool Screen::Read(const Rect& area, std::vector<std::uint32_t>& out) {
  out.assign(static_cast<std::size_t>(area.Width()) * area.Height(), 0);
  // NOTE: XGetImage of a rectangle that reaches past the root is a BadMatch,
  // not a clipped read: ask for the part on the root only.
  const Rect root_area = area.Offset(origin_.x, origin_.y);
  const Rect clip = root_area.Intersect({0, 0, root_size_.width, root_size_.height});
  if (clip.Empty()) return true;
  const UniqueImage image(XGetImage(x_.display(), x_.root(), clip.left, clip.top,
                                    static_cast<unsigned>(clip.Width()),
                                    static_cast<unsigned>(clip.Height()), AllPlanes, ZPixmap));
  if (!readable_) readable_ = image != nullptr;
  if (!image) return false;
  const ImagePixels pixels(*image);
  for (int y = clip.top; y < clip.bottom; ++y) {
    for (int x = clip.left; x < clip.right; ++x) {
      if (!OnAMonitor(ToDesktop({x, y}))) continue;
      out[static_cast<std::size_t>(y - root_area.top) * area.Width() + (x - root_area.left)] =
          pixels.At(x - clip.left, y - clip.top);
    }
  }
  return true;
}

ColorRef Screen::Pixel(Point desktop) {
  if (!OnAMonitor(desktop)) return base::kInvalidColor;
  if (!Read(Rect::FromSize(desktop.x, desktop.y, 1, 1), pixel_)) return base::kInvalidColor;
  return base::FromArgb(pixel_[0]);
}

bool Screen::Readable() {
  if (!xwayland_) {
    // NOTE: decided by what the server says, not by the session's
    // variables: an X server started from a Wayland desktop (a nested one,
    // a remote one) reads its screen as any other. Xwayland's root shows no
    // Wayland window, and refuses reads of it.
    int opcode = 0;
    int event_base = 0;
    int error_base = 0;
    xwayland_ = XQueryExtension(x_.display(), "XWAYLAND", &opcode, &event_base, &error_base) != 0;
  }
  if (*xwayland_) return false;
  if (!readable_) Pixel(monitors_.front().TopLeft());
  return readable_.value_or(false);
}

}  // namespace platform::x11
