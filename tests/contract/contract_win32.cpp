// The contract suite's hooks for the Win32 backend (run under Wine).
#include "contract/contract.h"
#include "platform/win32/win32_platform.h"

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

void SendDpiChange(platform::Platform& /*platform*/, platform::NativeWindow& window, int dpi,
                   const base::Rect& suggested) {
  platform::win32::SendDpiChange(window, dpi, suggested);
}
