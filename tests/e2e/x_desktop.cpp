/*
 * Gives the end-to-end tests their view of the X desktop. Screen pixels are read from the root
 * window with XGetImage and turned into RGB through the default visual's channel masks. Pointer
 * motion and button presses are faked through XTest, with HeldButton releasing its button when it
 * goes. Client windows are found and described through the window manager's root and window
 * properties. XFixesCounter counts cursor or clipboard-owner events on a connection of its own.
 * PatternWindow shows a known image on the screen. Protocol errors are recorded rather than fatal
 * once an XDesktop exists, and WithoutXErrors brackets requests with XSync so that an error
 * belongs to them.
 */
#include "e2e/x_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

namespace e2e {
namespace {

// The code of the last X protocol error; Xlib's default handler would end the process, and a
// window that vanishes between two requests is normal on a live desktop.
int g_last_x_error = 0;

// Installed process-wide by the XDesktop constructor. It returns 0 so Xlib carries on, and keeps
// only the latest error code, which WithoutXErrors resets and reads.
int RecordXError(Display*, XErrorEvent* event) {
  g_last_x_error = event->error_code;
  return 0;
}

// Frees memory that Xlib allocated.
struct XFreeDeleter {
  void operator()(void* data) const {
    if (data != nullptr) XFree(data);
  }
};
template <typename T>
using XMemory = std::unique_ptr<T, XFreeDeleter>;

struct XImageDeleter {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
using XImageHandle = std::unique_ptr<XImage, XImageDeleter>;

// A pixmap on the X server, freed with this object.
class ServerPixmap {
 public:
  // Takes ownership of an existing pixmap; copying is deleted so that the pixmap is freed exactly
  // once.
  ServerPixmap(Display* display, Pixmap pixmap) : display_(display), pixmap_(pixmap) {}
  ServerPixmap(const ServerPixmap&) = delete;
  ServerPixmap& operator=(const ServerPixmap&) = delete;
  ~ServerPixmap() { XFreePixmap(display_, pixmap_); }
  Pixmap get() const { return pixmap_; }

 private:
  Display* display_;
  Pixmap pixmap_;
};

// A graphics context on the X server, freed with this object.
class GraphicsContext {
 public:
  // Creates the context with no values set, so every GC field keeps the server's default.
  GraphicsContext(Display* display, Drawable drawable)
      : display_(display), gc_(XCreateGC(display, drawable, 0, nullptr)) {}
  GraphicsContext(const GraphicsContext&) = delete;
  GraphicsContext& operator=(const GraphicsContext&) = delete;
  ~GraphicsContext() { XFreeGC(display_, gc_); }
  GC get() const { return gc_; }

 private:
  Display* display_;
  GC gc_;
};

// Runs requests with errors recorded instead of fatal; reports whether all went through.
template <typename F>
bool WithoutXErrors(Display* display, F&& requests) {
  // The first XSync drains errors of earlier requests so that the reset does not lose or
  // misattribute them. The second waits until the server has answered these requests, so any error
  // they caused has reached RecordXError before the code is read.
  XSync(display, False);
  g_last_x_error = 0;
  requests();
  XSync(display, False);
  return g_last_x_error == 0;
}

Atom Intern(Display* display, const char* name) { return XInternAtom(display, name, False); }

// A property in format 32 or 8 (bytes).
// NOTE: XGetWindowProperty hands each item of a format-32 property out in a long, also where a
// long has 64 bits.
struct Property {
  Atom type = None;
  int format = 0;
  std::vector<unsigned long> longs;
  std::string bytes;
};

// Reads the whole property in chunks of 1<<16 32-bit units without deleting it. The offset counts
// 32-bit units, so a byte chunk advances by count/4; a chunk that leaves more to read is the full
// 262144 bytes, a multiple of 4. An X error, an absent property (type None) or format 16 gives
// nullopt.
std::optional<Property> ReadProperty(Display* display, Window window, Atom name) {
  Property result;
  long offset = 0;
  for (;;) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* raw = nullptr;
    int status = Success;
    const bool ok = WithoutXErrors(display, [&] {
      status = XGetWindowProperty(display, window, name, offset, 1 << 16, False, AnyPropertyType,
                                  &type, &format, &count, &remaining, &raw);
    });
    // Takes the buffer before any early return, so Xlib's allocation is freed on every path.
    XMemory<unsigned char> data(raw);
    if (!ok || status != Success || type == None) return std::nullopt;
    result.type = type;
    result.format = format;
    if (format == 32) {
      const auto* longs = reinterpret_cast<const unsigned long*>(data.get());
      result.longs.insert(result.longs.end(), longs, longs + count);
      offset += static_cast<long>(count);
    } else if (format == 8) {
      result.bytes.append(reinterpret_cast<const char*>(data.get()), count);
      offset += static_cast<long>(count / 4);
    } else {
      return std::nullopt;
    }
    if (remaining == 0) return result;
  }
}

std::string AtomName(Display* display, Atom atom) {
  XMemory<char> name(XGetAtomName(display, atom));
  return name ? std::string(name.get()) : std::string();
}

// Scales the bits of `mask` in `value` to 0..255.
int Channel(unsigned long value, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const unsigned long max = mask >> shift;
  return static_cast<int>(((value & mask) >> shift) * 255 / max);
}

// The inverse: 0..255 into the bits of `mask`.
unsigned long FromChannel(int value, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const unsigned long max = mask >> shift;
  return ((static_cast<unsigned long>(value) * max + 127) / 255) << shift;
}

}  // namespace

// Drops the top byte, so alpha never shows; the result is "#RRGGBB".
std::string RgbText(Pixel rgb) {
  char text[16];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

// The rectangle must lie wholly inside the image or std::out_of_range is thrown; pixels are copied
// row by row.
Image Image::Crop(const Rect& r) const {
  if (r.x < 0 || r.y < 0 || r.x + r.width > width || r.y + r.height > height) {
    throw std::out_of_range("crop outside the image");
  }
  Image part(r.width, r.height);
  for (int y = 0; y < r.height; ++y) {
    for (int x = 0; x < r.width; ++x) part.At(x, y) = At(r.x + x, r.y + y);
  }
  return part;
}

// A size mismatch reports only the two sizes. Otherwise it counts every differing pixel but lists
// only the first 8 in row-major order, e.g. "3 pixels differ: (1,0) #FFFFFF expected #000000;…".
// Identical images give "0 pixels differ:".
std::string DescribeDifference(const Image& actual, const Image& expected) {
  std::ostringstream out;
  if (actual.width != expected.width || actual.height != expected.height) {
    out << "size " << actual.width << "x" << actual.height << ", expected " << expected.width << "x"
        << expected.height;
    return out.str();
  }
  int count = 0;
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      if (actual.At(x, y) == expected.At(x, y)) continue;
      if (++count <= 8) {
        out << " (" << x << "," << y << ") " << RgbText(actual.At(x, y)) << " expected "
            << RgbText(expected.At(x, y)) << ";";
      }
    }
  }
  return std::to_string(count) + " pixels differ:" + out.str();
}

// Brute-force exact search returning the first match scanning rows top to bottom, each left to
// right. A part larger than the image gives nullopt; an empty part matches at (0, 0).
std::optional<Point> Find(const Image& image, const Image& part) {
  for (int y = 0; y + part.height <= image.height; ++y) {
    for (int x = 0; x + part.width <= image.width; ++x) {
      bool fits = true;
      for (int v = 0; v < part.height && fits; ++v) {
        for (int u = 0; u < part.width && fits; ++u) fits = image.At(x + u, y + v) == part.At(u, v);
      }
      if (fits) return Point{x, y};
    }
  }
  return std::nullopt;
}

// Reads b at a's coordinates, so b must be at least a's size. The inclusive extremes become a
// width and height: differences at (3,5) and (7,6) give Rect{3,5,5,2}. No difference gives
// nullopt.
std::optional<Rect> DifferingBox(const Image& a, const Image& b) {
  int left = a.width, top = a.height, right = -1, bottom = -1;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (a.At(x, y) == b.At(x, y)) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return std::nullopt;
  return Rect{left, top, right - left + 1, bottom - top + 1};
}

// Compares against the atom names that ClientWindows stored, so the full name such as
// "_NET_WM_STATE_ABOVE" is needed.
bool ClientWindow::HasState(std::string_view state) const {
  for (const auto& s : states) {
    if (s == state) return true;
  }
  return false;
}

// Presses in the constructor, so the button is down for exactly the object's life unless Release
// comes first.
HeldButton::HeldButton(XDesktop& desktop, int button) : desktop_(&desktop), button_(button) {
  desktop_->PressButton(button_);
}

// The moved-from object gets a null desktop, so only the new owner releases the button.
HeldButton::HeldButton(HeldButton&& other) noexcept
    : desktop_(std::exchange(other.desktop_, nullptr)), button_(other.button_) {}

// A destructor must not throw, so anything Release throws is dropped.
HeldButton::~HeldButton() {
  try {
    Release();
  } catch (...) {
    // The display is gone; nothing is held any more.
  }
}

// Clears desktop_ before releasing, so a second Release or the destructor does nothing.
void HeldButton::Release() {
  if (desktop_ != nullptr) std::exchange(desktop_, nullptr)->ReleaseButton(button_);
}

void CloseDisplay::operator()(_XDisplay* display) const { XCloseDisplay(display); }

// Throws with the DISPLAY value, or "(unset)", so a failing test names the display it tried.
DisplayHandle OpenDisplay() {
  const char* name = std::getenv("DISPLAY");
  DisplayHandle display(XOpenDisplay(name));
  if (!display) {
    throw std::runtime_error(std::string("cannot open the X display ") + (name ? name : "(unset)"));
  }
  return display;
}

// Opens its own connection so that its event queue holds only the events it selects and XDesktop's
// queue is untouched. The version passed is the one this client speaks; XFixes needs that exchange
// before its other requests.
XFixesCounter::XFixesCounter(Event event) : display_(OpenDisplay()) {
  Display* d = display_.get();
  int event_base = 0;
  int error_base = 0;
  int major = 5;
  int minor = 0;
  if (!XFixesQueryExtension(d, &event_base, &error_base) ||
      !XFixesQueryVersion(d, &major, &minor)) {
    throw std::runtime_error("the X server has no XFixes");
  }
  switch (event) {
    case Event::kCursorShown:
      event_type_ = event_base + XFixesCursorNotify;
      XFixesSelectCursorInput(d, DefaultRootWindow(d), XFixesDisplayCursorNotifyMask);
      break;
    case Event::kClipboardTaken:
      event_type_ = event_base + XFixesSelectionNotify;
      XFixesSelectSelectionInput(d, DefaultRootWindow(d), Intern(d, "CLIPBOARD"),
                                 XFixesSetSelectionOwnerNotifyMask);
      break;
  }
  // Makes sure the selection is active at the server before the constructor returns, so events
  // after construction are counted.
  XSync(d, False);
}

// The round trip brings in every event the server had sent so far. Other events are discarded, and
// the count is cumulative since construction.
int XFixesCounter::Count() {
  Display* d = display_.get();
  XSync(d, False);
  while (XPending(d) > 0) {
    XEvent event;
    XNextEvent(d, &event);
    if (event.type == event_type_) ++count_;
  }
  return count_;
}

// Besides XTest for input, it needs XFixes for Cursor.
XDesktop::XDesktop() : display_(OpenDisplay()) {
  XSetErrorHandler(RecordXError);
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  if (!XTestQueryExtension(display(), &event_base, &error_base, &major, &minor)) {
    throw std::runtime_error("the X server has no XTest");
  }
  if (!XFixesQueryExtension(display(), &event_base, &error_base)) {
    throw std::runtime_error("the X server has no XFixes");
  }
}

XDesktop::XDesktop(XDesktop&&) noexcept = default;
XDesktop& XDesktop::operator=(XDesktop&&) noexcept = default;
XDesktop::~XDesktop() = default;

// The default screen's size, with its origin at (0, 0).
Rect XDesktop::Screen() const {
  const int screen = DefaultScreen(display());
  return {0, 0, DisplayWidth(display(), screen), DisplayHeight(display(), screen)};
}

// The area must be non-empty and wholly on the screen. Each root pixel is converted through the
// visual's masks; with 24-bit masks such as 0xFF0000 the shift is 16 and max 255, so the channels
// pass unchanged.
Image XDesktop::Grab(const Rect& area) {
  const Rect screen = Screen();
  if (area.width <= 0 || area.height <= 0 || area.x < 0 || area.y < 0 ||
      area.x + area.width > screen.width || area.y + area.height > screen.height) {
    std::ostringstream message;
    message << "cannot read " << area << ": not on the screen";
    throw std::out_of_range(message.str());
  }
  Display* d = display();
  XImageHandle raw(XGetImage(d, DefaultRootWindow(d), area.x, area.y, area.width, area.height,
                             AllPlanes, ZPixmap));
  if (!raw) throw std::runtime_error("XGetImage on the root failed");
  const Visual* visual = DefaultVisual(d, DefaultScreen(d));
  Image image(area.width, area.height);
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      const unsigned long value = XGetPixel(raw.get(), x, y);
      image.At(x, y) = MakeRgb(Channel(value, visual->red_mask), Channel(value, visual->green_mask),
                               Channel(value, visual->blue_mask));
    }
  }
  return image;
}

// A 1×1 grab, with the same bounds check as Grab.
Pixel XDesktop::PixelAt(Point p) { return Grab({p.x, p.y, 1, 1}).At(0, 0); }

// Sends the colour through the visual's masks and back, giving what the screen can show. With a
// 0xF800 red mask, red 130 becomes 16 and then 131.
Pixel XDesktop::AsShown(Pixel colour) {
  const Visual* visual = DefaultVisual(display(), DefaultScreen(display()));
  const unsigned long value = PixelValue(display(), colour);
  return MakeRgb(Channel(value, visual->red_mask), Channel(value, visual->green_mask),
                 Channel(value, visual->blue_mask));
}

Point XDesktop::Pointer() { return QueryPointer().first; }

// Looks only at buttons 1 to 3.
bool XDesktop::AnyButtonDown() {
  return (QueryPointer().second & (Button1Mask | Button2Mask | Button3Mask)) != 0;
}

// Returns the pointer in root coordinates together with the button and modifier mask.
std::pair<Point, unsigned> XDesktop::QueryPointer() {
  Display* d = display();
  Window root = None;
  Window child = None;
  int root_x = 0;
  int root_y = 0;
  int x = 0;
  int y = 0;
  unsigned int mask = 0;
  XQueryPointer(d, DefaultRootWindow(d), &root, &child, &root_x, &root_y, &x, &y, &mask);
  return {{root_x, root_y}, mask};
}

// Screen -1 tells XTest to use the current screen. The XSync makes the motion reach the server
// before the caller looks at the result.
void XDesktop::MoveTo(Point p) {
  XTestFakeMotionEvent(display(), -1, p.x, p.y, CurrentTime);
  XSync(display(), False);
}

// The returned object releases the button when it is destroyed.
HeldButton XDesktop::Press(int button) { return HeldButton(*this, button); }

// Synced, so the press has reached the server when this returns; ReleaseButton does the same.
void XDesktop::PressButton(int button) {
  XTestFakeButtonEvent(display(), static_cast<unsigned>(button), True, CurrentTime);
  XSync(display(), False);
}

void XDesktop::ReleaseButton(int button) {
  XTestFakeButtonEvent(display(), static_cast<unsigned>(button), False, CurrentTime);
  XSync(display(), False);
}

// Unlike Grab, the result keeps alpha: each pixel is ARGB with its top byte. The hotspot is
// relative to the image's corner.
CursorImage XDesktop::Cursor() {
  XMemory<XFixesCursorImage> raw(XFixesGetCursorImage(display()));
  if (!raw) throw std::runtime_error("XFixesGetCursorImage failed");
  CursorImage cursor;
  cursor.hotspot = {raw->xhot, raw->yhot};
  cursor.argb = Image(raw->width, raw->height);
  for (std::size_t i = 0; i < cursor.argb.pixels.size(); ++i) {
    // NOTE: XFixesGetCursorImage hands each 32-bit ARGB pixel out in an unsigned long.
    cursor.argb.pixels[i] = static_cast<Pixel>(raw->pixels[i] & 0xFFFFFFFFu);
  }
  return cursor;
}

// Built from the window manager's _NET_CLIENT_LIST, so a manager that does not set it yields no
// windows. The name prefers _NET_WM_NAME over WM_NAME, and instance is the first NUL-terminated
// string of WM_CLASS. A missing property leaves that field at its default. A window whose geometry
// fails is skipped.
std::vector<ClientWindow> XDesktop::ClientWindows() {
  Display* d = display();
  const Window root = DefaultRootWindow(d);
  std::vector<ClientWindow> windows;
  const auto list = ReadProperty(d, root, Intern(d, "_NET_CLIENT_LIST"));
  if (!list) return windows;
  for (const unsigned long id : list->longs) {
    ClientWindow window;
    window.id = id;
    if (auto name = ReadProperty(d, id, Intern(d, "_NET_WM_NAME"))) {
      window.name = name->bytes;
    } else if (auto old_name = ReadProperty(d, id, XA_WM_NAME)) {
      window.name = old_name->bytes;
    }
    if (auto wm_class = ReadProperty(d, id, XA_WM_CLASS)) {
      window.instance = wm_class->bytes.substr(0, wm_class->bytes.find('\0'));
    }
    if (auto pid = ReadProperty(d, id, Intern(d, "_NET_WM_PID")); pid && !pid->longs.empty()) {
      window.pid = static_cast<long>(pid->longs.front());
    }
    if (auto states = ReadProperty(d, id, Intern(d, "_NET_WM_STATE"))) {
      for (const unsigned long atom : states->longs) window.states.push_back(AtomName(d, atom));
    }
    const std::optional<Rect> bounds = BoundsOf(id);
    if (!bounds) continue;  // closed while we looked
    window.bounds = *bounds;
    windows.push_back(std::move(window));
  }
  return windows;
}

// Direct children of the root in XQueryTree's bottom-to-top stacking order, so under a reparenting
// window manager these are its frames. A child destroyed meanwhile fails the attribute query and
// is left out.
std::vector<XWindowId> XDesktop::ShownTopLevels() {
  Display* d = display();
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) == 0) return {};
  const XMemory<Window> owned(children);
  std::vector<XWindowId> shown;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    const bool alive =
        WithoutXErrors(d, [&] { XGetWindowAttributes(d, children[i], &attributes); });
    if (alive && attributes.map_state == IsViewable) shown.push_back(children[i]);
  }
  return shown;
}

// XGetGeometry supplies the size. x and y are then overwritten with where the window's (0, 0) lies
// on the root, inside its border. Both requests share one error check, so a vanished window gives
// nullopt.
std::optional<Rect> XDesktop::BoundsOf(XWindowId window) {
  Display* d = display();
  Window geometry_root = None;
  Window child = None;
  int x = 0;
  int y = 0;
  unsigned int width = 0;
  unsigned int height = 0;
  unsigned int border = 0;
  unsigned int depth = 0;
  const bool alive = WithoutXErrors(d, [&] {
    XGetGeometry(d, window, &geometry_root, &x, &y, &width, &height, &border, &depth);
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  });
  if (!alive) return std::nullopt;
  return Rect{x, y, static_cast<int>(width), static_cast<int>(height)};
}

// Left, right, top, bottom in the property's order. Anything but exactly four values gives
// nullopt.
std::optional<FrameExtents> XDesktop::FrameExtentsOf(XWindowId window) {
  const auto extents = ReadProperty(display(), window, Intern(display(), "_NET_FRAME_EXTENTS"));
  if (!extents || extents->longs.size() != 4) return std::nullopt;
  const auto& v = extents->longs;
  return FrameExtents{static_cast<long>(v[0]), static_cast<long>(v[1]), static_cast<long>(v[2]),
                      static_cast<long>(v[3])};
}

// The property is a run of width, height and width×height ARGB values. For example [2,1,a,b,…]
// yields a 2×1 icon of a and b. A bad size or a short tail stops the walk, keeping the icons
// already read.
std::vector<Image> XDesktop::IconsOf(XWindowId window) {
  std::vector<Image> icons;
  const auto data = ReadProperty(display(), window, Intern(display(), "_NET_WM_ICON"));
  if (!data) return icons;
  const auto& v = data->longs;
  std::size_t at = 0;
  while (at + 2 <= v.size()) {
    const auto width = static_cast<int>(v[at]);
    const auto height = static_cast<int>(v[at + 1]);
    at += 2;
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (width <= 0 || height <= 0 || at + count > v.size()) break;
    Image icon(width, height);
    for (std::size_t i = 0; i < count; ++i) {
      icon.pixels[i] = static_cast<Pixel>(v[at + i] & 0xFFFFFFFFu);
    }
    at += count;
    icons.push_back(std::move(icon));
  }
  return icons;
}

// Sends the WM_DELETE_WINDOW protocol message straight to the window and does not wait for it to
// close. A window already gone is ignored.
void XDesktop::RequestClose(XWindowId window) {
  Display* d = display();
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = Intern(d, "WM_PROTOCOLS");
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(Intern(d, "WM_DELETE_WINDOW"));
  event.xclient.data.l[1] = CurrentTime;
  WithoutXErrors(d, [&] { XSendEvent(d, window, False, NoEventMask, &event); });
}

// Override-redirect keeps the window manager from moving or framing the window, so it lands
// exactly on bounds. It is black until Show paints it and is mapped only after that, so the
// pattern is there from its first frame.
PatternWindow::PatternWindow(XDesktop& desktop, const Rect& bounds, const Image& image)
    : desktop_(desktop), bounds_(bounds) {
  if (image.width != bounds.width || image.height != bounds.height) {
    throw std::invalid_argument("the pattern must have the window's size");
  }
  Display* d = desktop_.display();
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(d, DefaultScreen(d));
  window_ = XCreateWindow(d, DefaultRootWindow(d), bounds.x, bounds.y,
                          static_cast<unsigned>(bounds.width), static_cast<unsigned>(bounds.height),
                          0, CopyFromParent, InputOutput, CopyFromParent,
                          CWOverrideRedirect | CWBackPixel, &attributes);
  XStoreName(d, window_, "Tintova test pattern");
  try {
    Show(image);
  } catch (...) {
    XDestroyWindow(d, window_);  // the destructor does not run for a half-made object
    throw;
  }
  XMapRaised(d, window_);
  XSync(d, False);
}

// Synced so the window is off the screen before the next grab.
PatternWindow::~PatternWindow() {
  XDestroyWindow(desktop_.display(), window_);
  XSync(desktop_.display(), False);
}

// Builds a client-side image in the visual's pixel format with 32-bit row padding, letting Xlib
// compute the row length. It uploads the image to a pixmap and makes that the window's background.
// The temporary pixmap and GC are freed at the end of the call.
void PatternWindow::Show(const Image& image) {
  if (image.width != bounds_.width || image.height != bounds_.height) {
    throw std::invalid_argument("the pattern must have the window's size");
  }
  Display* d = desktop_.display();
  const int screen = DefaultScreen(d);
  const auto depth = static_cast<unsigned>(DefaultDepth(d, screen));
  Visual* visual = DefaultVisual(d, screen);
  XImageHandle raw(XCreateImage(d, visual, depth, ZPixmap, 0, nullptr,
                                static_cast<unsigned>(image.width),
                                static_cast<unsigned>(image.height), 32, 0));
  if (!raw) throw std::runtime_error("XCreateImage failed");
  // XDestroyImage frees the data with free().
  raw->data = static_cast<char*>(std::calloc(static_cast<std::size_t>(raw->bytes_per_line),
                                             static_cast<std::size_t>(image.height)));
  // The image is already owned by raw, so it is still destroyed when this throws.
  if (raw->data == nullptr) throw std::bad_alloc();
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const Pixel p = image.At(x, y);
      XPutPixel(raw.get(), x, y,
                FromChannel(Red(p), visual->red_mask) | FromChannel(Green(p), visual->green_mask) |
                    FromChannel(Blue(p), visual->blue_mask));
    }
  }
  ServerPixmap pixmap(d, XCreatePixmap(d, window_, static_cast<unsigned>(image.width),
                                       static_cast<unsigned>(image.height), depth));
  GraphicsContext gc(d, pixmap.get());
  XPutImage(d, pixmap.get(), gc.get(), raw.get(), 0, 0, 0, 0, static_cast<unsigned>(image.width),
            static_cast<unsigned>(image.height));
  // The window keeps its own reference to the background; the server repaints from it.
  XSetWindowBackgroundPixmap(d, window_, pixmap.get());
  XClearWindow(d, window_);
  XSync(d, False);
}

// The command runs through the shell, so the caller must quote its arguments. stderr is discarded,
// and a run past 5 seconds or any non-zero exit gives nullopt. pclose on the released pipe yields
// the status without a second close by the deleter.
std::optional<std::string> CommandOutput(const std::string& command) {
  struct ClosePipe {
    void operator()(FILE* pipe) const { pclose(pipe); }
  };
  // NOTE: `timeout` bounds a command that waits for a stalled X client (xclip for the owner of
  // the selection).
  std::unique_ptr<FILE, ClosePipe> pipe(
      popen(("timeout 5 " + command + " 2>/dev/null").c_str(), "r"));
  if (!pipe) return std::nullopt;
  std::string text;
  char buffer[4096];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) text.append(buffer, count);
  const int status = pclose(pipe.release());
  if (status != 0) return std::nullopt;
  return text;
}

// nullopt when xclip fails, for example when nothing owns CLIPBOARD or the owner stalls past the
// timeout.
std::optional<std::string> ReadClipboard() {
  return CommandOutput("xclip -o -selection clipboard");
}

// Polls every 20 ms and checks once more after the deadline, so a zero timeout still calls the
// condition once.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

// Maps each channel into the visual's masks with FromChannel's rounding. With 24-bit masks,
// 0x3296FA stays 0x3296FA.
unsigned long PixelValue(Display* display, Pixel colour) {
  const Visual* visual = DefaultVisual(display, DefaultScreen(display));
  auto scaled = [](int value, unsigned long mask) -> unsigned long {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long top = mask >> shift;
    return ((static_cast<unsigned long>(value) * top + 127) / 255) << shift;
  };
  return scaled(Red(colour), visual->red_mask) | scaled(Green(colour), visual->green_mask) |
         scaled(Blue(colour), visual->blue_mask);
}

}  // namespace e2e
