// The Win32 backend's own types, shared by its source files only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/pooled.h"
#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_monitors.h"
#include "platform/win32/win32_values.h"
#include "platform/win32/win32_wine_drag.h"

namespace platform::win32 {

// The fonts the surfaces have realised, one per font description, owned until the
// platform ends. The program uses a handful of fonts, so a list does.
class FontCache {
 public:
  // The font for `description`, null when the system cannot make it.
  HFONT Get(const FontDescription& description);
  // Frees every font; none may be selected into a context.
  void Clear() noexcept { fonts_.clear(); }

 private:
  std::vector<std::pair<FontDescription, UniqueFont>> fonts_;
};

// A surface over a device context it does not own: a paint context during
// WM_PAINT, or the screen. Memory surfaces derive from it.
class DcSurface : public Surface {
 public:
  DcSurface(FontCache& fonts, HDC dc) noexcept : fonts_(&fonts), dc_(dc) {}

  HDC dc() const noexcept { return dc_; }
  void Bind(HDC dc) noexcept { dc_ = dc; }
  // For a paint context: the part of the window to paint.
  void SetPaintArea(const RECT& r) noexcept { paint_area_ = FromSystem(r); }
  Rect PaintArea() const override { return paint_area_; }

  void FillRect(const Rect& r, ColorRef color) override;
  void FillChecker(const Rect& r, ColorRef a, ColorRef b) override;
  void DrawText(const Rect& box, std::string_view text, const FontDescription& font, ColorRef color,
                HAlign h, VAlign v) override;
  void DrawSymbol(const Rect& box, TitleSymbol symbol, const FontDescription& font,
                  ColorRef color) override;
  void TextOut(Point at, std::string_view text, const FontDescription& font,
               ColorRef color) override;
  void StretchCopy(const Rect& dst_rect, const Surface& src, const Rect& src_rect) override;
  ColorRef GetPixel(Point p) const override;
  // Stretches src_rect of this surface onto dst_rect of `target`: the
  // source's part of StretchCopy, as what it can supply differs.
  virtual void CopyTo(HDC target, const Rect& dst_rect, const Rect& src_rect) const;

 private:
  FontCache* fonts_;
  HDC dc_;
  Rect paint_area_ = kEverywhere;
};

// A bitmap selected into a memory context of its own; both are owned.
// `bits` are the pixels of its DIB section.
class MemorySurface final : public DcSurface {
 public:
  MemorySurface(FontCache& fonts, UniqueMemoryDc dc, UniqueBitmap bitmap,
                std::uint32_t* bits) noexcept;
  std::uint32_t* Pixels() override;

 private:
  UniqueMemoryDc memory_dc_;
  UniqueBitmap bitmap_;
  SelectedObject selection_;  // declared last: deselects before the bitmap goes
  std::uint32_t* bits_;
};

// Screens held at once that come without allocating: a drag holds one, a
// sample may take another.
inline constexpr std::size_t kScreenSlots = 4;

// The whole screen as AcquireScreen hands it out: it holds a context of the
// screen from its making to its end, and reads through the platform's one
// monitor layout.
class ScreenContextSurface final : public DcSurface,
                                   public Pooled<ScreenContextSurface, kScreenSlots> {
 public:
  ScreenContextSurface(FontCache& fonts, MonitorLayout& monitors) noexcept;
  // Whether the system gave the context.
  bool Acquired() const noexcept { return screen_dc_.Get() != nullptr; }
  // Off every monitor: the invalid colour, and black in copies.
  ColorRef GetPixel(Point p) const override;
  void CopyTo(HDC target, const Rect& dst_rect, const Rect& src_rect) const override;

 private:
  WindowDc screen_dc_;
  // Brought up to date at every read: a drag holds one context for all its reads.
  MonitorLayout& monitors_;
};

// A cursor made from a picture; destroyed with this object.
class Win32Cursor final : public Cursor {
 public:
  explicit Win32Cursor(HCURSOR cursor) noexcept : cursor_(cursor) {}
  HCURSOR Get() const noexcept { return cursor_.Get(); }

 private:
  UniqueCursor cursor_;
};

class Win32Platform;

// The program's window, of the backend's one class. Its HWND is owned until
// the system destroys the window (WM_NCDESTROY); from then on the object
// lives on without one until it ends.
class Win32Window final : public NativeWindow {
 public:
  Win32Window(Win32Platform& platform, WindowListener& listener) noexcept
      : platform_(platform), listener_(listener) {}
  ~Win32Window() override;

  // Creates the system window; false when the system refused.
  bool Create(const WindowParams& params, ATOM window_class);
  HWND hwnd() const noexcept { return hwnd_.Get(); }

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam,
                                     LPARAM lparam) noexcept;

  Rect Bounds() const override;
  void SetBounds(const Rect& r) override;
  Point ClientToScreen(Point p) const override;
  Point ToClient(POINT screen) const;
  void Show(bool visible) override;
  bool IsVisible() const override;
  void Invalidate() override;
  void InvalidateRect(const Rect& r) override;
  void SetTitle(std::string_view title) override;
  bool SetTopmost(bool topmost) override;
  bool IsTopmost() const override;
  void Minimize() override;
  void PostNotification(int code) override;
  void AddHint(const Rect& area, std::string_view text) override;
  void ClearHints() override;
  int Dpi() const override;

 private:
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void ReportMouse(UINT message, WPARAM wparam, LPARAM lparam);
  // The answer to WM_NCHITTEST at a screen point: the system's, where the
  // listener has the last word on its client area.
  LRESULT HitTest(HWND hwnd, LPARAM screen_point);
  struct Hint {
    RECT area;
    std::string text;
  };
  // Makes the tooltip with the hints kept so far and hands it the move that
  // brought the pointer here.
  void MakeTooltip(WPARAM wparam, LPARAM lparam);
  void AddTool(Hint& hint);

  Win32Platform& platform_;
  WindowListener& listener_;
  bool tracking_leave_ = false;
  // Set once the window is going away: the listener hears nothing more.
  bool closing_ = false;
  UniqueHwnd hwnd_;
  // The hints, kept until the pointer first moves over the window; then the
  // system tooltip that shows them.
  std::vector<Hint> hints_;
  UniqueHwnd tooltip_;
  UINT_PTR hint_count_ = 0;
};

class Win32Platform final : public Platform {
 public:
  // With `wine_drag_assist`, drags get the help that Wine needs (win32_wine_drag.h); without
  // it, the platform makes the plain Win32 calls.
  explicit Win32Platform(bool wine_drag_assist);
  ~Win32Platform() override;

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
  std::unique_ptr<Surface> CreatePixelBuffer(int width, int height) override;
  ColorRef SysColor(SystemColor which) override;
  void ReleaseFonts() override { fonts_.Clear(); }
  MonitorInfo PrimaryMonitor() override;
  MonitorInfo MonitorNearest(const Rect& r) override;

  std::optional<SystemError> PutText(std::string_view text) override;
  SystemError LastError() override;

  // The system's description of an error code, "" when it has none.
  static std::string Describe(DWORD code);

  // For the windows and the test hooks.
  FontCache& fonts() noexcept { return fonts_; }
  // The window object of an HWND of this process and class, else null.
  Win32Window* FromHwnd(HWND hwnd) const noexcept;
  // WM_CAPTURECHANGED reached one of our windows; `new_owner` gains it.
  void OnCaptureChanged(HWND new_owner) noexcept;
  void PumpMessages(DWORD max_wait_ms);
  // Where the pointer is for a WM_SETCURSOR: the point RefreshCursor read,
  // or else where the pointer is now.
  POINT PointerForCursorQuery() const noexcept;
  // Loads the common controls library, once; whether its tooltip class can
  // be used.
  bool LoadCommonControls() noexcept;
  // Under Wine: whether `message` to `hwnd` belongs to a move by the title, which the drag
  // assistance makes.
  bool TitleMoveTakes(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

 private:
  void Dispatch(const MSG& msg);

  // Null without the assistance.
  std::unique_ptr<WineDragAssist> wine_drag_;
  FontCache fonts_;
  MonitorLayout monitors_;
  // Set by PostQuit: the loop ends after the message in hand even when a
  // modal loop of the system swallowed the quit message.
  bool quit_posted_ = false;
  // While RefreshCursor asks a window for its cursor: the pointer it read.
  const POINT* refresh_point_ = nullptr;
  int quit_code_ = 0;
  UniqueWindowClass window_class_;
  // Loaded when the first tooltip is made; freed after every window.
  UniqueModule common_controls_;
  bool common_controls_tried_ = false;
};

}  // namespace platform::win32
