// A simulated desktop in memory, for fast native tests: monitors with a
// picture on them, windows that paint into buffers of their own, a pointer,
// mouse buttons, capture, cursors, a clipboard and a message queue. It
// routes input by the same rules as the real system, and it can be told to
// fail at any step that can fail there.
//
// Its parts: the windows, the message queue and the boxes
// (sim_windows.cpp); input routing, the capture and the cursors
// (sim_input.cpp); the screen, the monitors and the surfaces
// (sim_screen.cpp, sim_surface.h); the clipboard (sim_clipboard.cpp).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform::sim {

class SimWindow;
class SimScreenSurface;

// The number the simulated desktop gives each cursor it makes.
using CursorId = int;

// The steps of the clipboard that can fail (clipboard_steps.h).
enum class ClipboardStep : std::uint8_t { kOpen, kEmpty, kAlloc, kLock, kSetData };

// System colours of the simulated desktop: distinct, so tests can tell them apart.
ColorRef SimSysColor(SystemColor which);

// What a message box showed.
struct ShownBox {
  NativeWindow* owner = nullptr;
  std::string text;
  std::string caption;
  BoxIcon icon = BoxIcon::kNone;
  bool owner_topmost = false;  // whether the owner stood in the topmost band while it showed
  bool capture_held = false;   // whether any window held the mouse capture while it showed
};

// What the simulated system refuses or fails at, as a test sets it.
struct SimFaults {
  bool refuse_jumps = false;        // MovePointer leaves the pointer where it is
  bool refuse_capture = false;      // SetCapture leaves the capture where it was
  bool refuse_topmost = false;      // SetTopmost leaves the band as it is and reports false
  bool fail_pointer_reads = false;  // PointerPosition cannot say where the pointer is
  bool refuse_windows = false;      // CreateWindow gives null (out of memory)
  // Pixel buffers made before they are refused (out of memory); negative: never.
  int pixel_buffers_until_refused = -1;
  bool fail_screen = false;  // AcquireScreen gives null
  // The session lets no program read the screen (as Wayland's does for X
  // clients): CanReadScreen says no.
  bool screen_unreadable = false;
  // Reads of the screen fail: a pixel read gives the invalid colour, a copy
  // leaves its destination as it was.
  bool fail_pixel_reads = false;
  // Another program holds the clipboard open for this many attempts to open
  // it; negative: for every attempt.
  int clipboard_busy_for = 0;
  // Clipboard steps that fail, each with the code it reports.
  std::map<ClipboardStep, std::uint32_t> failing_clipboard_steps;
  // CreateCursor refuses the pictures for which this holds (empty: none).
  std::function<bool(const CursorImage&)> refuse_cursors;
};

// The codes the simulated system reports for its own refusals. A test may
// give those of a real system, with their descriptions (SetErrorDescription),
// so that the error boxes read as the system's users see them.
struct SimErrorCodes {
  std::uint32_t out_of_memory = 1;       // a window, pixel buffer or cursor refused
  std::uint32_t clipboard_busy = 2;      // another program holds the clipboard open
  std::uint32_t clipboard_not_open = 3;  // a clipboard step without the clipboard open
};

class SimDesktop final : public Platform {
 public:
  SimDesktop();
  ~SimDesktop() override;

  // ---- The desktop a test sets up.
  // Monitor rectangles in desktop coordinates; the first is the primary one.
  // Each starts at 96 DPI with all of it as its work area.
  void SetMonitors(std::vector<Rect> monitors);
  void SetMonitorDpi(std::size_t monitor, int dpi);
  // A person changes a monitor's scale while windows stand on it: each
  // hears of it as a window moved onto a monitor of another scale does.
  void ChangeMonitorDpi(std::size_t monitor, int dpi);
  void SetWorkArea(std::size_t monitor, const Rect& work_area);
  // The picture on the monitors, under every window.
  void SetScreenPattern(std::function<ColorRef(Point)> pattern);
  // What a person sees at a desktop point: the topmost window there, or the
  // picture; base::kInvalidColor outside every monitor.
  ColorRef ScreenPixel(Point p) const;

  // ---- Input as a person gives it. Each call dispatches everything it
  // causes, then repaints what became invalid.
  void MoveTo(Point p);
  void Press(MouseButton button = MouseButton::kLeft);
  void Release(MouseButton button = MouseButton::kLeft);
  // The next press follows the previous one quickly enough to be a double click.
  void QuickNextPress() { quick_press_ = true; }
  // Dispatches queued messages, then paints.
  void Pump();

  // ---- Things the system or other programs do.
  // The system tells a window that it now stands on a screen of `dpi` and
  // suggests a new place (as when another monitor's scale changes).
  void SendDpiChange(NativeWindow& window, int dpi, const Rect& suggested);
  void TakeCaptureAway();                // another program takes the mouse capture
  void SendClose(NativeWindow& window);  // a close message to a window
  void SendCancelMode();                 // the system tells the capture holder to cancel modes
  void ActivateOtherProgram();
  void ActivateProgram();

  SimFaults faults;
  SimErrorCodes error_codes;
  // The system's description of an error code.
  void SetErrorDescription(std::uint32_t code, std::string text);
  // Called while a message box shows, before it is closed with OK.
  std::function<void(const ShownBox&)> on_box;

  // ---- What a test inspects.
  Point Pointer() const { return pointer_; }
  CursorId ShownCursor() const { return cursors_->shown; }
  static constexpr CursorId kArrow = 1;
  // The number of a cursor this desktop made, kArrow for null.
  static CursorId IdOf(const Cursor* cursor);
  // A live cursor made from this picture (0 for none), and a live cursor's
  // picture (null for a number that is not one).
  CursorId CursorMadeFrom(const CursorImage& image) const;
  const CursorImage* CursorPicture(CursorId cursor) const;
  // Cursors made and not yet destroyed, and those destroyed while the
  // pointer showed them.
  int LiveCursors() const { return static_cast<int>(cursors_->pictures.size()); }
  int CursorsDestroyedWhileShown() const { return cursors_->destroyed_while_shown; }
  // Pixel buffers handed out and not yet destroyed.
  int LiveSurfaces() const { return *live_surfaces_; }
  const std::vector<std::string>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  void RecordCalls(bool on) { record_calls_ = on; }
  const std::vector<ShownBox>& Boxes() const { return boxes_; }
  std::optional<std::string> ClipboardText() const { return clipboard_text_; }
  bool ClipboardOpen() const { return clipboard_open_; }
  // Bytes of the block the clipboard holds, terminating zero included.
  const std::vector<char>& ClipboardBlock() const { return clipboard_block_; }
  // Blocks allocated and neither freed nor handed to the clipboard.
  int LiveBlocks() const { return static_cast<int>(blocks_.size()); }
  int ScreenContextsHeld() const { return screen_contexts_held_; }
  // How long the program has blocked its thread in all, between attempts to
  // open the clipboard.
  int WaitedMs() const { return waited_ms_; }
  bool QuitPosted() const { return quit_posted_; }
  int ExitCode() const { return exit_code_; }
  // The visible window under a desktop point, or null.
  SimWindow* WindowAt(Point p) const;
  // The simulated window behind a window this desktop made.
  static SimWindow& Window(NativeWindow& window);
  const std::vector<SimWindow*>& TopLevels() const { return top_levels_; }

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
  NativeWindow* CaptureOwner() const override;
  int CursorSize(int dpi) override;
  std::unique_ptr<Cursor> CreateCursor(const CursorImage& image) override;
  void ShowCursor(const Cursor* cursor) override;
  void RefreshCursor() override;
  std::unique_ptr<Surface> AcquireScreen() override;
  bool CanReadScreen() override { return !faults.screen_unreadable; }
  std::unique_ptr<Surface> CreatePixelBuffer(int width, int height) override;
  ColorRef SysColor(SystemColor which) override { return SimSysColor(which); }
  void ReleaseFonts() override { Log("ReleaseFonts"); }
  MonitorInfo PrimaryMonitor() override;
  MonitorInfo MonitorNearest(const Rect& r) override;
  std::optional<SystemError> PutText(std::string_view text) override;
  SystemError LastError() override;

 private:
  friend class SimWindow;
  friend class SimScreenSurface;
  friend class SimClipboard;
  friend class SimCursor;
  struct Message {
    enum class Kind : std::uint8_t { kMove, kButton, kNotify } kind = Kind::kMove;
    MouseButton button = MouseButton::kLeft;
    bool down = false;
    SimWindow* target = nullptr;
    int code = 0;
  };
  // The cursors made, shared with the cursor objects, which may outlive the
  // desktop.
  struct CursorTable {
    std::map<CursorId, CursorImage> pictures;
    CursorId shown = kArrow;
    int destroyed_while_shown = 0;
  };

  void Log(const char* call);
  // The simulated system fails a call with `code`.
  void Fail(std::uint32_t code) { last_error_ = code; }
  void DispatchMove();
  // Hands the capture to `to` (null: nobody of this program).
  void MoveCapture(SimWindow* to);
  void DispatchButton(MouseButton button, bool down);
  // Where the pointer lies for the window under it, as the window's hit test
  // tells; asks for the pointer's shape over the client area.
  HitArea HitAndShape(SimWindow& window);
  void SetHover(SimWindow* window);
  void PaintInvalid();
  void Forget(SimWindow* window);
  void Raise(SimWindow* window);
  void SetAppActive(bool active);
  bool OnAnyMonitor(Point p) const;
  Point PlaceOnMonitors(Point p) const;
  // A window that now lies mostly on a monitor of another DPI is told so,
  // with the place the system suggests.
  void FollowMonitorDpi(SimWindow& window);

  std::vector<MonitorInfo> monitors_;
  std::function<ColorRef(Point)> pattern_;
  std::vector<SimWindow*> top_levels_;  // front of the list is the top of the z-order
  std::deque<Message> queue_;
  Point pointer_;
  bool held_[3] = {false, false, false};
  SimWindow* capture_ = nullptr;
  SimWindow* hover_ = nullptr;
  SimWindow* moving_ = nullptr;  // a window being moved by its caption
  Point move_anchor_;
  Rect move_start_;
  SimWindow* last_press_window_ = nullptr;
  bool quick_press_ = false;
  bool app_active_ = false;
  SimWindow* active_ = nullptr;
  std::shared_ptr<CursorTable> cursors_ = std::make_shared<CursorTable>();
  CursorId next_cursor_ = 0x101;
  // Shared with the surfaces, which may outlive the desktop.
  std::shared_ptr<int> live_surfaces_ = std::make_shared<int>(0);
  int screen_contexts_held_ = 0;
  bool quit_posted_ = false;
  int exit_code_ = 0;
  std::vector<ShownBox> boxes_;
  std::vector<std::string> calls_;
  bool record_calls_ = true;
  std::map<std::uint32_t, std::string> descriptions_;
  std::uint32_t last_error_ = 0;
  // Clipboard.
  int waited_ms_ = 0;
  bool clipboard_open_ = false;
  std::optional<std::string> clipboard_text_;
  std::vector<char> clipboard_block_;
  std::map<std::uintptr_t, std::vector<char>> blocks_;
  std::uintptr_t next_block_ = 0x1000;
};

// A window of the simulated desktop: it paints into a buffer of its size,
// from which the desktop composes what the screen shows. All of it is client
// area. A paint reaches only the areas asked to be repainted since the last
// one, as on a real system: what a window changes without asking stays
// unseen.
class SimWindow final : public NativeWindow {
 public:
  SimWindow(SimDesktop& desktop, const WindowParams& params, WindowListener& listener);
  ~SimWindow() override;

  Rect Bounds() const override { return bounds_; }
  void SetBounds(const Rect& r) override;
  Point ClientToScreen(Point p) const override { return {p.x + bounds_.left, p.y + bounds_.top}; }
  void Show(bool visible) override;
  bool IsVisible() const override { return visible_; }
  void Invalidate() override { InvalidateRect({0, 0, bounds_.Width(), bounds_.Height()}); }
  void InvalidateRect(const Rect& r) override;
  void SetTitle(std::string_view title) override { title_ = title; }
  bool SetTopmost(bool topmost) override;
  bool IsTopmost() const override { return topmost_; }
  void Minimize() override;
  // For tests: the minimised state, and the user restoring the window.
  bool IsMinimized() const { return minimized_; }
  void Restore();
  void PostNotification(int code) override;
  void AddHint(const Rect& area, std::string_view text) override;
  void ClearHints() override { hints_.clear(); }
  int Dpi() const override { return dpi_; }

  const std::string& Title() const { return title_; }
  bool IsBorderless() const { return borderless_; }
  // The hint the system would show over a client point, "" for none.
  std::string HintAt(Point client) const;
  // For tests: every area of the client that the program asks to repaint
  // from now on, in order.
  void RecordInvalidations() {
    recording_invalidations_ = true;
    invalidated_.clear();
  }
  const std::vector<Rect>& Invalidations() const { return invalidated_; }
  // The pixel the window last painted at a client point.
  ColorRef ClientPixel(Point client) const;
  Point ToClient(Point screen) const { return {screen.x - bounds_.left, screen.y - bounds_.top}; }

 private:
  friend class SimDesktop;
  // Asks for a repaint of all of the window, as the system does when it
  // shows, restores or resizes it.
  void InvalidateAll();
  bool Invalid() const { return !invalid_areas_.empty(); }
  void Paint();

  SimDesktop& desktop_;
  WindowListener& listener_;
  Rect bounds_;
  std::string title_;
  bool borderless_;
  bool visible_ = false;
  bool topmost_ = false;
  bool minimized_ = false;
  // The areas to repaint, in client coordinates, and those of the paint in
  // hand (kept, so that painting allocates nothing once warm).
  std::vector<Rect> invalid_areas_;
  std::vector<Rect> painting_;
  bool recording_invalidations_ = false;
  std::vector<Rect> invalidated_;
  int dpi_ = 96;
  std::vector<std::pair<Rect, std::string>> hints_;
  std::unique_ptr<Surface> buffer_;
};

}  // namespace platform::sim
