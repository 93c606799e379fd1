// The seam between the framework and the operating system. Values cross it,
// never OS handles. Two backends implement it: win32/ (the real system) and
// sim/ (a desktop in memory for native tests). Calls go down through
// Platform, NativeWindow and Surface; events come up through the
// WindowListener that the framework hands to every window it creates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"

namespace platform {

using base::ColorRef;
using base::Point;
using base::Rect;
using base::Size;

// Window style bits, with the values the system uses for them.
namespace style {
inline constexpr std::uint32_t kPopup = 0x80000000u;
inline constexpr std::uint32_t kChild = 0x40000000u;
inline constexpr std::uint32_t kVisible = 0x10000000u;
inline constexpr std::uint32_t kClipSiblings = 0x04000000u;
inline constexpr std::uint32_t kClipChildren = 0x02000000u;
inline constexpr std::uint32_t kCaption = 0x00C00000u;
inline constexpr std::uint32_t kBorder = 0x00800000u;
inline constexpr std::uint32_t kSysMenu = 0x00080000u;
inline constexpr std::uint32_t kMinimizeBox = 0x00020000u;
}  // namespace style

// Hit-test codes, as the system numbers them.
namespace hit {
inline constexpr int kNowhere = 0;
inline constexpr int kClient = 1;
inline constexpr int kCaption = 2;
}  // namespace hit

// System colour indexes used by the program.
namespace syscolor {
inline constexpr int kActiveCaption = 2;
inline constexpr int kInactiveCaption = 3;
inline constexpr int kWindowText = 8;
inline constexpr int kCaptionText = 9;
inline constexpr int kBtnFace = 15;
inline constexpr int kBtnShadow = 16;
inline constexpr int kBtnHighlight = 20;
inline constexpr int kInactiveCaptionText = 19;
}  // namespace syscolor

// Message box flags and results, as the system numbers them.
namespace box {
inline constexpr unsigned kOk = 0x0000;
inline constexpr unsigned kIconError = 0x0010;
inline constexpr int kIdOk = 1;
}  // namespace box

enum class MouseButton : std::uint8_t { kLeft, kRight, kMiddle };
enum class MouseAction : std::uint8_t { kMove, kDown, kDoubleClick, kUp };

// Mouse buttons and modifier keys held during a mouse message.
namespace keys {
inline constexpr unsigned kLeft = 0x0001;
inline constexpr unsigned kRight = 0x0002;
inline constexpr unsigned kShift = 0x0004;
inline constexpr unsigned kControl = 0x0008;
inline constexpr unsigned kMiddle = 0x0010;
}  // namespace keys

// One client mouse message: where (client coordinates of the receiving
// window, signed), which button for presses and releases, what was held.
struct MouseEvent {
  MouseAction action = MouseAction::kMove;
  MouseButton button = MouseButton::kLeft;
  Point client;
  unsigned keys = 0;
};

// A font as the surfaces realise it. A negative height is the character
// height in pixels, a positive one the cell height, as the system takes them.
struct FontDescription {
  std::string face;
  int height = -11;
  int charset = 1;
  bool bold = false;
  // Asks for a fixed-pitch face of the modern family: where the face is
  // missing, the system then falls back to a monospace one.
  bool fixed_pitch = false;
  friend bool operator==(const FontDescription&, const FontDescription&) = default;
};

inline constexpr int kAnsiCharset = 0;
inline constexpr int kDefaultCharset = 1;
inline constexpr int kSymbolCharset = 2;

enum class HAlign : std::uint8_t { kLeft, kCenter, kRight };
enum class VAlign : std::uint8_t { kTop, kCenter };

// A drawing target: a window being painted, a memory bitmap or the screen.
class Surface {
 public:
  virtual ~Surface() = default;

  virtual void FillRect(const Rect& r, ColorRef color) = 0;
  // Fills r with a two-colour checker of single pixels, `a` where x + y is even.
  virtual void FillChecker(const Rect& r, ColorRef a, ColorRef b) = 0;
  // A single line of text in `box`, clipped to it, on a transparent background.
  virtual void DrawText(const Rect& box, std::string_view text, const FontDescription& font,
                        ColorRef color, HAlign h, VAlign v) = 0;
  // Text whose first character cell has its top-left corner at `at`, on a
  // transparent background, unclipped (ExtTextOut with no options).
  virtual void TextOut(Point at, std::string_view text, const FontDescription& font,
                       ColorRef color) = 0;
  // Stretched copy of src_rect of `src` onto dst_rect (SRCCOPY, COLORONCOLOR),
  // clipped to this surface. Parts of src_rect that `src` cannot supply
  // (outside every monitor, for the screen) arrive black.
  virtual void StretchCopy(const Rect& dst_rect, const Surface& src, const Rect& src_rect) = 0;
  // The colour of one pixel, or base::kInvalidColor when it cannot be read.
  virtual ColorRef GetPixel(Point p) const = 0;
  // The 32-bit pixels (alpha, red, green, blue; row 0 at the top) of a pixel
  // buffer; null for other surfaces.
  virtual std::uint32_t* Pixels() { return nullptr; }
  // For a window being painted, the part to paint: drawing elsewhere is
  // clipped away. Other surfaces: all of them.
  virtual Rect PaintArea() const { return kEverywhere; }

  static constexpr Rect kEverywhere{-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};
};

class NativeWindow;

// What a window reports to the framework. Called on the GUI thread from the
// system's dispatch; implementations must not let exceptions escape.
class WindowListener {
 public:
  virtual void OnPaint(Surface& surface) = 0;
  virtual void OnMouse(const MouseEvent& event) = 0;
  // The pointer left the window (after at least one move over it).
  virtual void OnMouseLeave() {}
  // Non-client hit test at a screen point; `default_code` is the system's answer.
  virtual int OnHitTest(Point /*screen*/, int default_code) { return default_code; }
  // The system asks for the pointer's shape over the window, with the
  // pointer at `client`; returns true when the listener has set it, false
  // for the system's default.
  virtual bool OnSetCursor(int /*hit_code*/, Point /*client*/) { return false; }
  // The mouse capture left this window (for another window, or none).
  virtual void OnCaptureLost() {}
  virtual void OnCloseRequest() {}
  // This window became (true) or stopped being (false) the active window.
  virtual void OnActivate(bool /*active*/) {}
  // The application as a whole gained or lost the foreground.
  virtual void OnAppActivate(bool /*active*/) {}
  // The system asks the window to cancel internal modes such as a capture.
  virtual void OnCancelMode() {}
  // A notification that this window posted itself earlier.
  virtual void OnNotification(int /*code*/) {}
  // The system is about to move the window to a screen of `dpi` and asks
  // what size it should then have; false keeps its own, proportional answer.
  virtual bool OnDpiScaledSize(int /*dpi*/, Size& /*size*/) { return false; }
  // The window now stands on a screen of `dpi`: the system suggests
  // `suggested` (screen coordinates) as its new place and size.
  virtual void OnDpiChanged(int /*dpi*/, const Rect& /*suggested*/) {}

 protected:
  ~WindowListener() = default;
};

struct WindowParams {
  NativeWindow* parent = nullptr;  // set: a child window; bounds are in its client area
  Rect bounds;                     // screen coordinates for a top-level window
  std::uint32_t style = 0;
  std::uint32_t ex_style = 0;
  std::string text;
  // Carries the task-list entry and the program icon. Win32 gives both to any unowned top-level
  // window (the icon from the window class); the simulated desktop gives them by this flag.
  bool is_application_window = false;
};

// A window of the system: top-level or child. Destroying the object destroys
// the window.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;

  // Bounds in the parent's client area (screen coordinates for a top-level window).
  virtual Rect Bounds() const = 0;
  virtual void SetBounds(const Rect& r) = 0;
  virtual Point ClientToScreen(Point p) const = 0;
  virtual void Show(bool visible) = 0;
  virtual bool IsVisible() const = 0;
  virtual void Invalidate() = 0;
  virtual void InvalidateRect(const Rect& r) = 0;
  virtual void SetText(std::string_view text) = 0;
  virtual std::uint32_t Style() const = 0;
  // Moves the window into or out of the topmost band, neither moving,
  // sizing nor activating it; false when the system refused.
  virtual bool SetTopmost(bool topmost) = 0;
  virtual bool IsTopmost() const = 0;
  virtual void Minimize() = 0;
  // The system's own hit-test answer at a screen point.
  virtual int DefaultHitTest(Point screen) = 0;
  // Queues a notification that reaches this window's listener later.
  virtual void PostNotification(int code) = 0;
  // A hint (tooltip) that the system shows, with its usual timing, while the
  // pointer rests over `area` of the client area.
  virtual void AddHint(const Rect& area, std::string_view text) = 0;
  // Forgets every hint added so far.
  virtual void ClearHints() = 0;
  // The DPI of the screen the window stands on (96 at 100 %).
  virtual int Dpi() const = 0;
};

// A monitor: its place on the desktop, the part of it that windows may
// use (without task bars) and its DPI.
struct MonitorInfo {
  Rect bounds;
  Rect work_area;
  int dpi = 96;
};

// One pixel of a two-colour cursor.
enum class CursorPixel : std::uint8_t { kClear, kBlack, kWhite, kInverted };

// A square two-colour cursor picture, row by row from the top, with its
// hotspot.
struct CursorImage {
  int size = 0;
  Point hotspot;
  std::vector<CursorPixel> pixels;

  CursorImage() = default;
  explicit CursorImage(int side)
      : size(side), pixels(static_cast<std::size_t>(side) * side, CursorPixel::kClear) {}
  CursorPixel At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * size + x]; }
  void Set(int x, int y, CursorPixel p) {
    if (x >= 0 && y >= 0 && x < size && y < size) {
      pixels[static_cast<std::size_t>(y) * size + x] = p;
    }
  }
  friend bool operator==(const CursorImage&, const CursorImage&) = default;
};

// Opaque tokens: a cursor the platform owns, and a movable memory block.
using CursorId = std::uintptr_t;
using MemoryBlock = std::uintptr_t;

class Platform {
 public:
  virtual ~Platform() = default;

  // Windows and the message loop.
  virtual std::unique_ptr<NativeWindow> CreateWindow(const WindowParams& params,
                                                     WindowListener& listener) = 0;
  // Dispatches messages until the quit message, or until the message in hand
  // when PostQuit was called has been dispatched; returns the exit code.
  virtual int RunMessageLoop() = 0;
  virtual void PostQuit(int exit_code) = 0;
  virtual int MessageBox(NativeWindow* owner, std::string_view text, std::string_view caption,
                         unsigned flags) = 0;

  // Pointer, mouse capture and cursors.
  virtual Point CursorPos() = 0;
  virtual void SetCursorPos(Point p) = 0;
  virtual void SetCapture(NativeWindow& window) = 0;
  virtual void ReleaseCapture() = 0;
  // The window of this program that holds the capture, if any.
  virtual NativeWindow* CaptureOwner() const = 0;
  // The side of the cursors the system shows on a screen of `dpi`.
  virtual int CursorSize(int dpi) = 0;
  // A cursor made from a picture, shown at its own size (never stretched);
  // the caller owns it and destroys it with DestroyCursor. 0 when refused.
  virtual CursorId CreateCursor(const CursorImage& image) = 0;
  virtual void DestroyCursor(CursorId cursor) = 0;
  // The system's arrow: shared, never destroyed.
  virtual CursorId ArrowCursor() = 0;
  // Gives the pointer this shape now.
  virtual void ShowCursor(CursorId cursor) = 0;
  // Asks the window of this program under the pointer to choose the
  // pointer's shape again, as if the pointer had moved; with no window of
  // this program under the pointer, shows the system arrow.
  virtual void RefreshCursor() = 0;

  // Screen and drawing.
  // The whole-screen surface, null when it cannot be had. Every surface
  // acquired is released with ReleaseScreen before the caller returns.
  virtual Surface* AcquireScreen() = 0;
  virtual void ReleaseScreen(Surface* screen) = 0;
  // A 32-bit pixel buffer (Surface::Pixels is not null); null when the
  // system refuses (LastError tells why, where the system says).
  virtual std::unique_ptr<Surface> CreatePixelBuffer(int width, int height) = 0;
  virtual ColorRef SysColor(int index) = 0;
  // Frees the fonts that surfaces realised for drawing; they are made again
  // when next drawn with. For a change of scale, after which the old sizes
  // are of no more use.
  virtual void ReleaseFonts() = 0;

  // Monitors.
  virtual MonitorInfo PrimaryMonitor() = 0;
  // The monitor that `r` (screen coordinates) lies on most, or the nearest one.
  virtual MonitorInfo MonitorNearest(const Rect& r) = 0;

  // Blocks the calling thread for a while, as the system's Sleep does.
  virtual void Wait(int milliseconds) = 0;

  // Clipboard steps, each as the system performs it.
  virtual bool OpenClipboard() = 0;
  virtual bool EmptyClipboard() = 0;
  virtual MemoryBlock GlobalAlloc(unsigned flags, std::size_t bytes) = 0;
  virtual void* GlobalLock(MemoryBlock block) = 0;
  virtual void GlobalUnlock(MemoryBlock block) = 0;
  virtual void GlobalFree(MemoryBlock block) = 0;
  virtual bool SetClipboardData(unsigned format, MemoryBlock block) = 0;
  virtual bool CloseClipboard() = 0;
  // The calling thread's last error code and the system's description of a
  // code ("" when there is none).
  virtual std::uint32_t LastError() = 0;
  virtual std::string ErrorDescription(std::uint32_t code) = 0;
};

}  // namespace platform
