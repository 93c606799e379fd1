// The Win32 platform: the window class, the message loop, the pointer and
// its capture, the screen, system colours, message boxes and the system's
// errors. Under Wine, the drag assistance (win32_wine_drag.h) hooks into the
// jumps, the capture and the dispatch of messages.
#include "platform/win32/win32_platform.h"

#include <algorithm>
#include <string>

#include "platform/win32/win32_backend.h"
// After <windows.h>, which the backend brings.
#include <imm.h>

namespace platform::win32 {
namespace {

constexpr char kWindowClassName[] = "TintovaWindow";

// Whether the quit message waits in this thread's queue.
bool QuitPending() {
  MSG msg{};
  return ::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

HWND HwndOf(NativeWindow* window) {
  return window ? static_cast<Win32Window*>(window)->hwnd() : nullptr;
}

}  // namespace

Win32Platform::Win32Platform(bool wine_drag_assist) {
  // The program takes no text: no input-method window for any of its
  // threads. Under Wine making one, with the first window and again at its
  // activation, is a fifth of a start.
  ::ImmDisableIME(static_cast<DWORD>(-1));
  if (wine_drag_assist) wine_drag_ = std::make_unique<WineDragAssist>(*this);

  // The class icons are what the task list and the window manager show;
  // they are shared, so never destroyed.
  const HINSTANCE instance = ::GetModuleHandleA(nullptr);
  HICON big_icon = ::LoadIconA(instance, "MAINICON");
  HICON small_icon = static_cast<HICON>(::LoadImageA(instance, "MAINICON", IMAGE_ICON,
                                                     ::GetSystemMetrics(SM_CXSMICON),
                                                     ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  if (!big_icon) big_icon = ::LoadIconA(nullptr, IDI_APPLICATION);
  if (!small_icon) small_icon = big_icon;

  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.style = CS_DBLCLKS;
  window_class.lpfnWndProc = &Win32Window::WindowProc;
  window_class.hInstance = instance;
  window_class.hIcon = big_icon;
  window_class.hIconSm = small_icon;
  window_class.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  window_class.hbrBackground = nullptr;  // WM_ERASEBKGND paints nothing
  window_class.lpszClassName = kWindowClassName;
  window_class_.Reset(::RegisterClassExA(&window_class));
}

Win32Platform::~Win32Platform() = default;

std::unique_ptr<NativeWindow> Win32Platform::CreateWindow(const WindowParams& params,
                                                          WindowListener& listener) {
  auto window = std::make_unique<Win32Window>(*this, listener);
  if (!window_class_ || !window->Create(params, window_class_.Get())) return nullptr;
  return window;
}

void Win32Platform::Dispatch(const MSG& msg) {
  ::TranslateMessage(&msg);
  ::DispatchMessageA(&msg);
  if (wine_drag_) wine_drag_->MessageDispatched(msg);
}

int Win32Platform::RunMessageLoop() {
  MSG msg{};
  for (;;) {
    const BOOL result = ::GetMessageA(&msg, nullptr, 0, 0);
    if (result == 0) return static_cast<int>(msg.wParam);
    if (result == -1) return -1;
    Dispatch(msg);
    if (quit_posted_ && !QuitPending()) return quit_code_;
  }
}

void Win32Platform::PumpMessages(DWORD max_wait_ms) {
  ::MsgWaitForMultipleObjectsEx(0, nullptr, max_wait_ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  MSG msg{};
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Leave it for the message loop.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    Dispatch(msg);
  }
}

void Win32Platform::PostQuit(int exit_code) {
  // NOTE: PostQuitMessage inside Wine's window-move loop (a close while the
  // title is dragged): the loop takes WM_QUIT and does not post it again, as
  // Windows' modal loops do. With the flag set and no quit message waiting,
  // the loop ends once the message in hand has been dispatched.
  quit_posted_ = true;
  quit_code_ = exit_code;
  ::PostQuitMessage(exit_code);
}

bool Win32Platform::TitleMoveTakes(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  return wine_drag_ && wine_drag_->TitleMoveTakes(hwnd, message, wparam, lparam);
}

bool Win32Platform::LoadCommonControls() noexcept {
  // Loaded by name rather than imported: loading the library registers all
  // its window classes, which would delay the first paint, and only the
  // hints need it, once the pointer comes over a window that has some.
  if (!common_controls_tried_) {
    common_controls_tried_ = true;
    common_controls_.Reset(::LoadLibraryA("comctl32.dll"));
    // GetProcAddress gives a generic function pointer; void (*)() is the
    // type a cast to the real one goes through.
    using InitFunction = decltype(&::InitCommonControlsEx);
    const FARPROC found = common_controls_
                              ? ::GetProcAddress(common_controls_.Get(), "InitCommonControlsEx")
                              : nullptr;
    const auto init = reinterpret_cast<InitFunction>(reinterpret_cast<void (*)()>(found));
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
    if (init == nullptr || !init(&controls)) common_controls_.Reset();
  }
  return static_cast<bool>(common_controls_);
}

void Win32Platform::ShowMessageBox(NativeWindow* owner, std::string_view text,
                                   std::string_view caption, BoxIcon icon) {
  const UINT flags = MB_OK | (icon == BoxIcon::kError ? MB_ICONERROR : 0);
  ::MessageBoxA(HwndOf(owner), std::string(text).c_str(), std::string(caption).c_str(), flags);
}

std::optional<Point> Win32Platform::PointerPosition() {
  POINT pt{};
  if (!::GetCursorPos(&pt)) return std::nullopt;
  return FromSystem(pt);
}

void Win32Platform::MovePointer(Point to) {
  if (wine_drag_) wine_drag_->BeforeJump(ToSystem(to));
  ::SetCursorPos(to.x, to.y);
}

void Win32Platform::SetCapture(NativeWindow& window) {
  const HWND hwnd = HwndOf(&window);
  if (!hwnd) return;
  ::SetCapture(hwnd);
  if (wine_drag_ && ::GetCapture() == hwnd) wine_drag_->AfterCapture(hwnd);
}

void Win32Platform::ReleaseCapture() {
  ::ReleaseCapture();
  if (wine_drag_) wine_drag_->AfterReleaseCapture();
}

NativeWindow* Win32Platform::CaptureOwner() const { return FromHwnd(::GetCapture()); }

Win32Window* Win32Platform::FromHwnd(HWND hwnd) const noexcept {
  if (!hwnd || !window_class_) return nullptr;
  DWORD process = 0;
  ::GetWindowThreadProcessId(hwnd, &process);
  if (process != ::GetCurrentProcessId()) return nullptr;
  if (::GetClassLongPtrA(hwnd, GCW_ATOM) != window_class_.Get()) return nullptr;
  return reinterpret_cast<Win32Window*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

void Win32Platform::OnCaptureChanged(HWND new_owner) noexcept {
  if (wine_drag_) wine_drag_->CaptureChanged(new_owner);
}

void Win32Platform::ShowCursor(const Cursor* cursor) {
  // The system's arrow is shared: never destroyed.
  ::SetCursor(cursor != nullptr ? static_cast<const Win32Cursor*>(cursor)->Get()
                                : ::LoadCursorA(nullptr, IDC_ARROW));
}

void Win32Platform::RefreshCursor() {
  POINT pt{};
  if (!::GetCursorPos(&pt)) return;
  const HWND hwnd = ::WindowFromPoint(pt);
  if (!hwnd || ::GetWindowThreadProcessId(hwnd, nullptr) != ::GetCurrentThreadId()) {
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    return;
  }
  const LRESULT hit = ::SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
  refresh_point_ = &pt;
  ::SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd),
                 MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
  refresh_point_ = nullptr;
}

POINT Win32Platform::PointerForCursorQuery() const noexcept {
  if (refresh_point_) return *refresh_point_;
  // NOTE: not GetMessagePos(): Wine asks for the cursor while it takes the
  // mouse message from the queue, before that message's position becomes
  // the thread's; the position then is the previous message's, which for a
  // pointer that comes in from outside lies elsewhere on the window.
  POINT pt{};
  if (::GetCursorPos(&pt)) return pt;
  return SignedPoint(static_cast<LPARAM>(::GetMessagePos()));
}

std::unique_ptr<Surface> Win32Platform::CreatePixelBuffer(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down: row 0 first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
  UniqueBitmap bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dc || !bitmap || !bits) return nullptr;
  return std::make_unique<MemorySurface>(fonts_, std::move(dc), std::move(bitmap),
                                         static_cast<std::uint32_t*>(bits));
}

std::unique_ptr<Surface> Win32Platform::AcquireScreen() {
  auto screen = std::make_unique<ScreenContextSurface>(fonts_, monitors_);
  if (!screen->Acquired()) return nullptr;
  return screen;
}

ColorRef Win32Platform::SysColor(SystemColor which) {
  int index = COLOR_BTNFACE;
  switch (which) {
    case SystemColor::kActiveCaption:
      index = COLOR_ACTIVECAPTION;
      break;
    case SystemColor::kInactiveCaption:
      index = COLOR_INACTIVECAPTION;
      break;
    case SystemColor::kActiveCaptionText:
      index = COLOR_CAPTIONTEXT;
      break;
    case SystemColor::kInactiveCaptionText:
      index = COLOR_INACTIVECAPTIONTEXT;
      break;
    case SystemColor::kWindowText:
      index = COLOR_WINDOWTEXT;
      break;
    case SystemColor::kButtonFace:
      index = COLOR_BTNFACE;
      break;
    case SystemColor::kButtonShadow:
      index = COLOR_BTNSHADOW;
      break;
    case SystemColor::kButtonHighlight:
      index = COLOR_BTNHIGHLIGHT;
      break;
  }
  return ::GetSysColor(index);
}

SystemError Win32Platform::LastError() {
  const DWORD code = ::GetLastError();
  return {code, Describe(code)};
}

std::string Win32Platform::Describe(DWORD code) {
  // NOTE: the system describes code 0 as a success; a failure that left no
  // code has no description.
  if (code == 0) return {};
  char text[256];
  const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                                        nullptr, code, 0, text, sizeof(text), nullptr);
  return std::string(text, length);
}

bool RunningOnWine() {
  const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
  return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace platform::win32

namespace platform {

std::unique_ptr<Platform> CreateWin32Platform() {
  return std::make_unique<win32::Win32Platform>(win32::RunningOnWine());
}

}  // namespace platform
