// The help a drag needs under Wine to behave as it does on Windows, in one object. The Win32
// platform holds one only when it runs under Wine (or when a test asks for it) and calls its
// hooks around pointer jumps, the mouse capture and the dispatch of each message, and hands it
// first each message of a move by the title; without it the platform makes the plain Win32
// calls, as on Windows.
//
// Four faults of Wine 8 (with X11) in a drag are met here:
// - A jump while a button is held: Wine warps the X pointer under a grab of its own that it
//   drops at once, which ends the implicit grab of the press; X then reports no more moves
//   outside our windows and no release, and the drag is stranded. While a pointer clip is set,
//   Wine holds the pointer grabbed itself and everything arrives. The clip is tied to the
//   capture: it is set only while one of our windows holds the capture (before the jump, or when
//   a capture is taken right after the jump), and it ends with that capture, at the latest after
//   the message during which the capture went, whatever the order of the buttons and wherever
//   they are released. A clip of the whole virtual screen is no clip to Wine, so the clip leaves
//   out one row or column at the edge farthest from the pointer, and another edge once the
//   pointer comes near it: every pixel stays within reach.
// - While the clip is set, Wine can believe the pointer is far from where X has it: it takes
//   XInput2 raw motion as a relative move, and a device that reports absolute positions (XTest,
//   remote desktops) gives the position itself, so the pointer lands by that much further on,
//   mostly in the clip's far corner, until X's own report of the same motion puts it back. That
//   report can come late, and a change of the clip makes Wine drop those on their way. Wine's
//   GetCursorPos asks X once no input has come for 100 ms, but reports no move there. So while
//   the clip is set the pointer is checked every 150 ms: where X has it elsewhere than at the
//   last move reported, a move is reported there; and the clip's edge changes only at a check,
//   never on a report that X's next one may contradict.
// - The move that a jump reports is routed at the moment of the jump, to the window that holds
//   the capture then; on Windows it is reported when the thread next reads its queue, to
//   whichever window holds the capture by then. A capture taken right after a jump gets that
//   move posted.
// - A jump to where Wine believes the pointer already is does nothing, even when X has the
//   pointer elsewhere (a release queued before an earlier jump moved Wine's idea of it back):
//   such a jump goes one pixel aside first.
//
// And one of a move by the title: Wine asks the window manager to move the window for the button
// it believes held, also when the release came together with the press (a tap); the window
// manager's move then holds the pointer with no button down until the next click. The program
// moves the window itself under its own capture instead (TitleMove).
#pragma once

#include <cstdint>

#include "platform/win32/win32_handles.h"

namespace platform::win32 {

class Win32Platform;

// A pointer clip (ClipCursor) that this program set, cleared when it ends.
class PointerClip {
 public:
  PointerClip() = default;
  PointerClip(const PointerClip&) = delete;
  PointerClip& operator=(const PointerClip&) = delete;
  ~PointerClip() { Clear(); }
  bool IsSet() const noexcept { return set_; }
  void Set(const RECT& r) noexcept;
  void Clear() noexcept;

 private:
  bool set_ = false;
};

// A timer of this thread (SetTimer without a window), killed when it ends. Its WM_TIMER comes
// through the message loop with no window.
struct KillThreadTimer {
  void operator()(UINT_PTR id) const noexcept { ::KillTimer(nullptr, id); }
};
using UniqueThreadTimer = Unique<UINT_PTR, KillThreadTimer>;

// A move of a window by its title under the program's own capture, as Windows' loop for it
// makes one: the window follows the pointer from the press until the button is up, and Escape
// puts it back.
class TitleMove {
 public:
  // Whether `message` to `hwnd` belongs to a title move, which is then done: the command that
  // starts one, and while one runs, the mouse input, Escape and the loss of the capture.
  bool Takes(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

 private:
  void Start(HWND hwnd, POINT grip) noexcept;
  // Puts the window where the pointer at `pointer` (on the screen) takes it.
  void Follow(POINT pointer) noexcept;
  void End() noexcept;

  HWND hwnd_ = nullptr;  // the window that moves, while a move runs
  POINT grip_{};         // where the pointer was on the screen when the move began
  POINT origin_{};       // where the window's top-left corner was then
};

class WineDragAssist {
 public:
  // An edge of the virtual screen.
  enum class Edge : std::uint8_t { kLeft, kTop, kRight, kBottom };

  explicit WineDragAssist(const Win32Platform& platform) noexcept : platform_(platform) {}

  // The pointer is about to jump to `target` (screen coordinates).
  void BeforeJump(POINT target) noexcept;
  // `owner` has just taken the capture.
  void AfterCapture(HWND owner) noexcept;
  // The program has just released the capture.
  void AfterReleaseCapture() noexcept;
  // WM_CAPTURECHANGED reached one of our windows; `new_owner` gains the capture.
  void CaptureChanged(HWND new_owner) noexcept;
  // `msg` has been dispatched.
  void MessageDispatched(const MSG& msg) noexcept;
  // Whether `message` to `hwnd` belongs to a move by the title, which the assistance makes.
  bool TitleMoveTakes(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    return title_move_.Takes(hwnd, message, wparam, lparam);
  }

 private:
  bool CaptureIsOurs() const noexcept;
  // Sets the clip when a button is held; the clip lasts until the capture ends.
  void ClipWhileHeld(POINT pointer) noexcept;
  // Clips the pointer to the virtual screen less the edge farthest from `pointer`, and checks
  // the pointer while the clip lasts.
  void ClipAwayFrom(POINT pointer) noexcept;
  void EndClip() noexcept;
  // Makes Wine ask X where the pointer is, once it is due to; reports a move when the pointer is
  // not where the last one was reported, and moves the clip's left-out edge when the pointer is
  // near it.
  void CheckPointer() noexcept;

  const Win32Platform& platform_;
  PointerClip clip_;
  Edge left_out_ = Edge::kRight;  // the edge that the clip leaves out
  RECT clipped_screen_{};         // the virtual screen when the clip was set
  UniqueThreadTimer pointer_check_;
  POINT reported_{};  // where the pointer was when the last move was reported, during the clip
  // The pointer jumped since the last message was dispatched.
  bool jumped_ = false;
  TitleMove title_move_;
};

}  // namespace platform::win32
