/*
 * Registers a class whose windows fill their client area red and post a quit message when
 * destroyed. It then creates one hidden pop-up of that class and runs the message loop, in that
 * order.
 */
#include "minimal_start.h"

namespace bench {
namespace {

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      const HDC dc = ::BeginPaint(hwnd, &paint);
      // DC_BRUSH paints with the colour SetDCBrushColor sets, so no brush is created or freed.
      RECT client{};
      ::GetClientRect(hwnd, &client);
      ::SetDCBrushColor(dc, RGB(255, 0, 0));
      ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));
      ::EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

}  // namespace

ATOM RegisterMinimalClass(HINSTANCE instance) {
  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &WindowProc;
  window_class.hInstance = instance;
  window_class.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  window_class.lpszClassName = "TintovaBenchMinimal";
  return ::RegisterClassExA(&window_class);
}

HWND CreateMinimalWindow(HINSTANCE instance, ATOM window_class) {
  return ::CreateWindowExA(0, MAKEINTATOM(window_class), "Minimal", WS_POPUP, 193, 105, 138, 73,
                           nullptr, nullptr, instance, nullptr);
}

int RunMinimalLoop() {
  MSG msg{};
  // GetMessageA returns 0 on WM_QUIT and -1 on error; both end the loop.
  while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  // The wParam of WM_QUIT, which is 0 from PostQuitMessage above.
  return static_cast<int>(msg.wParam);
}

}  // namespace bench
