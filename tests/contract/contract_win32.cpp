// The contract suite's hooks for the Win32 backend (run under Wine).
#include <algorithm>

#include "contract/contract.h"
#include "platform/win32/win32_platform.h"
// After the seam's headers, whose method names it would turn into macros.
#include <windows.h>

std::unique_ptr<platform::Platform> MakeContractPlatform() {
  return platform::CreateWin32Platform();
}

void PumpMessages(platform::Platform& platform) { platform::win32::PumpMessages(platform, 20); }

std::string ReadClipboardText(platform::Platform& /*platform*/) {
  return platform::win32::ReadClipboardText();
}

bool IsMinimized(const platform::NativeWindow& window) {
  return platform::win32::IsMinimized(window);
}

void Restore(platform::NativeWindow& window) { platform::win32::Restore(window); }

bool UseMonitors(platform::Platform& /*platform*/, const std::vector<base::Rect>& monitors) {
  // The system's own list, asked afresh, not through the backend under test.
  std::vector<base::Rect> listed;
  const auto add = [](HMONITOR, HDC, LPRECT r, LPARAM data) -> BOOL {
    reinterpret_cast<std::vector<base::Rect>*>(data)->push_back(
        {r->left, r->top, r->right, r->bottom});
    return TRUE;
  };
  if (!::EnumDisplayMonitors(nullptr, nullptr, add, reinterpret_cast<LPARAM>(&listed))) {
    return false;
  }
  return std::is_permutation(listed.begin(), listed.end(), monitors.begin(), monitors.end());
}

void SendDpiChange(platform::Platform& /*platform*/, platform::NativeWindow& window, int dpi,
                   const base::Rect& suggested) {
  platform::win32::SendDpiChange(window, dpi, suggested);
}
