// The Win32 backend's window: creation, the window procedure that turns
// messages into listener calls, and the NativeWindow operations.
#include <string>

#include "platform/win32/win32_backend.h"

namespace platform::win32 {
namespace {

// What PostNotification posts; the code travels in wParam.
constexpr UINT kNotifyMessage = WM_APP + 1;

// A window that draws all of itself, and one with the system's frame and
// title bar. Both clip what they paint to what shows of them.
constexpr DWORD kBorderlessStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD kFramedStyle =
    WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

struct MouseMessage {
  UINT message;
  MouseAction action;
  MouseButton button;
};

constexpr MouseMessage kMouseMessages[] = {
    {WM_MOUSEMOVE, MouseAction::kMove, MouseButton::kLeft},
    {WM_LBUTTONDOWN, MouseAction::kDown, MouseButton::kLeft},
    {WM_LBUTTONDBLCLK, MouseAction::kDoubleClick, MouseButton::kLeft},
    {WM_LBUTTONUP, MouseAction::kUp, MouseButton::kLeft},
    {WM_RBUTTONDOWN, MouseAction::kDown, MouseButton::kRight},
    {WM_RBUTTONDBLCLK, MouseAction::kDoubleClick, MouseButton::kRight},
    {WM_RBUTTONUP, MouseAction::kUp, MouseButton::kRight},
    {WM_MBUTTONDOWN, MouseAction::kDown, MouseButton::kMiddle},
    {WM_MBUTTONDBLCLK, MouseAction::kDoubleClick, MouseButton::kMiddle},
    {WM_MBUTTONUP, MouseAction::kUp, MouseButton::kMiddle},
};

}  // namespace

bool Win32Window::Create(const WindowParams& params, ATOM window_class) {
  // Made hidden: the framework shows it when ready.
  const DWORD style = params.borderless ? kBorderlessStyle : kFramedStyle;
  const Rect& b = params.bounds;
  // WM_NCCREATE hands the HWND to hwnd_; a failed creation takes it back.
  return ::CreateWindowExA(0, MAKEINTATOM(window_class), params.title.c_str(), style, b.left, b.top,
                           b.Width(), b.Height(), nullptr, nullptr, ::GetModuleHandleA(nullptr),
                           this) != nullptr;
}

Win32Window::~Win32Window() {
  closing_ = true;
  // Skipped when the system already destroyed the window (WM_NCDESTROY).
  hwnd_.Reset();
}

LRESULT CALLBACK Win32Window::WindowProc(HWND hwnd, UINT message, WPARAM wparam,
                                         LPARAM lparam) noexcept {
  // noexcept: an exception must not unwind through the system's frames.
  if (message == WM_NCCREATE) {
    auto* created = reinterpret_cast<const CREATESTRUCTA*>(lparam);
    auto* self = static_cast<Win32Window*>(created->lpCreateParams);
    self->hwnd_.Reset(hwnd);
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32Window*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self) return ::DefWindowProcA(hwnd, message, wparam, lparam);
  return self->Handle(hwnd, message, wparam, lparam);
}

LRESULT Win32Window::Handle(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Messages that need no listener, or that come while the window goes.
  switch (message) {
    case WM_DESTROY:
      closing_ = true;
      tooltip_.Reset();
      break;
    case WM_NCDESTROY:
      // The system destroyed the window: forget it.
      closing_ = true;
      ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
      hwnd_.Release();
      return ::DefWindowProcA(hwnd, message, wparam, lparam);
    case WM_CAPTURECHANGED:
      platform_.OnCaptureChanged(reinterpret_cast<HWND>(lparam));
      if (!closing_ && reinterpret_cast<HWND>(lparam) != hwnd) listener_.OnCaptureLost();
      return 0;
    case WM_ERASEBKGND:
      // The listener paints every pixel; erasing first would flicker.
      return 1;
    case WM_CONTEXTMENU:
      return 0;
    case WM_CLOSE:
      // The framework decides whether the window goes, never DefWindowProc.
      if (!closing_) listener_.OnCloseRequest();
      return 0;
    default:
      break;
  }
  if (closing_) return ::DefWindowProcA(hwnd, message, wparam, lparam);

  switch (message) {
    case WM_PAINT: {
      const PaintDc paint(hwnd);
      DcSurface surface(platform_.fonts(), paint.Get());
      surface.SetPaintArea(paint.Area());
      listener_.OnPaint(surface);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (!tracking_leave_) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
        tracking_leave_ = ::TrackMouseEvent(&track) != FALSE;
      }
      if (!hints_.empty()) MakeTooltip(wparam, lparam);
      ReportMouse(message, wparam, lparam);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      ReportMouse(message, wparam, lparam);
      return 0;
    case WM_MOUSELEAVE:
      tracking_leave_ = false;
      listener_.OnMouseLeave();
      return 0;
    case WM_NCHITTEST:
      return HitTest(hwnd, lparam);
    case WM_SETCURSOR:
      // Over the client area the listener may choose; elsewhere (the
      // caption, a frame) the system's shape shows.
      if (LOWORD(lparam) == HTCLIENT &&
          listener_.OnSetCursor(ToClient(platform_.PointerForCursorQuery()))) {
        return TRUE;
      }
      break;
    case WM_ACTIVATE:
      listener_.OnActivate(LOWORD(wparam) != WA_INACTIVE);
      break;
    case WM_ACTIVATEAPP:
      listener_.OnAppActivate(wparam != 0);
      return 0;
    case WM_CANCELMODE:
      listener_.OnCancelMode();
      break;
    case kNotifyMessage:
      listener_.OnNotification(static_cast<int>(wparam));
      return 0;
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE:
      platform_.OnMoveLoop(message == WM_ENTERSIZEMOVE);
      break;
    case WM_GETDPISCALEDSIZE: {
      // The size the window wants on the new screen; the suggested place of
      // WM_DPICHANGED then has it.
      Size size;
      if (!listener_.OnDpiScaledSize(static_cast<int>(wparam), size)) return FALSE;
      *reinterpret_cast<SIZE*>(lparam) = SIZE{size.width, size.height};
      return TRUE;
    }
    case WM_DPICHANGED:
      listener_.OnDpiChanged(HIWORD(wparam), FromSystem(*reinterpret_cast<const RECT*>(lparam)));
      return 0;
    default:
      break;
  }
  return ::DefWindowProcA(hwnd, message, wparam, lparam);
}

LRESULT Win32Window::HitTest(HWND hwnd, LPARAM screen_point) {
  const LRESULT code = ::DefWindowProcA(hwnd, WM_NCHITTEST, 0, screen_point);
  if (code != HTCLIENT) return code;
  POINT client = SignedPoint(screen_point);
  ::ScreenToClient(hwnd, &client);
  return listener_.OnHitTest(FromSystem(client)) == HitArea::kCaption ? HTCAPTION : HTCLIENT;
}

void Win32Window::ReportMouse(UINT message, WPARAM wparam, LPARAM lparam) {
  // The release that ends a move by the title under Wine (win32_wine_drag.h).
  if (platform_.IsMoveLoopRelease(message)) return;
  for (const MouseMessage& m : kMouseMessages) {
    if (m.message != message) continue;
    MouseEvent event;
    event.action = m.action;
    event.button = m.button;
    event.client = FromSystem(SignedPoint(lparam));
    event.left_held = (wparam & MK_LBUTTON) != 0;
    listener_.OnMouse(event);
    return;
  }
}

Rect Win32Window::Bounds() const {
  RECT r{};
  if (!hwnd() || !::GetWindowRect(hwnd(), &r)) return {};
  return FromSystem(r);
}

void Win32Window::SetBounds(const Rect& r) {
  if (!hwnd()) return;
  ::SetWindowPos(hwnd(), nullptr, r.left, r.top, r.Width(), r.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

Point Win32Window::ToClient(POINT screen) const {
  if (hwnd()) ::ScreenToClient(hwnd(), &screen);
  return FromSystem(screen);
}

Point Win32Window::ClientToScreen(Point p) const {
  POINT pt = ToSystem(p);
  if (hwnd()) ::ClientToScreen(hwnd(), &pt);
  return FromSystem(pt);
}

void Win32Window::Show(bool visible) {
  if (hwnd()) ::ShowWindow(hwnd(), visible ? SW_SHOWNORMAL : SW_HIDE);
}

bool Win32Window::IsVisible() const { return hwnd() && ::IsWindowVisible(hwnd()); }

void Win32Window::Invalidate() {
  if (hwnd()) ::InvalidateRect(hwnd(), nullptr, FALSE);
}

void Win32Window::InvalidateRect(const Rect& r) {
  const RECT rc = ToSystem(r);
  if (hwnd()) ::InvalidateRect(hwnd(), &rc, FALSE);
}

void Win32Window::SetTitle(std::string_view title) {
  if (hwnd()) ::SetWindowTextA(hwnd(), std::string(title).c_str());
}

bool Win32Window::SetTopmost(bool topmost) {
  return hwnd() && ::SetWindowPos(hwnd(), topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                                  SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

bool Win32Window::IsTopmost() const {
  return hwnd() && (::GetWindowLongA(hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

void Win32Window::Minimize() {
  if (hwnd()) ::ShowWindow(hwnd(), SW_MINIMIZE);
}

void Win32Window::PostNotification(int code) {
  if (hwnd()) ::PostMessageA(hwnd(), kNotifyMessage, static_cast<WPARAM>(code), 0);
}

void Win32Window::AddHint(const Rect& area, std::string_view text) {
  if (!hwnd()) return;
  Hint hint{ToSystem(area), std::string(text)};
  if (tooltip_) {
    AddTool(hint);
  } else {
    hints_.push_back(std::move(hint));
  }
}

void Win32Window::ClearHints() {
  // The tooltip goes with its tools; the pointer's next move over the window
  // makes one with the hints added from now on.
  hints_.clear();
  tooltip_.Reset();
  hint_count_ = 0;
}

int Win32Window::Dpi() const { return hwnd() ? static_cast<int>(::GetDpiForWindow(hwnd())) : 96; }

void Win32Window::MakeTooltip(WPARAM wparam, LPARAM lparam) {
  // The tooltip is made when the pointer first comes, not with the window:
  // the library behind it and the tooltip window would delay the first paint.
  std::vector<Hint> hints = std::move(hints_);
  hints_.clear();
  if (!platform_.LoadCommonControls()) return;
  // NOTE: SetWindowPos(HWND_TOPMOST) under Wine: a window that owns a popup
  // does not get the window manager's "above" state, so Stay Topmost would
  // not hold. The tooltip is therefore owned by nobody; being topmost itself,
  // it still shows above the window, and this window destroys it.
  tooltip_.Reset(::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                                   WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                   ::GetModuleHandleA(nullptr), nullptr));
  if (!tooltip_) return;
  for (Hint& hint : hints) AddTool(hint);
  // This move came before the tooltip watched the window: hand it over.
  MSG move{hwnd(),
           WM_MOUSEMOVE,
           wparam,
           lparam,
           static_cast<DWORD>(::GetMessageTime()),
           SignedPoint(static_cast<LPARAM>(::GetMessagePos()))};
  ::SendMessageA(tooltip_.Get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
}

void Win32Window::AddTool(Hint& hint) {
  TTTOOLINFOA tool{};
  tool.cbSize = sizeof(tool);
  // The tooltip watches this window's mouse messages itself.
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = hwnd();
  tool.uId = ++hint_count_;
  tool.rect = hint.area;
  tool.lpszText = hint.text.data();  // the tooltip keeps its own copy
  ::SendMessageA(tooltip_.Get(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace platform::win32
