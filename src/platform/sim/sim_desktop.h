// A simulated desktop in memory, for fast native tests: monitors with a
// picture on them, windows that paint into buffers of their own, a pointer,
// mouse buttons, capture, cursors, a clipboard and a message queue. It
// routes input by the same rules as the real system, and it can be told to
// fail at any step that can fail there.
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

enum class ClipboardStep : std::uint8_t { kOpen, kEmpty, kAlloc, kLock, kSetData };

// System colours of the simulated desktop: distinct, so tests can tell them apart.
ColorRef SimSysColor(int index);

// What a message box showed.
struct ShownBox {
  NativeWindow* owner = nullptr;
  std::string text;
  std::string caption;
  unsigned flags = 0;
  bool owner_topmost = false;  // whether the owner stood in the topmost band while it showed
  bool capture_held = false;   // whether any window held the mouse capture while it showed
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
  void RefuseJumps(bool refuse) { refuse_jumps_ = refuse; }
  // SetCapture leaves the capture where it was.
  void RefuseCapture(bool refuse) { refuse_capture_ = refuse; }
  // SetTopmost leaves the window in its band and reports false.
  void RefuseTopmost(bool refuse) { refuse_topmost_ = refuse; }
  // GetCursorPos fails: the read gives the zeroed point, as the Win32
  // backend hands it on.
  void FailCursorReads(bool fail) { fail_cursor_reads_ = fail; }
  // The system refuses windows or pixel buffers (out of memory): the call
  // gives null and the last error 8, as Win32 does. Pixel buffers are
  // refused once `made` more have been made.
  void FailWindows(bool fail) { fail_windows_ = fail; }
  void FailPixelBuffersAfter(int made) { pixel_buffers_until_refused_ = made; }
  void FailScreenContext(bool fail) { fail_screen_ = fail; }
  // Reads of the screen fail: a pixel read gives the invalid colour, a copy
  // leaves its destination as it was.
  void FailPixelReads(bool fail) { fail_pixel_reads_ = fail; }
  void FailClipboardStep(ClipboardStep step, std::uint32_t error_code);
  void ClearClipboardFaults() { clipboard_faults_.clear(); }
  void HoldClipboardElsewhere(bool held) { clipboard_held_elsewhere_ = held ? -1 : 0; }
  // Another program holds the clipboard open for the next `opens` attempts.
  void HoldClipboardElsewhereFor(int opens) { clipboard_held_elsewhere_ = opens; }
  void SetErrorDescription(std::uint32_t code, std::string text);
  // CreateCursor refuses the pictures for which `refuse` holds (null: none).
  void RefuseCursors(std::function<bool(const CursorImage&)> refuse) {
    refuse_cursors_ = std::move(refuse);
  }
  // Called while a message box shows; its result is the box's result.
  std::function<int(const ShownBox&)> on_box;

  // ---- What a test inspects.
  Point Pointer() const { return pointer_; }
  CursorId ShownCursor() const { return shown_cursor_; }
  static constexpr CursorId kArrow = 1;
  // A live cursor made from this picture (0 for none), and a live cursor's
  // picture (null for an id that is not one).
  CursorId CursorMadeFrom(const CursorImage& image) const;
  const CursorImage* CursorPicture(CursorId cursor) const;
  // Cursors made and not yet destroyed; destroy calls for ids that were not.
  int LiveCursors() const { return static_cast<int>(cursors_.size()); }
  int StrayCursorDestroys() const { return stray_cursor_destroys_; }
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
  // How long the program has blocked its thread in all (Wait).
  int WaitedMs() const { return waited_ms_; }
  bool QuitPosted() const { return quit_posted_; }
  int ExitCode() const { return exit_code_; }
  // The visible window deepest under a desktop point, or null.
  SimWindow* WindowAt(Point p) const;
  // The simulated window behind a window this desktop made.
  static SimWindow& Window(NativeWindow& window);
  const std::vector<SimWindow*>& TopLevels() const { return top_levels_; }

  // ---- Platform.
  std::unique_ptr<NativeWindow> CreateWindow(const WindowParams& params,
                                             WindowListener& listener) override;
  int RunMessageLoop() override;
  void PostQuit(int exit_code) override;
  int MessageBox(NativeWindow* owner, std::string_view text, std::string_view caption,
                 unsigned flags) override;
  Point CursorPos() override;
  void SetCursorPos(Point p) override;
  void SetCapture(NativeWindow& window) override;
  void ReleaseCapture() override;
  NativeWindow* CaptureOwner() const override;
  int CursorSize(int dpi) override;
  CursorId CreateCursor(const CursorImage& image) override;
  void DestroyCursor(CursorId cursor) override;
  CursorId ArrowCursor() override { return kArrow; }
  void ShowCursor(CursorId cursor) override;
  void RefreshCursor() override;
  Surface* AcquireScreen() override;
  void ReleaseScreen(Surface* screen) override;
  std::unique_ptr<Surface> CreatePixelBuffer(int width, int height) override;
  ColorRef SysColor(int index) override { return SimSysColor(index); }
  void ReleaseFonts() override { Log("ReleaseFonts"); }
  MonitorInfo PrimaryMonitor() override;
  MonitorInfo MonitorNearest(const Rect& r) override;
  void Wait(int milliseconds) override;
  bool OpenClipboard() override;
  bool EmptyClipboard() override;
  MemoryBlock GlobalAlloc(unsigned flags, std::size_t bytes) override;
  void* GlobalLock(MemoryBlock block) override;
  void GlobalUnlock(MemoryBlock block) override;
  void GlobalFree(MemoryBlock block) override;
  bool SetClipboardData(unsigned format, MemoryBlock block) override;
  bool CloseClipboard() override;
  std::uint32_t LastError() override { return last_error_; }
  std::string ErrorDescription(std::uint32_t code) override;

 private:
  friend class SimWindow;
  friend class SimScreenSurface;
  struct Message {
    enum class Kind : std::uint8_t { kMove, kButton, kNotify } kind = Kind::kMove;
    MouseButton button = MouseButton::kLeft;
    bool down = false;
    SimWindow* target = nullptr;
    int code = 0;
  };

  void Log(const char* call);
  bool Failing(ClipboardStep step);
  unsigned HeldKeys() const;
  void DispatchMove();
  // Hands the capture to `to` (null: nobody of this program).
  void MoveCapture(SimWindow* to);
  void DispatchButton(MouseButton button, bool down);
  void SetHover(SimWindow* window);
  void PaintInvalid();
  void PaintTree(SimWindow& window, bool& painted);
  void Forget(SimWindow* window);
  void Raise(SimWindow* window);
  void SetAppActive(bool active);
  bool OnAnyMonitor(Point p) const;
  Point PlaceOnMonitors(Point p) const;
  // A top-level window that now lies mostly on a monitor of another DPI is
  // told so, with the place the system suggests.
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
  CursorId shown_cursor_ = kArrow;
  std::map<CursorId, CursorImage> cursors_;
  CursorId next_cursor_ = 0x101;
  int stray_cursor_destroys_ = 0;
  std::function<bool(const CursorImage&)> refuse_cursors_;
  // Shared with the surfaces, which may outlive the desktop.
  std::shared_ptr<int> live_surfaces_ = std::make_shared<int>(0);
  bool refuse_jumps_ = false;
  bool refuse_capture_ = false;
  bool refuse_topmost_ = false;
  bool fail_cursor_reads_ = false;
  bool fail_windows_ = false;
  int pixel_buffers_until_refused_ = -1;  // negative: never refused
  bool fail_screen_ = false;
  bool fail_pixel_reads_ = false;
  std::unique_ptr<SimScreenSurface> screen_;
  int screen_contexts_held_ = 0;
  bool quit_posted_ = false;
  int exit_code_ = 0;
  std::vector<ShownBox> boxes_;
  std::vector<std::string> calls_;
  bool record_calls_ = true;
  // Clipboard.
  std::map<ClipboardStep, std::uint32_t> clipboard_faults_;
  std::map<std::uint32_t, std::string> descriptions_;
  int clipboard_held_elsewhere_ = 0;  // opens still refused; negative: all of them
  int waited_ms_ = 0;
  bool clipboard_open_ = false;
  std::optional<std::string> clipboard_text_;
  std::vector<char> clipboard_block_;
  std::map<MemoryBlock, std::vector<char>> blocks_;
  MemoryBlock next_block_ = 0x1000;
  std::uint32_t last_error_ = 0;
};

// A window of the simulated desktop: it paints into a buffer of its client
// size, from which the desktop composes what the screen shows.
class SimWindow final : public NativeWindow {
 public:
  SimWindow(SimDesktop& desktop, const WindowParams& params, WindowListener& listener);
  ~SimWindow() override;

  Rect Bounds() const override { return bounds_; }
  void SetBounds(const Rect& r) override;
  Point ClientToScreen(Point p) const override;
  void Show(bool visible) override;
  bool IsVisible() const override { return visible_; }
  void Invalidate() override { InvalidateRect({0, 0, bounds_.Width(), bounds_.Height()}); }
  void InvalidateRect(const Rect& r) override {
    invalid_ = true;
    if (recording_invalidations_) invalidated_.push_back(r);
  }
  void SetText(std::string_view text) override { text_ = text; }
  std::uint32_t Style() const override { return style_; }
  bool SetTopmost(bool topmost) override;
  bool IsTopmost() const override { return topmost_; }
  void Minimize() override;
  // For tests: the minimised state, and the user restoring the window.
  bool IsMinimized() const { return minimized_; }
  void Restore();
  int DefaultHitTest(Point screen) override;
  void PostNotification(int code) override;
  void AddHint(const Rect& area, std::string_view text) override;
  void ClearHints() override { hints_.clear(); }
  int Dpi() const override { return parent_ != nullptr ? parent_->Dpi() : dpi_; }

  const std::string& Text() const { return text_; }
  // The hint the system would show over a client point, "" for none.
  std::string HintAt(Point client) const;
  bool IsApplicationWindow() const { return application_window_; }
  SimWindow* Parent() const { return parent_; }
  // For tests: every area of the client that the program asks to repaint
  // from now on, in order.
  void RecordInvalidations() {
    recording_invalidations_ = true;
    invalidated_.clear();
  }
  const std::vector<Rect>& Invalidations() const { return invalidated_; }
  // The pixel the window last painted at a client point.
  ColorRef ClientPixel(Point client) const;
  Rect ScreenRect() const;
  Point ToClient(Point screen) const {
    const Rect r = ScreenRect();
    return {screen.x - r.left, screen.y - r.top};
  }

 private:
  friend class SimDesktop;
  void Paint();
  SimWindow* ChildAt(Point client);

  SimDesktop& desktop_;
  WindowListener& listener_;
  SimWindow* parent_;
  std::vector<SimWindow*> children_;  // back of the list is on top
  Rect bounds_;
  std::uint32_t style_;
  std::string text_;
  bool application_window_;
  bool visible_;
  bool topmost_ = false;
  bool minimized_ = false;
  bool invalid_ = true;
  bool recording_invalidations_ = false;
  std::vector<Rect> invalidated_;
  int dpi_ = 96;
  std::vector<std::pair<Rect, std::string>> hints_;
  std::unique_ptr<Surface> buffer_;
};

}  // namespace platform::sim
