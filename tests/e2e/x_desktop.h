// A small X client for the end-to-end tests: it reads the screen, the pointer and the cursor
// image, drives the mouse through XTest, inspects the top-level windows that the window manager
// lists, closes them as a user would, and shows test patterns of its own. Xlib stays inside
// x_desktop.cpp; this header speaks in plain values.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct _XDisplay;

namespace e2e {

using XWindowId = unsigned long;

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
  friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
  friend std::ostream& operator<<(std::ostream& out, Point p) {
    return out << "(" << p.x << "," << p.y << ")";
  }
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  constexpr Point Origin() const { return {x, y}; }
  constexpr Point Center() const { return {x + width / 2, y + height / 2}; }
  constexpr bool Contains(Point p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
  }
  constexpr Rect Offset(Point by) const { return {x + by.x, y + by.y, width, height}; }
  friend bool operator==(const Rect&, const Rect&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.x << "," << r.y << " " << r.width << "x" << r.height << ")";
  }
};

// 0xRRGGBB for screen pixels; 0xAARRGGBB for cursor and icon images.
using Pixel = std::uint32_t;

inline int Red(Pixel p) { return static_cast<int>((p >> 16) & 0xFF); }
inline int Green(Pixel p) { return static_cast<int>((p >> 8) & 0xFF); }
inline int Blue(Pixel p) { return static_cast<int>(p & 0xFF); }
inline int Alpha(Pixel p) { return static_cast<int>(p >> 24); }
inline Pixel MakeRgb(int r, int g, int b) {
  return static_cast<Pixel>(((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF));
}

// The X pixel value of a colour in the display's default visual.
unsigned long PixelValue(_XDisplay* display, Pixel colour);
std::string RgbText(Pixel rgb);  // "#RRGGBB"

// A rectangle of pixels, row by row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;

  Image() = default;
  Image(int w, int h, Pixel fill = 0)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
  Pixel At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  Pixel& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  Image Crop(const Rect& r) const;
  bool AllPixelsAre(Pixel p) const {
    for (const Pixel q : pixels) {
      if (q != p) return false;
    }
    return true;
  }
  friend bool operator==(const Image&, const Image&) = default;
};

// Images print as their size; DescribeDifference says where two of them differ.
inline void PrintTo(const Image& image, std::ostream* out) {
  *out << image.width << "x" << image.height << " image";
}

// Where two images differ, for a failure message: the first few pixels and the count.
std::string DescribeDifference(const Image& actual, const Image& expected);

// Where `part` shows in `image`, pixel for pixel (its top-left corner), if it does.
std::optional<Point> Find(const Image& image, const Image& part);

// The smallest rectangle that holds every pixel where two images of one size differ, if any does.
std::optional<Rect> DifferingBox(const Image& a, const Image& b);

// The X cursor as XFixes reports it.
struct CursorImage {
  Image argb;
  Point hotspot;
};

// A top-level window in _NET_CLIENT_LIST.
struct ClientWindow {
  XWindowId id = 0;
  std::string name;                 // _NET_WM_NAME, else WM_NAME
  std::string instance;             // WM_CLASS instance, e.g. "tintova.exe"
  std::optional<long> pid;          // _NET_WM_PID when set
  std::vector<std::string> states;  // _NET_WM_STATE atom names
  Rect bounds;                      // the client area on the root, without any frame
  bool HasState(std::string_view state) const;
};

// Frame widths that the window manager put around a client (_NET_FRAME_EXTENTS).
struct FrameExtents {
  long left = 0;
  long right = 0;
  long top = 0;
  long bottom = 0;
  friend bool operator==(const FrameExtents&, const FrameExtents&) = default;
};

// An X connection, closed when it goes.
struct CloseDisplay {
  void operator()(_XDisplay* display) const;
};
using DisplayHandle = std::unique_ptr<_XDisplay, CloseDisplay>;

// A connection of its own to the X server named by $DISPLAY; throws std::runtime_error when the
// display cannot be opened.
DisplayHandle OpenDisplay();

// Counts, on an X connection of its own (so its events mix with nobody's), the XFixes events of
// one kind from when it is made.
class XFixesCounter {
 public:
  enum class Event {
    kCursorShown,     // the cursor shown changed, however briefly
    kClipboardTaken,  // a client took the CLIPBOARD selection
  };
  explicit XFixesCounter(Event event);  // throws when the display or XFixes is missing
  // The events seen so far: all that the server sent before this call.
  int Count();

 private:
  DisplayHandle display_;
  int event_type_ = 0;
  int count_ = 0;
};

class XDesktop;

// A mouse button held down through XTest; released when this object goes, so that a failing
// test never leaves the button stuck for the next one.
class HeldButton {
 public:
  HeldButton(XDesktop& desktop, int button);
  HeldButton(HeldButton&& other) noexcept;
  HeldButton& operator=(HeldButton&&) = delete;
  HeldButton(const HeldButton&) = delete;
  HeldButton& operator=(const HeldButton&) = delete;
  ~HeldButton();
  void Release();

 private:
  XDesktop* desktop_;
  int button_;
};

// One connection to the X server named by $DISPLAY. Owns the connection; move-only.
class XDesktop {
 public:
  XDesktop();  // throws std::runtime_error when the display, XTest or XFixes is missing
  XDesktop(XDesktop&&) noexcept;
  XDesktop& operator=(XDesktop&&) noexcept;
  ~XDesktop();

  Rect Screen() const;

  // Screen contents (without the pointer image); the rectangle must lie on the screen.
  Image Grab(const Rect& area);
  Pixel PixelAt(Point p);
  // `colour` as the screen's visual shows it: itself at 24 bits, each channel rounded to its
  // bits on a 16- or 30-bit screen.
  Pixel AsShown(Pixel colour);

  Point Pointer();
  // Whether X has a mouse button down: also while a client holds the pointer frozen (a window
  // manager does over a click), until the release it has not yet taken passes.
  bool AnyButtonDown();
  void MoveTo(Point p);
  [[nodiscard]] HeldButton Press(int button = 1);
  void PressButton(int button);
  void ReleaseButton(int button);

  CursorImage Cursor();

  std::vector<ClientWindow> ClientWindows();
  // The children of the root that show (are viewable), bottom to top: the window manager's
  // frames and the windows that it does not manage, such as tips.
  std::vector<XWindowId> ShownTopLevels();
  // A window's client area on the root, or nothing when the window is gone.
  std::optional<Rect> BoundsOf(XWindowId window);
  std::optional<FrameExtents> FrameExtentsOf(XWindowId window);
  // The images of _NET_WM_ICON (ARGB), largest first as the window lists them.
  std::vector<Image> IconsOf(XWindowId window);
  // Asks the window to close, as the window manager's close button does (WM_DELETE_WINDOW).
  void RequestClose(XWindowId window);

  _XDisplay* display() const { return display_.get(); }

 private:
  // Where the pointer is, and the state of the buttons and modifier keys (X's mask).
  std::pair<Point, unsigned> QueryPointer();

  DisplayHandle display_;
};

// An override-redirect window of our own filled with an image, for the picker to sample. The
// window manager neither decorates nor moves it. The X server repaints it from a background
// pixmap, so it needs no event loop.
class PatternWindow {
 public:
  PatternWindow(XDesktop& desktop, const Rect& bounds, const Image& image);
  PatternWindow(const PatternWindow&) = delete;
  PatternWindow& operator=(const PatternWindow&) = delete;
  ~PatternWindow();
  const Rect& bounds() const { return bounds_; }
  void Show(const Image& image);

 private:
  XDesktop& desktop_;
  Rect bounds_;
  XWindowId window_ = 0;
};

// What a shell command prints on its standard output, bounded to a few seconds; nothing when it
// fails or does not finish.
std::optional<std::string> CommandOutput(const std::string& command);

// The text in the CLIPBOARD selection as `xclip -o -selection clipboard` reads it; nothing when
// xclip fails (for instance because no one owns the selection).
std::optional<std::string> ReadClipboard();

// Polls `condition` every 20 ms until it holds or `timeout` has passed (checking once more at
// the deadline); whether it held.
bool WaitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace e2e
