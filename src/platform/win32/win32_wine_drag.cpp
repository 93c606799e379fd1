// The Wine drag assistance: the pointer clip tied to the capture and the checks of the pointer
// while it lasts, the move a jump reports to a capture taken right after it, jumps that Wine
// would skip, and the move by the title.
#include "platform/win32/win32_wine_drag.h"

#include "platform/win32/win32_backend.h"

namespace platform::win32 {
namespace {

bool KeyHeld(int virtual_key) { return (::GetAsyncKeyState(virtual_key) & 0x8000) != 0; }

bool AnyButtonHeld() { return KeyHeld(VK_LBUTTON) || KeyHeld(VK_RBUTTON) || KeyHeld(VK_MBUTTON); }

// The MK_ bits of a mouse message for the buttons and keys held now.
WPARAM HeldKeyBits() {
  // GetAsyncKeyState reports physical buttons; MK_ bits are logical ones.
  const bool swapped = ::GetSystemMetrics(SM_SWAPBUTTON) != 0;
  WPARAM bits = 0;
  if (KeyHeld(swapped ? VK_RBUTTON : VK_LBUTTON)) bits |= MK_LBUTTON;
  if (KeyHeld(swapped ? VK_LBUTTON : VK_RBUTTON)) bits |= MK_RBUTTON;
  if (KeyHeld(VK_MBUTTON)) bits |= MK_MBUTTON;
  if (KeyHeld(VK_SHIFT)) bits |= MK_SHIFT;
  if (KeyHeld(VK_CONTROL)) bits |= MK_CONTROL;
  return bits;
}

// Posts `owner` the move of a pointer at `screen`, as the system reports one.
void PostMove(HWND owner, POINT screen) {
  ::ScreenToClient(owner, &screen);
  ::PostMessageA(owner, WM_MOUSEMOVE, HeldKeyBits(), MAKELPARAM(screen.x, screen.y));
}

RECT VirtualScreen() {
  const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  return {left, top, left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN),
          top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// How far the pointer is from an edge of the virtual screen, in pixels.
int DistanceTo(WineDragAssist::Edge edge, POINT p, const RECT& screen) {
  switch (edge) {
    case WineDragAssist::Edge::kLeft:
      return p.x - screen.left;
    case WineDragAssist::Edge::kTop:
      return p.y - screen.top;
    case WineDragAssist::Edge::kRight:
      return screen.right - 1 - p.x;
    case WineDragAssist::Edge::kBottom:
      break;
  }
  return screen.bottom - 1 - p.y;
}

WineDragAssist::Edge FarthestEdge(POINT p, const RECT& screen) {
  WineDragAssist::Edge farthest = WineDragAssist::Edge::kLeft;
  for (const auto edge :
       {WineDragAssist::Edge::kTop, WineDragAssist::Edge::kRight, WineDragAssist::Edge::kBottom}) {
    if (DistanceTo(edge, p, screen) > DistanceTo(farthest, p, screen)) farthest = edge;
  }
  return farthest;
}

// The virtual screen without its outermost row or column at `edge`.
RECT ScreenWithout(WineDragAssist::Edge edge, RECT screen) {
  switch (edge) {
    case WineDragAssist::Edge::kLeft:
      ++screen.left;
      break;
    case WineDragAssist::Edge::kTop:
      ++screen.top;
      break;
    case WineDragAssist::Edge::kRight:
      --screen.right;
      break;
    case WineDragAssist::Edge::kBottom:
      --screen.bottom;
      break;
  }
  return screen;
}

// How near the pointer may come to the edge that the clip leaves out before the clip leaves
// out another one.
constexpr int kNearEdge = 32;
// How often the pointer is checked while the clip is set: longer than the 100 ms without input
// after which Wine's GetCursorPos asks X, so that the check after the last input does.
constexpr UINT kPointerCheckMs = 150;

}  // namespace

bool TitleMove::Takes(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  if (hwnd_ == nullptr) {
    // NOTE: SC_MOVE by the title under Wine (X11): Wine asks the window manager to move the
    // window (_NET_WM_MOVERESIZE) for the button it believes held. When the release came with
    // the press, the button is up before the window manager takes the pointer, and its move
    // holds the pointer, the window following it, until the next click; nothing can stop it
    // once asked. The program's own capture instead ends with the release, however early.
    if (message != WM_SYSCOMMAND || (wparam & 0xFFF0) != SC_MOVE || (wparam & 0x0F) != HTCAPTION) {
      return false;
    }
    // The input that came with the press waits in the queue, the release too: taken under the
    // capture, it moves the window as far as the pointer went with the button down, then ends.
    Start(hwnd, {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))});
    return true;
  }
  if (hwnd != hwnd_) return false;
  switch (message) {
    case WM_MOUSEMOVE:
      // Each move carries the buttons held when it was made: one without the left button came
      // after the release, wherever that went, and is an ordinary move.
      if ((wparam & MK_LBUTTON) == 0) {
        End();
        return false;
      }
      {
        const DWORD at = ::GetMessagePos();
        Follow({static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))});
      }
      return true;
    case WM_LBUTTONUP:
      End();
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Likewise a new press: the move is over, and this is a click of its own.
      End();
      return false;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_MBUTTONUP:
      return true;
    case WM_KEYDOWN:
      if (wparam != VK_ESCAPE) return false;
      Follow(grip_);
      End();
      return true;
    case WM_CAPTURECHANGED:
      // The capture was the move's own: nobody else hears of it.
      hwnd_ = nullptr;
      return true;
    case WM_CANCELMODE:
      End();
      return false;
    default:
      return false;
  }
}

void TitleMove::Start(HWND hwnd, POINT grip) noexcept {
  RECT bounds{};
  if (!::GetWindowRect(hwnd, &bounds)) return;
  hwnd_ = hwnd;
  grip_ = grip;
  origin_ = {bounds.left, bounds.top};
  ::SetCapture(hwnd);
  if (::GetCapture() != hwnd) hwnd_ = nullptr;
}

void TitleMove::Follow(POINT pointer) noexcept {
  ::SetWindowPos(hwnd_, nullptr, origin_.x + pointer.x - grip_.x, origin_.y + pointer.y - grip_.y,
                 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TitleMove::End() noexcept {
  // The capture's going ends the move (WM_CAPTURECHANGED); should it not go, the move ends all
  // the same.
  ::ReleaseCapture();
  hwnd_ = nullptr;
}

void PointerClip::Set(const RECT& r) noexcept { set_ = ::ClipCursor(&r) != FALSE; }

void PointerClip::Clear() noexcept {
  if (set_) ::ClipCursor(nullptr);
  set_ = false;
}

bool WineDragAssist::CaptureIsOurs() const noexcept {
  return platform_.FromHwnd(::GetCapture()) != nullptr;
}

void WineDragAssist::ClipWhileHeld(POINT pointer) noexcept {
  if (clip_.IsSet() || !AnyButtonHeld()) return;
  ClipAwayFrom(pointer);
}

void WineDragAssist::ClipAwayFrom(POINT pointer) noexcept {
  // NOTE: ClipCursor under Wine: a clip of the whole virtual screen is no clip, and Wine then
  // holds no grab; the clip leaves out one row or column at an edge. So that the pointer can
  // still reach every pixel, the edge left out is the one farthest from the pointer, and
  // another once the pointer comes near it.
  clipped_screen_ = VirtualScreen();
  left_out_ = FarthestEdge(pointer, clipped_screen_);
  clip_.Set(ScreenWithout(left_out_, clipped_screen_));
  if (clip_.IsSet() && !pointer_check_) {
    pointer_check_.Reset(::SetTimer(nullptr, 0, kPointerCheckMs, nullptr));
  }
}

void WineDragAssist::EndClip() noexcept {
  clip_.Clear();
  pointer_check_.Reset();
}

void WineDragAssist::CheckPointer() noexcept {
  // NOTE: GetCursorPos under Wine asks X where the pointer is once no input has come for
  // 100 ms and returns that, but keeps believing what it did and reports no move: a sample taken
  // where Wine wrongly believed the pointer was would stay. The move is reported here, as
  // Windows reports a real one. Before that, the position is Wine's belief, which a late report
  // of X can still correct: the left-out edge, whose change makes Wine drop such reports,
  // changes only once the pointer stays near it.
  POINT pointer{};
  if (!::GetCursorPos(&pointer)) return;
  const bool move_waiting = HIWORD(::GetQueueStatus(QS_MOUSEMOVE)) != 0;
  if ((pointer.x != reported_.x || pointer.y != reported_.y) && !move_waiting) {
    PostMove(::GetCapture(), pointer);
  }
  if (DistanceTo(left_out_, pointer, clipped_screen_) < kNearEdge) ClipAwayFrom(pointer);
}

void WineDragAssist::BeforeJump(POINT target) noexcept {
  // NOTE: SetCursorPos under Wine while a button is held ends X's grab of the press: a jump
  // outside our windows then strands the drag. With a clip set, Wine holds the pointer grabbed
  // across the jump. Only while one of our windows holds the capture: a jump after the capture
  // has gone (the drag's end, with another button still held) must leave the pointer free.
  if (CaptureIsOurs()) ClipWhileHeld(target);
  // NOTE: SetCursorPos to the point where Wine believes the pointer is does nothing, even when
  // X has the pointer elsewhere (a release queued before an earlier jump puts Wine's idea of it
  // back to where the release was made). One pixel aside first makes the jump real.
  POINT now{};
  if (::GetCursorPos(&now) && now.x == target.x && now.y == target.y) {
    const int left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    ::SetCursorPos(target.x > left ? target.x - 1 : target.x + 1, target.y);
  }
  jumped_ = true;
}

void WineDragAssist::AfterCapture(HWND owner) noexcept {
  if (!jumped_) return;
  jumped_ = false;
  POINT pt{};
  ::GetCursorPos(&pt);
  // The jump came before any capture (a press of a button that the framework does not capture
  // for): the capture taken now ties the clip to itself. Wine's grab for the clip takes over the
  // pointer from the press's grab that the jump ended.
  ClipWhileHeld(pt);
  // NOTE: SetCursorPos then SetCapture under Wine: Windows reports the jump's move when the
  // thread next reads its queue, to whichever window holds the capture by then; Wine routes it
  // at the moment of the jump, before this capture. Post the move to the new owner, as Windows
  // would report it.
  PostMove(owner, pt);
}

void WineDragAssist::AfterReleaseCapture() noexcept { EndClip(); }

void WineDragAssist::CaptureChanged(HWND new_owner) noexcept {
  // The capture passing between windows of the program keeps the clip; the capture going
  // elsewhere or nowhere ends it.
  if (!platform_.FromHwnd(new_owner)) EndClip();
}

void WineDragAssist::MessageDispatched(const MSG& msg) noexcept {
  jumped_ = false;
  if (!clip_.IsSet()) return;
  // The clip never outlives the capture, however the capture went.
  if (!CaptureIsOurs()) {
    EndClip();
    return;
  }
  if (msg.message == WM_MOUSEMOVE) {
    ::GetCursorPos(&reported_);
  } else if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == pointer_check_.Get()) {
    CheckPointer();
  }
}

}  // namespace platform::win32
