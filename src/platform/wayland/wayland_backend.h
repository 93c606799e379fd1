// The Wayland backend's platform and window, shared by its source files only.
//
// Desktop coordinates, the ones that cross the seam, are device pixels with
// their origin at the primary output's top-left corner, as on Windows; the
// compositor's layout coordinates are logical and may start anywhere. The
// primary output's integer scale turns one into the other.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/wayland/wayland_drawing.h"
#include "platform/wayland/wayland_globals.h"
#include "platform/wayland/wayland_handles.h"
#include "platform/wayland/wayland_screen.h"
#include "platform/wayland/wayland_shm.h"

namespace platform::wayland {

class WaylandPlatform;

// A cursor made from a picture: a buffer that the pointer's cursor surface
// shows, with its hotspot.
class WaylandCursor final : public platform::Cursor {
 public:
  WaylandCursor(WaylandPlatform& platform, ShmBuffer buffer, Point hotspot)
      : platform_(platform), buffer_(std::move(buffer)), hotspot_(hotspot) {}
  ~WaylandCursor() override;
  ShmBuffer& buffer() { return buffer_; }
  const ShmBuffer& buffer() const { return buffer_; }
  Point hotspot() const { return hotspot_; }

 private:
  WaylandPlatform& platform_;
  ShmBuffer buffer_;
  Point hotspot_;
};

// A top-level window: a layer surface anchored to the top-left corner of an
// output, its margins the window's place. It paints into a back buffer of
// its size, which goes to the compositor in one of two shared-memory
// buffers, whichever the compositor has let go.
class WaylandWindow final : public NativeWindow {
 public:
  WaylandWindow(WaylandPlatform& platform, WindowListener& listener, const WindowParams& params);
  ~WaylandWindow() override;

  WindowListener& listener() { return listener_; }
  wl_surface* surface() const { return surface_.Get(); }

  Rect Bounds() const override { return bounds_; }
  void SetBounds(const Rect& r) override;
  Point ClientToScreen(Point p) const override { return {bounds_.left + p.x, bounds_.top + p.y}; }
  void Show(bool visible) override;
  bool IsVisible() const override { return visible_; }
  void Invalidate() override;
  void InvalidateRect(const Rect& r) override;
  void SetTitle(std::string_view title) override { title_ = title; }
  bool SetTopmost(bool topmost) override;
  bool IsTopmost() const override { return topmost_; }
  void Minimize() override {}
  void PostNotification(int code) override;
  void AddHint(const Rect& area, std::string_view text) override;
  void ClearHints() override { hints_.clear(); }
  int Dpi() const override { return dpi_; }

  // ---- For the platform.
  Point ToClient(Point desktop) const {
    return {desktop.x - bounds_.left, desktop.y - bounds_.top};
  }
  void SetDpi(int dpi) { dpi_ = dpi; }
  bool NeedsPaint() const { return configured_ && !invalid_.Empty() && FreeBuffer().has_value(); }
  // Paints what is invalid and hands it to the compositor, when a buffer is free.
  void PaintPending();
  // Makes the layer surface anew, which the compositor stacks anew.
  void Remake() {
    Unmap();
    Map();
  }
  // Whether the pointer moved over the window's client area since it last left.
  bool hovering = false;

 private:
  struct Hint {
    Rect area;
    std::string text;
  };

  void Map();
  void Unmap();
  // Sends the place and size (margins on its output) for the next commit.
  void Place();
  void OnConfigure(std::uint32_t serial);
  std::optional<int> FreeBuffer() const;
  Size LogicalSize() const;

  static const zwlr_layer_surface_v1_listener kLayerListener;

  WaylandPlatform& platform_;
  WindowListener& listener_;
  std::string title_;
  Rect bounds_;  // desktop coordinates
  bool visible_ = false;
  bool topmost_ = false;
  int dpi_ = 96;
  WlSurface surface_;
  LayerSurface layer_;
  // The output the layer surface stands on, by its registry name.
  std::uint32_t output_name_ = 0;
  bool configured_ = false;
  Rect invalid_;  // client coordinates
  PixelSurface back_;
  ShmBuffer buffers_[2];
  std::vector<Hint> hints_;
};

class WaylandPlatform final : public Platform {
 public:
  WaylandPlatform();
  ~WaylandPlatform() override;

  // Connects and learns the compositor's globals; false (with the reason in
  // `why`) when it cannot be reached or lacks a protocol the backend needs.
  bool Connect(std::string& why);

  // ---- Platform.
  std::unique_ptr<NativeWindow> CreateWindow(const WindowParams& params,
                                             WindowListener& listener) override;
  int RunMessageLoop() override;
  void PostQuit(int exit_code) override;
  void ShowMessageBox(NativeWindow* owner, std::string_view text, std::string_view caption,
                      BoxIcon icon) override;
  std::optional<Point> PointerPosition() override { return pointer_at_; }
  void MovePointer(Point to) override;
  void SetCapture(NativeWindow& window) override;
  void ReleaseCapture() override;
  NativeWindow* CaptureOwner() const override { return capture_; }
  int CursorSize(int dpi) override;
  std::unique_ptr<platform::Cursor> CreateCursor(const CursorImage& image) override;
  void ShowCursor(const platform::Cursor* cursor) override;
  void RefreshCursor() override;
  std::unique_ptr<Surface> AcquireScreen() override;
  std::unique_ptr<Surface> CreatePixelBuffer(int width, int height) override;
  ColorRef SysColor(SystemColor which) override { return SystemColorValue(which); }
  void ReleaseFonts() override { text_.ReleaseFonts(); }
  MonitorInfo PrimaryMonitor() override { return globals_.Primary(); }
  MonitorInfo MonitorNearest(const Rect& r) override { return globals_.Nearest(r); }
  std::optional<SystemError> PutText(std::string_view text) override;
  SystemError LastError() override { return last_error_; }

  // ---- For the backend's parts.
  Globals& globals() { return globals_; }
  TextRenderer& text() { return text_; }
  void Register(WaylandWindow& window);
  void Unregister(WaylandWindow& window);
  void Post(WaylandWindow& window, int code);
  // A window shown now stands above the others of its layer.
  void StackOnTop(WaylandWindow& window);
  void RecordFailure(SystemError error) { last_error_ = std::move(error); }
  // A cursor goes: the pointer stops showing it.
  void Forget(const WaylandCursor& cursor);
  // One turn of the loop: unless something waits to be done, waits up to
  // `max_wait_ms` (negative: until something comes); then delivers what is
  // posted, dispatches the compositor's events, fires due timers and paints.
  void Turn(int max_wait_ms);

  // Input from the seat's pointer (wayland_input.cpp).
  void OnPointerEnter(std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
  void OnPointerLeave(wl_surface* surface);
  void OnPointerMotion(wl_fixed_t x, wl_fixed_t y);
  void OnPointerButton(std::uint32_t serial, std::uint32_t time, std::uint32_t button,
                       std::uint32_t state);
  void OnRelativeMotion(wl_fixed_t dx, wl_fixed_t dy);
  // The clipboard (wayland_platform.cpp): a reader asks for the text, or
  // another program took the clipboard.
  void SendClipboardText(int fd);
  void OnClipboardTaken(wl_data_source* source);

 private:
  using Clock = std::chrono::steady_clock;
  struct Notification {
    WaylandWindow* window;
    int code;
    std::uint64_t sequence;
  };
  // A press on a window's title: the window follows the pointer's relative
  // motion until the button goes up.
  struct TitleMove {
    WaylandWindow* window = nullptr;
    Rect start;   // the window's bounds at the press
    Point press;  // the pointer at the press
    double dx = 0;
    double dy = 0;
  };

  WaylandWindow* Find(wl_surface* surface) const;
  void ForEachWindow(const std::function<void(WaylandWindow&)>& action);
  void WaitForWork(int max_wait_ms);
  void DeliverPosted();
  // Ends the program as a dead X server does, when the compositor has gone.
  [[noreturn]] void ConnectionLost();
  // A move to `at` (desktop) heard by `window` or, during a capture, by its owner.
  void ReportMove(WaylandWindow& window, Point at, bool synthetic);
  HitArea ChooseCursor(WaylandWindow& window, Point client);
  // Shows `cursor` (null: the arrow) on the pointer, where the pointer is
  // over a surface of this program.
  void ApplyCursor(const WaylandCursor* cursor);
  WaylandCursor& Arrow();
  // A serial of the seat's, as the clipboard needs one.
  std::uint32_t InputSerial();

  Globals globals_;
  TextRenderer text_;
  Screen screen_;
  std::vector<WaylandWindow*> windows_;
  std::vector<WaylandWindow*> stacking_;  // the lowest first
  std::deque<Notification> posted_;
  std::uint64_t posted_count_ = 0;
  bool quit_ = false;
  int exit_code_ = 0;
  SystemError last_error_;

  // The pointer: where it is (desktop), the window it is over, the last
  // serials, the buttons held.
  std::optional<Point> pointer_at_;
  WaylandWindow* pointer_over_ = nullptr;
  std::uint32_t enter_serial_ = 0;
  std::uint32_t input_serial_ = 0;
  bool has_input_serial_ = false;
  int buttons_held_ = 0;
  bool left_held_ = false;
  WaylandWindow* capture_ = nullptr;
  // A move that the capture's owner hears in the next turn: the compositor
  // tells a window of moves only while the pointer is over it or a button
  // holds it, and SetCapture and a jump during the capture tell it where the
  // pointer is.
  std::optional<Point> capture_move_;
  TitleMove title_move_;
  struct {
    WaylandWindow* window = nullptr;
    std::uint32_t button = 0;
    std::uint32_t time = 0;
    Point at;
  } last_press_;
  WlSurface cursor_surface_;
  const WaylandCursor* shown_cursor_ = nullptr;
  std::unique_ptr<WaylandCursor> arrow_;
  // The text on offer on the clipboard, while this program holds it.
  DataDevice data_device_;
  DataSource clipboard_source_;
  std::string clipboard_text_;
  bool app_active_ = false;
};

}  // namespace platform::wayland
