// The contract suite's hooks for the Win32 backend (run under Wine), and its
// entry. ctest runs it twice: as the program runs (with the Wine drag
// assistance under Wine), and with --without-wine-drag-assist, so that the
// path the backend takes on Windows runs too. The promises that Wine keeps
// only with the assistance are skipped in the second run.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "contract/contract.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_test_hooks.h"
// After the seam's headers, whose method names it would turn into macros.
#include <windows.h>

namespace {

bool g_without_wine_drag_assist = false;

// Runs xdotool with `arguments` on the X display Wine uses. Wine starts a
// Unix program named by its Unix path as a Unix process, but hands out no
// handle to wait on: the caller waits for the input's effect instead.
bool RunXdotool(const std::string& arguments) {
  std::string command = "/usr/bin/xdotool " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!::CreateProcessA("Z:\\usr\\bin\\xdotool", command.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &startup, &process)) {
    return false;
  }
  if (process.hThread) ::CloseHandle(process.hThread);
  if (process.hProcess) ::CloseHandle(process.hProcess);
  return true;
}

bool Send(INPUT input) { return ::SendInput(1, &input, sizeof(INPUT)) == 1; }

// A thread of its own that holds the clipboard open with a window of its
// own, as another program would, until told to let go.
class ClipboardHolder {
 public:
  ClipboardHolder() {
    thread_ = ::CreateThread(nullptr, 0, &ClipboardHolder::Hold, this, 0, nullptr);
    if (thread_ != nullptr) ::WaitForSingleObject(opened_, 5000);
  }
  ~ClipboardHolder() {
    ::SetEvent(let_go_);
    if (thread_ != nullptr) {
      ::WaitForSingleObject(thread_, 5000);
      ::CloseHandle(thread_);
    }
    ::CloseHandle(opened_);
    ::CloseHandle(let_go_);
  }
  ClipboardHolder(const ClipboardHolder&) = delete;
  ClipboardHolder& operator=(const ClipboardHolder&) = delete;
  bool Holds() const { return holds_; }

 private:
  static DWORD WINAPI Hold(void* self_pointer) {
    auto& self = *static_cast<ClipboardHolder*>(self_pointer);
    const HWND window = ::CreateWindowExA(0, "STATIC", "holder", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                          nullptr, nullptr, nullptr);
    self.holds_ = window != nullptr && ::OpenClipboard(window) != FALSE;
    ::SetEvent(self.opened_);
    ::WaitForSingleObject(self.let_go_, INFINITE);
    if (self.holds_) ::CloseClipboard();
    if (window != nullptr) ::DestroyWindow(window);
    return 0;
  }

  HANDLE opened_ = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE let_go_ = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread_ = nullptr;
  bool holds_ = false;
};

std::unique_ptr<ClipboardHolder> g_clipboard_holder;

}  // namespace

std::unique_ptr<platform::Platform> MakeContractPlatform() {
  if (g_without_wine_drag_assist) return platform::win32::CreatePlatform(false);
  return platform::CreateWin32Platform();
}

std::string MissingMinimize() { return {}; }

std::string MissingWineDragAssist() {
  if (!g_without_wine_drag_assist || !platform::win32::RunningOnWine()) return {};
  return "Wine keeps this only with the drag assistance, which this run leaves out";
}

void PumpMessages(platform::Platform& platform) { platform::win32::PumpMessages(platform, 20); }

std::string ReadClipboardText(platform::Platform& /*platform*/) {
  return platform::win32::ReadClipboardText();
}

bool HoldClipboardElsewhere(platform::Platform& /*platform*/, bool held) {
  g_clipboard_holder.reset();
  if (!held) return true;
  g_clipboard_holder = std::make_unique<ClipboardHolder>();
  return g_clipboard_holder->Holds();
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

// Mouse input as a person gives it, through the system's own input path.
// Under Wine that is the X server (through xdotool, which Wine runs as a
// Unix program), so that X's pointer grabs take part as they do for a real
// mouse; elsewhere SendInput.
bool HandMove(platform::Platform& /*platform*/, base::Point to) {
  const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  if (platform::win32::RunningOnWine()) {
    // X's root starts at the virtual screen's top-left corner.
    return RunXdotool("mousemove " + std::to_string(to.x - left) + " " +
                      std::to_string(to.y - top));
  }
  const int width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
  INPUT input{};
  input.type = INPUT_MOUSE;
  // Absolute moves are in 1/65536 of the virtual screen.
  input.mi.dx = static_cast<LONG>(((to.x - left) * 65536LL + width / 2) / width);
  input.mi.dy = static_cast<LONG>(((to.y - top) * 65536LL + height / 2) / height);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
  return Send(input);
}

bool HandButton(platform::Platform& /*platform*/, platform::MouseButton button, bool down) {
  if (platform::win32::RunningOnWine()) {
    const char* x_button = button == platform::MouseButton::kLeft     ? "1"
                           : button == platform::MouseButton::kMiddle ? "2"
                                                                      : "3";
    return RunXdotool(std::string(down ? "mousedown " : "mouseup ") + x_button);
  }
  INPUT input{};
  input.type = INPUT_MOUSE;
  switch (button) {
    case platform::MouseButton::kLeft:
      input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
      break;
    case platform::MouseButton::kRight:
      input.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
      break;
    case platform::MouseButton::kMiddle:
      input.mi.dwFlags = down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
      break;
  }
  return Send(input);
}

bool PointerConfined(platform::Platform& /*platform*/) {
  RECT clip{};
  if (!::GetClipCursor(&clip)) return false;
  const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  return clip.left > left || clip.top > top ||
         clip.right < left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN) ||
         clip.bottom < top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
}

std::function<bool()> WatchCursor(platform::Platform& /*platform*/,
                                  const platform::Cursor& cursor) {
  const std::uintptr_t handle = platform::win32::CursorHandle(cursor);
  return [handle] { return platform::win32::CursorHandleLives(handle); };
}

base::Rect ChangeScale(platform::Platform& /*platform*/, platform::NativeWindow& window, int dpi,
                       const base::Rect& suggested) {
  // NOTE: Wine 8 has one scale for all monitors and never changes it while
  // programs run: the system's report of a change is sent as Windows sends it.
  platform::win32::SendDpiChange(window, dpi, suggested);
  return suggested;
}

void RestoreScale(platform::Platform& /*platform*/) {}

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--without-wine-drag-assist") {
      g_without_wine_drag_assist = true;
    } else {
      std::fprintf(stderr, "contract_win32: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  const bool assisted = !g_without_wine_drag_assist && platform::win32::RunningOnWine();
  std::printf("contract_win32: the Win32 backend %s the Wine drag assistance\n",
              assisted ? "with" : "without");
  return RUN_ALL_TESTS();
}
