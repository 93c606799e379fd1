// The least a Win32 program does to put a window on the screen: one pop-up
// window where Tintova's is, painted red, and a message loop. The start-up
// benchmark measures it beside tintova.exe as the floor of a start.
#include <windows.h>

namespace {

constexpr char kClassName[] = "TintovaBenchMinimal";

// The window class, unregistered when this goes.
struct WindowClass {
  explicit WindowClass(ATOM registered) : atom(registered) {}
  WindowClass(const WindowClass&) = delete;
  WindowClass& operator=(const WindowClass&) = delete;
  ~WindowClass() {
    if (atom != 0) ::UnregisterClassA(kClassName, ::GetModuleHandleA(nullptr));
  }
  ATOM atom;
};

// The window, destroyed when this goes unless a close destroyed it first.
struct Window {
  explicit Window(HWND created) : hwnd(created) {}
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() {
    if (hwnd != nullptr && ::IsWindow(hwnd)) ::DestroyWindow(hwnd);
  }
  HWND hwnd;
};

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      const HDC dc = ::BeginPaint(hwnd, &paint);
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

int main() {
  const HINSTANCE instance = ::GetModuleHandleA(nullptr);
  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &WindowProc;
  window_class.hInstance = instance;
  window_class.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  window_class.lpszClassName = kClassName;
  const WindowClass registered(::RegisterClassExA(&window_class));
  if (registered.atom == 0) return 1;
  // WM_CLOSE destroys the window (DefWindowProc), which ends the loop.
  const Window window(::CreateWindowExA(0, kClassName, "Minimal", WS_POPUP, 193, 105, 138, 73,
                                        nullptr, nullptr, instance, nullptr));
  if (window.hwnd == nullptr) return 1;
  ::ShowWindow(window.hwnd, SW_SHOWNORMAL);
  MSG msg{};
  while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}
