// The X11 backend's platform and window, shared by its source files only.
#pragma once

#include <X11/Xlib.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/linux_surface.h"
#include "platform/linux/linux_text.h"
#include "platform/platform.h"
#include "platform/x11/x11_clipboard.h"
#include "platform/x11/x11_damage.h"
#include "platform/x11/x11_dialog.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_handles.h"
#include "platform/x11/x11_screen.h"
#include "platform/x11/x11_tooltip.h"
#include "platform/x11/x11_window_manager.h"

namespace platform::x11 {

using linux_desktop::PixelSurface;
using linux_desktop::SystemColorValue;
using linux_desktop::TextRenderer;

class X11Platform;

// A cursor made from a picture; the server frees it once no window or grab
// shows it any more.
class X11Cursor final : public platform::Cursor {
 public:
  X11Cursor(Display* display, Window root, CursorImage image)
      : display_(display), root_(root), image_(std::move(image)) {}
  // The server's cursor, made at the first use: making one loads the
  // cursor theme library into Xlib and reads the themes, which the start
  // does not wait for. None when it cannot be made.
  ::Cursor id() const;
  Display* display() const { return display_; }

 private:
  Display* display_;
  Window root_;
  CursorImage image_;
  mutable bool made_ = false;
  mutable UniqueCursor cursor_;
};

// A top-level window. It paints into a back buffer of its size, which goes
// to the screen with XPutImage wherever it was painted or exposed.
class X11Window final : public NativeWindow {
 public:
  struct Hint {
    Rect area;
    std::string text;
  };

  X11Window(X11Platform& platform, WindowListener& listener);
  ~X11Window() override;

  // Creates the X window; false when the server refused.
  bool Create(const WindowParams& params);
  Window id() const { return window_.Get(); }
  WindowListener& listener() { return listener_; }

  Rect Bounds() const override { return bounds_; }
  void SetBounds(const Rect& r) override;
  Point ClientToScreen(Point p) const override;
  void Show(bool visible) override;
  bool IsVisible() const override { return visible_; }
  void Invalidate() override;
  void InvalidateRect(const Rect& r) override;
  void SetTitle(std::string_view title) override;
  bool SetTopmost(bool topmost) override;
  bool IsTopmost() const override { return topmost_; }
  void Minimize() override;
  void PostNotification(int code) override;
  void AddHint(const Rect& area, std::string_view text) override;
  void ClearHints() override;
  int Dpi() const override { return dpi_; }

  // ---- For the platform.
  Point ToClient(Point desktop) const {
    return {desktop.x - bounds_.left, desktop.y - bounds_.top};
  }
  const std::vector<Hint>& hints() const { return hints_; }
  // Gives the window `cursor`, unless it has it already.
  void DefineCursor(::Cursor cursor);
  void SetDpi(int dpi) { dpi_ = dpi; }
  void OnReparent(const XReparentEvent& event);
  // Whether something waits to be painted or shown.
  bool NeedsPaint() const {
    return mapped_ && (!invalid_.Empty() || !exposed_.Empty() || !painted_);
  }
  void OnConfigure(const XConfigureEvent& event);
  void OnExpose(const XExposeEvent& event);
  void OnMapped(bool mapped);
  bool IsMapped() const { return mapped_; }
  // A window manager came, went or changed what it can do: the window asks
  // the one there is for its state, or keeps it by itself.
  void OnWindowManagerChanged();
  // Whether the window raises itself over every window that comes over it:
  // it stays on top, and no window manager keeps it there.
  bool KeepsAboveItself() const { return keeps_above_; }
  // Paints what is invalid, then shows it and what was exposed.
  void PaintPending();
  // Whether the pointer moved over the window since it last left.
  bool hovering = false;

 private:
  void SetWindowManagerHints(const WindowParams& params);
  // Puts the window in the topmost band or out of it as `topmost_` says.
  void ApplyTopmost();

  X11Platform& platform_;
  WindowListener& listener_;
  UniqueWindow window_;
  Rect bounds_;  // desktop coordinates
  bool visible_ = false;
  bool mapped_ = false;
  bool topmost_ = false;
  bool keeps_above_ = false;
  // Whether the window manager put the window in a frame of its own.
  bool framed_ = false;
  int dpi_ = 96;
  // The request that asked for the last place and size.
  unsigned long configure_serial_ = 0;
  // Client areas to paint, and to show again from the back buffer.
  Damage invalid_;
  Damage exposed_;
  bool painted_ = false;  // the back buffer holds a whole paint
  PixelSurface buffer_;
  ::Cursor defined_cursor_ = None;
  std::vector<Hint> hints_;
};

class X11Platform final : public Platform {
 public:
  X11Platform();
  ~X11Platform() override;

  bool Connected() const { return x_.Open(); }

  // ---- Platform.
  std::unique_ptr<NativeWindow> CreateWindow(const WindowParams& params,
                                             WindowListener& listener) override;
  int RunMessageLoop() override;
  void PostQuit(int exit_code) override;
  void ShowMessageBox(NativeWindow* owner, std::string_view text, std::string_view caption,
                      BoxIcon icon) override;
  std::optional<Point> PointerPosition() override;
  void MovePointer(Point to) override;
  void SetCapture(NativeWindow& window) override;
  void ReleaseCapture() override;
  NativeWindow* CaptureOwner() const override { return capture_; }
  int CursorSize(int dpi) override;
  std::unique_ptr<platform::Cursor> CreateCursor(const CursorImage& image) override;
  void ShowCursor(const platform::Cursor* cursor) override;
  void RefreshCursor() override;
  std::unique_ptr<Surface> AcquireScreen() override;
  bool CanReadScreen() override { return screen().Readable(); }
  std::unique_ptr<Surface> CreatePixelBuffer(int width, int height) override;
  ColorRef SysColor(SystemColor which) override { return SystemColorValue(which); }
  void ReleaseFonts() override { text_.ReleaseFonts(); }
  MonitorInfo PrimaryMonitor() override { return screen_.Primary(); }
  MonitorInfo MonitorNearest(const Rect& r) override { return screen_.Nearest(r); }
  std::optional<SystemError> PutText(std::string_view text) override;
  SystemError LastError() override;

  // ---- For the backend's parts.
  Connection& x() { return x_; }
  Display* display() const { return x_.display(); }
  Screen& screen() { return screen_; }
  WindowManager& wm() { return wm_; }
  TextRenderer& text() { return text_; }
  // Shows `area` of `picture` in `window` at the same place.
  void PutPixels(Window window, const PixelSurface& picture, const Rect& area);
  void Register(X11Window& window);
  void Unregister(X11Window& window);
  void Post(X11Window& window, int code);
  // `window` forgets its hints: the tooltip showing one goes.
  void ForgetHints(X11Window& window) { tooltips_.Forget(window); }
  // A window began or ceased to keep itself above the others.
  void KeepAboveChanged();
  // Runs `callback` once, after `milliseconds`; the id cancels it.
  int StartTimer(int milliseconds, std::function<void()> callback);
  void StopTimer(int id);
  // One turn of the loop: unless something waits to be done, waits up to
  // `max_wait_ms` (negative: until something comes); then delivers what is
  // posted, dispatches the events there, fires due timers and paints.
  void Turn(int max_wait_ms);
  bool QuitPosted() const { return quit_; }
  MessageBox* Modal() const { return modal_; }
  void SetModal(MessageBox* box) { modal_ = box; }
  // The scale of the screen, for the windows that are not a NativeWindow.
  int Dpi() const { return screen_.Dpi(); }
  // The server time of the latest input the program has taken, for what
  // that input asks of X (grabs, the keyboard focus): a request made for an
  // input that others have overtaken since is refused, as X rules.
  // CurrentTime before any input.
  Time InputTime() const { return input_time_; }
  // While a pointer event of `window` is handled: where the window stood,
  // on the desktop, when it happened.
  std::optional<Point> PointerEventOrigin(const X11Window& window) const {
    if (pointer_event_.window != &window) return std::nullopt;
    return pointer_event_.origin;
  }

 private:
  using Clock = std::chrono::steady_clock;
  struct Timer {
    int id;
    Clock::time_point due;
    std::function<void()> callback;
  };
  struct Notification {
    X11Window* window;
    int code;
    std::uint64_t sequence;
  };
  // A press on a window's title: the window moves while the button is held.
  struct TitleMove {
    X11Window* window = nullptr;
    Point press;  // root coordinates
    Rect start;   // the window's bounds at the press
    int button = 0;
    // The window manager moves it; the button is watched until it is up.
    bool by_window_manager = false;
    // The button was up before the window manager could be asked: the
    // program moves the window along the moves still queued.
    bool after_release = false;
    int watch_timer = 0;
  };

  X11Window* Find(Window id) const;
  // Calls `action` for each window, skipping those that go meanwhile.
  void ForEachWindow(const std::function<void(X11Window&)>& action);
  // Waits up to `max_wait_ms` (negative: without end) unless something
  // waits to be done.
  void WaitForWork(int max_wait_ms);
  void DeliverPosted();
  void FireTimers();
  void Dispatch(XEvent& event);
  // Input to the windows a message box blocks; a press brings the box up.
  bool BlockedByModal(const XEvent& event);
  void OnButton(X11Window& window, const XButtonEvent& event);
  void OnMotion(X11Window& window, const XMotionEvent& event);
  void OnCrossing(X11Window& window, const XCrossingEvent& event);
  void OnFocus(X11Window& window, const XFocusChangeEvent& event);
  void CheckAppFocus();
  void SetAppActive(bool active);
  void OnClientMessage(X11Window& window, const XClientMessageEvent& event);
  void OnScaleChanged();
  // Events of the root's children, which come while the stacking is
  // watched; true when `event` was one.
  bool OnRootChild(const XEvent& event);
  // Raises each window that keeps itself above over the windows of other
  // programs that cover it.
  void RaiseKeptAbove();
  bool CoveredByAnother(const X11Window& window);
  // The pointer's shape over `window` at `client`, as its listener chooses;
  // where the client point lies, as its hit test says.
  HitArea ChooseCursor(X11Window& window, Point client);
  void LoseCapture();
  // Title moves (x11_pointer.cpp).
  void StartTitleMove(X11Window& window, const XButtonEvent& event);
  void ContinueTitleMove(const XMotionEvent& event);
  void EndTitleMove();
  void WatchWindowManagerMove();
  bool LeftButtonHeld() const;
  ::Cursor Arrow();
  // Gives the capture's grab this cursor.
  void ShowOnGrab(::Cursor shape);

  Connection x_;
  TextRenderer text_;
  Screen screen_;
  WindowManager wm_;
  // Whether the root's children are watched as they map and restack, for
  // the windows that keep themselves above.
  bool watching_stacking_ = false;
  UniqueGc gc_;
  std::vector<X11Window*> windows_;
  std::deque<Notification> posted_;
  std::uint64_t posted_count_ = 0;
  std::vector<Timer> timers_;
  int next_timer_ = 1;
  bool quit_ = false;
  int exit_code_ = 0;
  // The window that holds the pointer grab, and the request that took it:
  // events older than that request tell of earlier grabs.
  X11Window* capture_ = nullptr;
  unsigned long grab_serial_ = 0;
  Time input_time_ = CurrentTime;
  // The program's last jump of the pointer: the request and where it went,
  // on the root.
  struct {
    unsigned long serial = 0;
    Point to;
  } jump_;
  // For each button (1 to 3) that was pressed before the last jump but
  // heard only after it: where the press was, on the root.
  std::array<std::optional<Point>, 4> pressed_before_jump_;
  // The window of the pointer event being handled and where it stood then.
  // The place the program knows may be newer (a move it asked for) or
  // older (one the window manager has yet to report); the event's client
  // point goes with the place the event tells of.
  struct PointerEventPlace {
    const X11Window* window = nullptr;
    Point origin;
  };
  PointerEventPlace pointer_event_;
  // The moves that SetCapture sent its owner and that still tell where the
  // pointer is: none once the capture ends or a move made since comes.
  int capture_moves_current_ = 0;
  // Where the move being handled put the pointer, on the root: while the
  // program answers a move it asks for the pointer's place, and the move
  // itself tells it without a round trip to the server.
  std::optional<Point> move_at_;
  // The cursor the program showed last (None: the arrow), and the one the
  // grab shows (None: the grab window's own).
  ::Cursor shown_cursor_ = None;
  ::Cursor grab_cursor_ = None;
  UniqueCursor arrow_;
  TitleMove title_move_;
  // The last press, for double clicks.
  struct {
    Window window = None;
    unsigned button = 0;
    Time time = 0;
    Point at;
  } last_press_;
  X11Window* focused_ = nullptr;
  bool app_active_ = false;
  bool check_app_focus_ = false;
  MessageBox* modal_ = nullptr;
  Tooltips tooltips_;
  Clipboard clipboard_;
  // Pixels packed for a visual whose pixel values are not the buffers'.
  std::vector<char> packed_;
};

inline Point X11Window::ClientToScreen(Point p) const {
  const Point origin = platform_.PointerEventOrigin(*this).value_or(bounds_.TopLeft());
  return {origin.x + p.x, origin.y + p.y};
}

}  // namespace platform::x11
