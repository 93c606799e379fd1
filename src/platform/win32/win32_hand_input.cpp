// Test support: mouse input as a person gives it, and whether the pointer is
// confined. Only tests call these, so the program never links them.
#include <string>

#include "platform/win32/win32_handles.h"
#include "platform/win32/win32_platform.h"

namespace platform::win32 {
namespace {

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

}  // namespace

bool HandMove(Point to) {
  const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  if (RunningOnWine()) {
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

bool HandButton(MouseButton button, bool down) {
  if (RunningOnWine()) {
    const char* x_button = button == MouseButton::kLeft     ? "1"
                           : button == MouseButton::kMiddle ? "2"
                                                            : "3";
    return RunXdotool(std::string(down ? "mousedown " : "mouseup ") + x_button);
  }
  INPUT input{};
  input.type = INPUT_MOUSE;
  switch (button) {
    case MouseButton::kLeft:
      input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
      break;
    case MouseButton::kRight:
      input.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
      break;
    case MouseButton::kMiddle:
      input.mi.dwFlags = down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
      break;
  }
  return Send(input);
}

bool PointerConfined() {
  RECT clip{};
  if (!::GetClipCursor(&clip)) return false;
  const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  return clip.left > left || clip.top > top ||
         clip.right < left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN) ||
         clip.bottom < top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
}

}  // namespace platform::win32
