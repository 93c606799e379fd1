// The pointer: where it is, jumps (XWarpPointer), the capture (a pointer
// grab), cursors made from pictures, and moves of a window by its title.
#include <X11/cursorfont.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/x11/x11_backend.h"

namespace platform::x11 {
namespace {

constexpr unsigned kGrabEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// _NET_WM_MOVERESIZE directions, and the source of the request (a normal
// application).
constexpr long kMoveResizeMove = 8;
constexpr long kMoveResizeCancel = 11;
constexpr long kSourceApplication = 1;
// How often the button is checked while the window manager moves a window.
constexpr int kMoveWatchMs = 50;

const char* GrabFailure(int status) {
  switch (status) {
    case AlreadyGrabbed:
      return "Another program holds the pointer.";
    case GrabNotViewable:
      return "The window is not shown.";
    case GrabFrozen:
      return "Another program froze the pointer.";
    case GrabInvalidTime:
      return "Another program took the pointer after the input that asked for it.";
    default:
      return "The X server refused the pointer grab.";
  }
}

}  // namespace

std::optional<Point> X11Platform::PointerPosition() {
  if (move_at_) return screen_.ToDesktop(*move_at_);
  const auto pointer = x_.QueryPointer(x_.root());
  if (!pointer) return std::nullopt;
  return screen_.ToDesktop(pointer->on_root);
}

void X11Platform::MovePointer(Point to) {
  const Point at = screen_.ToRoot(to);
  jump_ = {NextRequest(display()), at};
  XWarpPointer(display(), None, x_.root(), 0, 0, 0, 0, at.x, at.y);
  XFlush(display());
}

void X11Platform::SetCapture(NativeWindow& native) {
  auto& window = static_cast<X11Window&>(native);
  X11Window* const previous = capture_;
  // A new capture shows the window's own cursor (None) until the program
  // shows another; taken again, it keeps the one it shows.
  const ::Cursor shape = previous == &window ? grab_cursor_ : None;
  const unsigned long serial = NextRequest(display());
  // NOTE: at the time of the input that asks for it, never CurrentTime: X
  // refuses a grab for input older than another program's grab since.
  const int status = XGrabPointer(display(), window.id(), False, kGrabEvents, GrabModeAsync,
                                  GrabModeAsync, None, shape, InputTime());
  if (status != GrabSuccess) {
    RecordFailure({static_cast<std::uint32_t>(status), GrabFailure(status)});
    return;
  }
  capture_ = &window;
  grab_cursor_ = shape;
  grab_serial_ = serial;
  tooltips_.Hide(false);
  if (previous != nullptr && previous != &window) previous->listener().OnCaptureLost();

  // NOTE: X reports a jump (XWarpPointer) at once, to the window under the
  // pointer then; Windows reports it later, to the window that holds the
  // capture by then. The new owner hears where the pointer is, in order
  // with the events that follow.
  const auto pointer = x_.QueryPointer(window.id());
  if (!pointer) return;
  XEvent move{};
  XMotionEvent& m = move.xmotion;
  m.type = MotionNotify;
  m.window = window.id();
  m.root = x_.root();
  m.x = pointer->in_window.x;
  m.y = pointer->in_window.y;
  m.x_root = pointer->on_root.x;
  m.y_root = pointer->on_root.y;
  m.state = pointer->held;
  m.is_hint = NotifyNormal;
  m.same_screen = True;
  XSendEvent(display(), window.id(), False, NoEventMask, &move);
  XFlush(display());
  ++capture_moves_current_;
}

void X11Platform::ReleaseCapture() {
  X11Window* const previous = std::exchange(capture_, nullptr);
  grab_cursor_ = None;
  capture_moves_current_ = 0;
  if (previous == nullptr) return;
  XUngrabPointer(display(), CurrentTime);
  // Done once this returns, as on Windows: other programs may take the
  // pointer then.
  XSync(display(), False);
  previous->listener().OnCaptureLost();
}

void X11Platform::LoseCapture() {
  grab_cursor_ = None;
  capture_moves_current_ = 0;
  if (X11Window* const previous = std::exchange(capture_, nullptr)) {
    previous->listener().OnCaptureLost();
  }
}

int X11Platform::CursorSize(int dpi) {
  // The sizes Windows uses: 32 at 96 DPI, in steps of 16 as the scale grows.
  return std::max(32, dpi / 3 / 16 * 16);
}

std::unique_ptr<platform::Cursor> X11Platform::CreateCursor(const CursorImage& image) {
  const int size = image.size;
  if (size <= 0 || image.pixels.size() != static_cast<std::size_t>(size) * size) {
    RecordFailure({0, "A cursor needs a picture."});
    return nullptr;
  }
  return std::make_unique<X11Cursor>(display(), x_.root(), image);
}

::Cursor X11Cursor::id() const {
  if (std::exchange(made_, true)) return cursor_.Get();
  const int size = image_.size;
  // Two bitmaps, rows padded to bytes, the leftmost pixel in the lowest bit:
  // the shape (1: black, 0: white) and the mask (1: shown).
  const int stride = (size + 7) / 8;
  std::vector<char> shape(static_cast<std::size_t>(stride) * size, 0);
  std::vector<char> mask(shape.size(), 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const CursorPixel p = image_.At(x, y);
      const auto bit = static_cast<char>(1 << (x % 8));
      const std::size_t at = static_cast<std::size_t>(y) * stride + x / 8;
      if (p != CursorPixel::kClear) mask[at] |= bit;
      // NOTE: X cursors have two colours and no inverting pixels; black is
      // the nearer on the light faces such pixels usually cover.
      if (p == CursorPixel::kBlack || p == CursorPixel::kInverted) shape[at] |= bit;
    }
  }
  Display* d = display_;
  const auto side = static_cast<unsigned>(size);
  ErrorTrap trap(d);
  const UniquePixmap shape_bitmap(d, XCreateBitmapFromData(d, root_, shape.data(), side, side));
  const UniquePixmap mask_bitmap(d, XCreateBitmapFromData(d, root_, mask.data(), side, side));
  XColor black{};
  XColor white{};
  white.red = white.green = white.blue = 0xFFFF;
  // The cursor keeps copies of the bitmaps.
  UniqueCursor cursor(d, XCreatePixmapCursor(d, shape_bitmap.Get(), mask_bitmap.Get(), &black,
                                             &white, static_cast<unsigned>(image_.hotspot.x),
                                             static_cast<unsigned>(image_.hotspot.y)));
  // A refused cursor leaves the pointer the arrow; LastError says why.
  if (trap.Failed()) return None;
  cursor_ = std::move(cursor);
  return cursor_.Get();
}

void X11Platform::ShowOnGrab(::Cursor shape) {
  grab_cursor_ = shape;
  XChangeActivePointerGrab(display(), kGrabEvents, shape, CurrentTime);
}

::Cursor X11Platform::Arrow() {
  if (!arrow_) arrow_ = UniqueCursor(display(), XCreateFontCursor(display(), XC_left_ptr));
  return arrow_.Get();
}

void X11Platform::ShowCursor(const platform::Cursor* cursor) {
  shown_cursor_ = cursor != nullptr ? static_cast<const X11Cursor*>(cursor)->id() : None;
  const ::Cursor shape = shown_cursor_ != None ? shown_cursor_ : Arrow();
  if (capture_ != nullptr) {
    // During the capture the grab's cursor shows, wherever the pointer is.
    ShowOnGrab(shape);
  } else {
    for (X11Window* window : windows_) {
      if (window->hovering) window->DefineCursor(shape);
    }
  }
  XFlush(display());
}

HitArea X11Platform::ChooseCursor(X11Window& window, Point client) {
  const HitArea area = window.listener().OnHitTest(client);
  if (area == HitArea::kClient) {
    // Over the client area the window shows its own shape, if it has one;
    // ShowCursor gives it to the window under the pointer.
    window.hovering = true;
    if (window.listener().OnSetCursor(client)) return area;
  }
  window.DefineCursor(Arrow());
  if (capture_ != nullptr) ShowOnGrab(Arrow());
  return area;
}

void X11Platform::RefreshCursor() {
  // The window of this program under the pointer, looked for from the root
  // down (through the window manager's frames).
  Window at = x_.root();
  std::optional<Connection::PointerState> pointer;
  X11Window* found = nullptr;
  for (int depth = 0; depth < 8 && found == nullptr; ++depth) {
    pointer = x_.QueryPointer(at);
    if (!pointer || pointer->child == None) break;
    found = Find(pointer->child);
    at = pointer->child;
  }
  if (found == nullptr) {
    if (capture_ != nullptr) ShowOnGrab(Arrow());
    return;
  }
  ChooseCursor(*found, found->ToClient(screen_.ToDesktop(pointer->on_root)));
  XFlush(display());
}

void X11Platform::StartTitleMove(X11Window& window, const XButtonEvent& event) {
  // The press's own grab brings the moves and the release until the pointer
  // moves; a click that does not move it moves nothing.
  title_move_ = {};
  title_move_.window = &window;
  title_move_.press = {event.x_root, event.y_root};
  title_move_.start = window.Bounds();
  title_move_.button = static_cast<int>(event.button);
}

void X11Platform::ContinueTitleMove(const XMotionEvent& event) {
  TitleMove& move = title_move_;
  if (move.by_window_manager) return;
  const Point delta{event.x_root - move.press.x, event.y_root - move.press.y};
  if (delta.x == 0 && delta.y == 0) return;
  if (!move.after_release && wm_.Supports(x_.atoms().net_wm_moveresize)) {
    // NOTE: _NET_WM_MOVERESIZE: the window manager takes the pointer with a
    // grab of its own, so the press's grab goes first. A move asked for once
    // the button is up would outlive it: the button is checked right before.
    XUngrabPointer(display(), event.time);
    if (LeftButtonHeld()) {
      x_.SendToWindowManager(move.window->id(), x_.atoms().net_wm_moveresize, move.press.x,
                             move.press.y, kMoveResizeMove, move.button, kSourceApplication);
      XFlush(display());
      move.by_window_manager = true;
      move.watch_timer = StartTimer(kMoveWatchMs, [this] { WatchWindowManagerMove(); });
      return;
    }
    // The button went up before the move could be asked for (the press, the
    // move and the release came at once): the window follows the queued
    // moves by itself until their release, holding nothing meanwhile.
    move.after_release = true;
  }
  // Without a window manager that moves windows, too, the window follows the
  // pointer.
  move.window->SetBounds(move.start.Offset(delta.x, delta.y));
}

void X11Platform::WatchWindowManagerMove() {
  TitleMove& move = title_move_;
  move.watch_timer = 0;
  if (move.window == nullptr) return;
  if (LeftButtonHeld()) {
    move.watch_timer = StartTimer(kMoveWatchMs, [this] { WatchWindowManagerMove(); });
    return;
  }
  // NOTE: the button is up. Where the window manager saw the release, its
  // move has ended and it ignores the cancel; where the release came before
  // its grab, the cancel ends the move that would follow the free pointer.
  x_.SendToWindowManager(move.window->id(), x_.atoms().net_wm_moveresize, 0, 0, kMoveResizeCancel,
                         0, kSourceApplication);
  XFlush(display());
  EndTitleMove();
}

bool X11Platform::LeftButtonHeld() const {
  const auto pointer = x_.QueryPointer(x_.root());
  return pointer && (pointer->held & Button1Mask) != 0;
}

void X11Platform::EndTitleMove() {
  if (title_move_.watch_timer != 0) StopTimer(title_move_.watch_timer);
  title_move_ = {};
}

}  // namespace platform::x11
