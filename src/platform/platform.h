// The seam between the framework and the operating system: what the program
// asks of any desktop, in its own terms. Values and owners cross it, never a
// system's numbers or bare handles. Backends: win32/ (Windows), x11/ (Linux
// X11 desktops) and sim/ (a desktop in memory for native tests). Calls go
// down through Platform, NativeWindow and Surface; events come up through
// the WindowListener that the framework hands to the window it creates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"

namespace platform {

using base::ColorRef;
using base::Point;
using base::Rect;
using base::Size;

// Where a point of the window lies, as the window's own hit test tells the
// system: the client area, or the strip that moves the window (a title).
enum class HitArea : std::uint8_t { kClient, kCaption };

// The system colours the program draws with.
enum class SystemColor : std::uint8_t {
  kActiveCaption,
  kInactiveCaption,
  kActiveCaptionText,
  kInactiveCaptionText,
  kWindowText,
  kButtonFace,
  kButtonShadow,
  kButtonHighlight,
};

enum class BoxIcon : std::uint8_t { kNone, kError };

enum class MouseButton : std::uint8_t { kLeft, kRight, kMiddle };
enum class MouseAction : std::uint8_t { kMove, kDown, kDoubleClick, kUp };

// One client mouse message: where (client coordinates of the receiving
// window, signed), which button for presses and releases, and whether the
// left button is held once the message is taken into account.
struct MouseEvent {
  MouseAction action = MouseAction::kMove;
  MouseButton button = MouseButton::kLeft;
  Point client;
  bool left_held = false;
};

// The faces the program draws with, by their role; each backend maps them
// to faces of its system.
enum class FaceRole : std::uint8_t {
  kBody,    // the window's own text: the readouts and the prompt
  kTitle,   // the title row's name: the body face in bold
  kHex,     // the hex readout: a plain monospace face
  kSymbol,  // the title buttons' pictograms (Surface::DrawSymbol)
  kMessage  // message boxes and hints, where the backend draws them itself
};

// A font as the surfaces realise it: the face by its role, and the height in
// pixels (negative: the character height; positive: the cell height).
struct FontDescription {
  FaceRole role = FaceRole::kBody;
  int height = -11;
  // Drawn at the layout's own scale (96 DPI), where a system may keep the
  // bitmap faces the layout was made with; those come in a few sizes only,
  // so elsewhere it takes scalable faces of their look.
  bool layout_scale = true;
  friend bool operator==(const FontDescription&, const FontDescription&) = default;
};

// The pictograms of the title buttons.
enum class TitleSymbol : std::uint8_t { kClose, kAbout, kMinimize, kTopmost };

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
  // transparent background, unclipped.
  virtual void TextOut(Point at, std::string_view text, const FontDescription& font,
                       ColorRef color) = 0;
  // A title button's pictogram in the symbol face at `font`'s height,
  // centred in `box` and clipped to it, on a transparent background.
  virtual void DrawSymbol(const Rect& box, TitleSymbol symbol, const FontDescription& font,
                          ColorRef color) = 0;
  // Stretched copy (nearest pixel) of src_rect of `src` onto dst_rect,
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

// What a window reports to the framework. Called on the GUI thread from the
// system's dispatch; implementations must not let exceptions escape.
class WindowListener {
 public:
  virtual void OnPaint(Surface& surface) = 0;
  virtual void OnMouse(const MouseEvent& event) = 0;
  // The pointer left the window (after at least one move over it).
  virtual void OnMouseLeave() {}
  // Where a point of the client area (client coordinates) lies.
  virtual HitArea OnHitTest(Point /*client*/) { return HitArea::kClient; }
  // The system asks for the pointer's shape over the client area, with the
  // pointer at `client`; returns true when the listener has set it, false
  // for the system's default.
  virtual bool OnSetCursor(Point /*client*/) { return false; }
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
  Rect bounds;  // screen coordinates
  std::string title;
  // No frame or title bar of the system's: the window draws all of itself.
  bool borderless = true;
};

// The program's top-level window. Destroying the object destroys the window.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;

  // Screen coordinates.
  virtual Rect Bounds() const = 0;
  virtual void SetBounds(const Rect& r) = 0;
  virtual Point ClientToScreen(Point p) const = 0;
  virtual void Show(bool visible) = 0;
  virtual bool IsVisible() const = 0;
  virtual void Invalidate() = 0;
  virtual void InvalidateRect(const Rect& r) = 0;
  virtual void SetTitle(std::string_view title) = 0;
  // Moves the window into or out of the topmost band, neither moving,
  // sizing nor activating it; false when the system refused.
  virtual bool SetTopmost(bool topmost) = 0;
  virtual bool IsTopmost() const = 0;
  virtual void Minimize() = 0;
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

// A cursor the program made; destroying the object frees it (after the
// pointer stops showing it, where the system needs that).
class Cursor {
 public:
  virtual ~Cursor() = default;
};

// A failure the system reported: its own code and its description of it
// ("" when it has none).
struct SystemError {
  std::uint32_t code = 0;
  std::string description;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The window and the message loop. Null when the system refuses; then
  // LastError says why.
  virtual std::unique_ptr<NativeWindow> CreateWindow(const WindowParams& params,
                                                     WindowListener& listener) = 0;
  // Dispatches messages until the quit message, or until the message in hand
  // when PostQuit was called has been dispatched; returns the exit code.
  virtual int RunMessageLoop() = 0;
  virtual void PostQuit(int exit_code) = 0;
  // A modal box with one OK button, owned by `owner` when given.
  virtual void ShowMessageBox(NativeWindow* owner, std::string_view text, std::string_view caption,
                              BoxIcon icon) = 0;

  // Pointer, mouse capture and cursors.
  // Where the pointer is, in screen coordinates; nothing when the system
  // cannot say.
  virtual std::optional<Point> PointerPosition() = 0;
  // Jumps the pointer; the system reports the jump as a move.
  virtual void MovePointer(Point to) = 0;
  virtual void SetCapture(NativeWindow& window) = 0;
  virtual void ReleaseCapture() = 0;
  // The window of this program that holds the capture, if any.
  virtual NativeWindow* CaptureOwner() const = 0;
  // The side of the cursors the system shows on a screen of `dpi`.
  virtual int CursorSize(int dpi) = 0;
  // A cursor made from a picture, shown at its own size (never stretched);
  // null when refused.
  virtual std::unique_ptr<Cursor> CreateCursor(const CursorImage& image) = 0;
  // Gives the pointer this shape now; null: the system's arrow.
  virtual void ShowCursor(const Cursor* cursor) = 0;
  // Asks the window of this program under the pointer to choose the
  // pointer's shape again, as if the pointer had moved; with no window of
  // this program under the pointer, shows the system arrow.
  virtual void RefreshCursor() = 0;

  // Screen and drawing.
  // The whole screen as a surface, released when the owner goes; null when
  // it cannot be had.
  virtual std::unique_ptr<Surface> AcquireScreen() = 0;
  // Whether this session lets the program read the screen at all: an X
  // client in a Wayland session may read only its own windows.
  virtual bool CanReadScreen() { return true; }
  // A 32-bit pixel buffer (Surface::Pixels is not null); null when the
  // system refuses (LastError says why).
  virtual std::unique_ptr<Surface> CreatePixelBuffer(int width, int height) = 0;
  virtual ColorRef SysColor(SystemColor which) = 0;
  // Frees the fonts that surfaces realised for drawing; they are made again
  // when next drawn with. For a change of scale, after which the old sizes
  // are of no more use.
  virtual void ReleaseFonts() = 0;

  // Monitors.
  virtual MonitorInfo PrimaryMonitor() = 0;
  // The monitor that `r` (screen coordinates) lies on most, or the nearest one.
  virtual MonitorInfo MonitorNearest(const Rect& r) = 0;

  // Puts `text` (up to its first NUL) on the clipboard as plain text, with
  // whatever the system needs for it; nothing on success, else the system's
  // error. Nothing stays open or allocated either way.
  virtual std::optional<SystemError> PutText(std::string_view text) = 0;

  // Why the calling thread's last call to the system failed.
  virtual SystemError LastError() = 0;
};

}  // namespace platform
