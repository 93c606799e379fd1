// Makes Wine believe the pointer moved while X leaves it where it is, as Wine's X11 driver does
// with XInput2 raw motion during a pointer clip: a device that reports absolute positions gives
// the position itself, which Wine takes as a relative move.
//
//   stray_pointer_report.exe DX DY
//
// Sends one relative move by (DX, DY) as hardware input, the way the X11 driver sends it, so
// that Wine moves its pointer (and reports the move to the program under it) without asking X
// to. Ends with status 0 once sent; 2 when the arguments are wrong; 3 when this Wine has no such
// entry (a later Wine names it otherwise) or it refused the input.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: stray_pointer_report.exe DX DY\n");
    return 2;
  }
  // win32u's entry for the graphics drivers' input (Wine 8): hardware input, not injected.
  using SendInputOfDriver = BOOL(CDECL*)(HWND, const INPUT*, const void*);
  const HMODULE win32u = LoadLibraryA("win32u.dll");
  const auto send = win32u ? reinterpret_cast<SendInputOfDriver>(reinterpret_cast<void (*)()>(
                                 GetProcAddress(win32u, "__wine_send_input")))
                           : nullptr;
  if (send == nullptr) {
    std::fprintf(stderr, "no __wine_send_input in win32u.dll\n");
    return 3;
  }
  // The input goes to the desktop of this thread, which has one once it is a GUI thread.
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = std::atoi(argv[1]);
  input.mi.dy = std::atoi(argv[2]);
  input.mi.dwFlags = MOUSEEVENTF_MOVE;
  input.mi.time = GetTickCount();
  if (!send(nullptr, &input, nullptr)) {
    std::fprintf(stderr, "the input was refused: error %lu\n", GetLastError());
    return 3;
  }
  std::printf("sent\n");
  return 0;
}
