// The Win32 backend's test hooks (win32_test_hooks.h), in an object file of
// their own so that the program links none of them.
#include "platform/win32/win32_test_hooks.h"

#include "platform/win32/win32_backend.h"

namespace platform::win32 {

std::unique_ptr<Platform> CreatePlatform(bool wine_drag_assist) {
  return std::make_unique<Win32Platform>(wine_drag_assist);
}

void PumpMessages(Platform& platform, int max_wait_ms) {
  static_cast<Win32Platform&>(platform).PumpMessages(static_cast<DWORD>(max_wait_ms));
}

bool IsMinimized(const NativeWindow& window) {
  const HWND hwnd = static_cast<const Win32Window&>(window).hwnd();
  return hwnd && ::IsIconic(hwnd);
}

void Restore(NativeWindow& window) {
  const HWND hwnd = static_cast<Win32Window&>(window).hwnd();
  if (hwnd) ::ShowWindow(hwnd, SW_RESTORE);
}

std::uintptr_t CursorHandle(const Cursor& cursor) {
  return reinterpret_cast<std::uintptr_t>(static_cast<const Win32Cursor&>(cursor).Get());
}

bool CursorHandleLives(std::uintptr_t handle) {
  // A destroyed cursor's handle names nothing: the system has no picture
  // for it any more.
  ICONINFO info{};
  if (!::GetIconInfo(reinterpret_cast<HCURSOR>(handle), &info)) return false;
  if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);
  if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
  return true;
}

std::string ReadClipboardText() {
  // The clipboard stays open, and the text locked, only while in scope.
  struct OpenedClipboard {
    bool open = ::OpenClipboard(nullptr) != FALSE;
    ~OpenedClipboard() {
      if (open) ::CloseClipboard();
    }
  } clipboard;
  if (!clipboard.open) return {};
  struct LockedText {
    HANDLE data = ::GetClipboardData(CF_TEXT);
    const char* chars = data ? static_cast<const char*>(::GlobalLock(data)) : nullptr;
    ~LockedText() {
      if (chars) ::GlobalUnlock(data);
    }
  } text;
  return text.chars ? std::string(text.chars) : std::string();
}

void SendDpiChange(NativeWindow& window, int dpi, const Rect& suggested) {
  const HWND hwnd = static_cast<Win32Window&>(window).hwnd();
  RECT rect = ToSystem(suggested);
  if (hwnd) {
    ::SendMessageA(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&rect));
  }
}

}  // namespace platform::win32
