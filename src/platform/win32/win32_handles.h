// Owners for the system's handles: each releases what it holds on every path
// and stores everything its release needs. Borrowed handles (stock objects,
// shared cursors and icons) never go into these.
#pragma once

#include <windows.h>
// After <windows.h>, which it needs.
#include <commctrl.h>

#include <utility>

// <windows.h> maps these names to their ANSI or wide functions; the seam
// uses them as method names, so the backend calls the ...A functions by
// their full names instead.
#undef CreateWindow
#undef DrawText
#undef TextOut

namespace platform::win32 {

// A move-only owner of one handle H, released by the stateless functor Free.
template <typename H, typename Free>
class Unique {
 public:
  Unique() = default;
  explicit Unique(H handle) noexcept : handle_(handle) {}
  Unique(Unique&& other) noexcept : handle_(other.Release()) {}
  Unique& operator=(Unique&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  Unique(const Unique&) = delete;
  Unique& operator=(const Unique&) = delete;
  ~Unique() { Reset(); }

  H Get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != H{}; }
  // Gives up ownership without releasing.
  H Release() noexcept { return std::exchange(handle_, H{}); }
  // The handle is forgotten before it is freed, so a release that calls
  // back into its owner (DestroyWindow does) sees it empty.
  void Reset(H handle = H{}) noexcept {
    H old = std::exchange(handle_, handle);
    if (old != H{}) Free{}(old);
  }

 private:
  H handle_{};
};

struct DeleteGdiObject {
  void operator()(HGDIOBJ object) const noexcept { ::DeleteObject(object); }
};
struct DeleteMemoryDc {
  void operator()(HDC dc) const noexcept { ::DeleteDC(dc); }
};
struct DestroyHwnd {
  void operator()(HWND hwnd) const noexcept { ::DestroyWindow(hwnd); }
};
// For a window that may be gone before its owner object ends: one that the
// user closed (DefWindowProc destroys it), or a child that went with its
// parent.
struct DestroyHwndIfAlive {
  void operator()(HWND hwnd) const noexcept {
    if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
  }
};
struct DestroyCursorHandle {
  void operator()(HCURSOR cursor) const noexcept { ::DestroyCursor(cursor); }
};
struct FreeModule {
  void operator()(HMODULE module) const noexcept { ::FreeLibrary(module); }
};
struct UnregisterWindowClass {
  void operator()(ATOM atom) const noexcept {
    ::UnregisterClassA(MAKEINTATOM(atom), ::GetModuleHandleA(nullptr));
  }
};

using UniqueFont = Unique<HFONT, DeleteGdiObject>;
using UniqueBitmap = Unique<HBITMAP, DeleteGdiObject>;
using UniqueBrush = Unique<HBRUSH, DeleteGdiObject>;
using UniqueMemoryDc = Unique<HDC, DeleteMemoryDc>;
using UniqueCursor = Unique<HCURSOR, DestroyCursorHandle>;
using UniqueHwnd = Unique<HWND, DestroyHwnd>;
using UniqueOwnedHwnd = Unique<HWND, DestroyHwndIfAlive>;
using UniqueWindowClass = Unique<ATOM, UnregisterWindowClass>;
using UniqueModule = Unique<HMODULE, FreeModule>;

// The device context of a window, or of the whole screen for a null window
// (GetDC / ReleaseDC). Empty when GetDC failed.
class WindowDc {
 public:
  WindowDc() = default;
  explicit WindowDc(HWND hwnd) noexcept : hwnd_(hwnd), dc_(::GetDC(hwnd)) {}
  WindowDc(WindowDc&& other) noexcept
      : hwnd_(std::exchange(other.hwnd_, nullptr)), dc_(std::exchange(other.dc_, nullptr)) {}
  WindowDc& operator=(WindowDc&& other) noexcept {
    if (this != &other) {
      Reset();
      hwnd_ = std::exchange(other.hwnd_, nullptr);
      dc_ = std::exchange(other.dc_, nullptr);
    }
    return *this;
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() { Reset(); }

  HDC Get() const noexcept { return dc_; }
  void Reset() noexcept {
    if (HDC dc = std::exchange(dc_, nullptr)) ::ReleaseDC(hwnd_, dc);
    hwnd_ = nullptr;
  }

 private:
  HWND hwnd_ = nullptr;
  HDC dc_ = nullptr;
};

// The paint context of one WM_PAINT (BeginPaint / EndPaint).
class PaintDc {
 public:
  explicit PaintDc(HWND hwnd) noexcept : hwnd_(hwnd) { dc_ = ::BeginPaint(hwnd, &paint_); }
  PaintDc(const PaintDc&) = delete;
  PaintDc& operator=(const PaintDc&) = delete;
  ~PaintDc() { ::EndPaint(hwnd_, &paint_); }

  HDC Get() const noexcept { return dc_; }
  // The part of the window to paint.
  const RECT& Area() const noexcept { return paint_.rcPaint; }

 private:
  HWND hwnd_;
  PAINTSTRUCT paint_{};
  HDC dc_ = nullptr;
};

// An object selected into a device context; the object it displaced goes
// back in when this ends. Selecting a null object does nothing.
class SelectedObject {
 public:
  SelectedObject() = default;
  SelectedObject(HDC dc, HGDIOBJ object) noexcept
      : dc_(dc), old_(object ? ::SelectObject(dc, object) : nullptr) {}
  SelectedObject(SelectedObject&& other) noexcept
      : dc_(std::exchange(other.dc_, nullptr)), old_(std::exchange(other.old_, nullptr)) {}
  SelectedObject& operator=(SelectedObject&& other) noexcept {
    if (this != &other) {
      Reset();
      dc_ = std::exchange(other.dc_, nullptr);
      old_ = std::exchange(other.old_, nullptr);
    }
    return *this;
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;
  ~SelectedObject() { Reset(); }

  void Reset() noexcept {
    if (HGDIOBJ old = std::exchange(old_, nullptr)) ::SelectObject(dc_, old);
    dc_ = nullptr;
  }

 private:
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

}  // namespace platform::win32
