// A clipboard reader of the kind clipboard managers are: it reads the text
// as soon as the clipboard changes and, besides, every 20 to 50 ms, each time
// holding the clipboard open with a window of its own for the length of the
// read. Runs until the event named on its command line is set.
#include <windows.h>

#include <cstdlib>

namespace {

HANDLE g_stop = nullptr;

void ReadOnce(HWND window) {
  if (!::OpenClipboard(window)) return;
  if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
    if (const void* text = ::GlobalLock(data)) {
      volatile char first = *static_cast<const char*>(text);
      (void)first;
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
}

UINT NextDelay() { return 20 + static_cast<UINT>(std::rand() % 31); }

LRESULT CALLBACK ReaderProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLIPBOARDUPDATE:
      ReadOnce(window);
      return 0;
    case WM_TIMER:
      ReadOnce(window);
      ::SetTimer(window, 1, NextDelay(), nullptr);
      return 0;
    default:
      return ::DefWindowProcA(window, message, wparam, lparam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::srand(static_cast<unsigned>(std::atoi(argv[2])));
  g_stop = ::OpenEventA(SYNCHRONIZE, FALSE, argv[1]);
  if (!g_stop) return 3;
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = ReaderProc;
  window_class.hInstance = ::GetModuleHandleA(nullptr);
  window_class.lpszClassName = "TintovaClipboardReader";
  ::RegisterClassA(&window_class);
  const HWND window = ::CreateWindowA("TintovaClipboardReader", "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                      nullptr, window_class.hInstance, nullptr);
  if (!window) return 4;
  ::AddClipboardFormatListener(window);
  ::SetTimer(window, 1, NextDelay(), nullptr);
  for (;;) {
    const DWORD woke = ::MsgWaitForMultipleObjects(1, &g_stop, FALSE, INFINITE, QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0) break;
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
  }
  ::RemoveClipboardFormatListener(window);
  ::DestroyWindow(window);
  ::CloseHandle(g_stop);
  return 0;
}
