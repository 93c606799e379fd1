// The run loop of the X11 backend: posted notifications, X events turned
// into listener calls, timers and painting.
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/restore.h"
#include "platform/x11/x11_backend.h"

namespace platform::x11 {
namespace {

// Two presses of a button this close in time and place make a double click,
// as on Windows by default.
constexpr Time kDoubleClickMs = 500;
constexpr int kDoubleClickReach = 2;

std::optional<MouseButton> ButtonOf(unsigned button) {
  switch (button) {
    case Button1:
      return MouseButton::kLeft;
    case Button2:
      return MouseButton::kMiddle;
    case Button3:
      return MouseButton::kRight;
    default:
      // The wheel and the extra buttons.
      return std::nullopt;
  }
}

// The server time that input carries; nothing for other events and for
// those a client sent, which carry what the sender chose.
std::optional<Time> InputTimeOf(const XEvent& event) {
  if (event.xany.send_event) return std::nullopt;
  switch (event.type) {
    case ButtonPress:
    case ButtonRelease:
      return event.xbutton.time;
    case MotionNotify:
      return event.xmotion.time;
    case KeyPress:
    case KeyRelease:
      return event.xkey.time;
    case EnterNotify:
    case LeaveNotify:
      return event.xcrossing.time;
    default:
      return std::nullopt;
  }
}

}  // namespace

X11Window* X11Platform::Find(Window id) const {
  for (X11Window* window : windows_) {
    if (window->id() == id) return window;
  }
  return nullptr;
}

void X11Platform::ForEachWindow(const std::function<void(X11Window&)>& action) {
  const std::vector<X11Window*> windows = windows_;
  for (X11Window* window : windows) {
    if (std::find(windows_.begin(), windows_.end(), window) != windows_.end()) action(*window);
  }
}

void X11Platform::Register(X11Window& window) {
  windows_.push_back(&window);
  window.SetDpi(screen_.Dpi());
}

void X11Platform::Unregister(X11Window& window) {
  std::erase(windows_, &window);
  std::erase_if(posted_, [&](const Notification& n) { return n.window == &window; });
  if (capture_ == &window) {
    capture_ = nullptr;
    XUngrabPointer(display(), CurrentTime);
  }
  if (title_move_.window == &window) EndTitleMove();
  if (focused_ == &window) focused_ = nullptr;
  tooltips_.Forget(window);
  if (watching_stacking_) KeepAboveChanged();
}

void X11Platform::Post(X11Window& window, int code) {
  posted_.push_back({&window, code, ++posted_count_});
}

int X11Platform::StartTimer(int milliseconds, std::function<void()> callback) {
  const int id = next_timer_++;
  timers_.push_back(
      {id, Clock::now() + std::chrono::milliseconds(milliseconds), std::move(callback)});
  return id;
}

void X11Platform::StopTimer(int id) {
  std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

void X11Platform::FireTimers() {
  const Clock::time_point now = Clock::now();
  std::vector<int> due;
  for (const Timer& t : timers_) {
    if (t.due <= now) due.push_back(t.id);
  }
  for (const int id : due) {
    // A callback may stop a timer that was due too.
    const auto it =
        std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
    if (it == timers_.end()) continue;
    const std::function<void()> callback = std::move(it->callback);
    timers_.erase(it);
    callback();
  }
}

void X11Platform::DeliverPosted() {
  // What is posted while these are delivered waits for the next turn.
  const std::uint64_t last = posted_count_;
  while (!posted_.empty() && posted_.front().sequence <= last) {
    const Notification n = posted_.front();
    posted_.pop_front();
    n.window->listener().OnNotification(n.code);
  }
}

void X11Platform::WaitForWork(int max_wait_ms) {
  if (quit_ || !posted_.empty()) return;
  if (std::any_of(windows_.begin(), windows_.end(),
                  [](const X11Window* w) { return w->NeedsPaint(); })) {
    return;
  }
  if (XPending(display()) > 0) return;
  int timeout = max_wait_ms;
  if (!timers_.empty()) {
    Clock::time_point due = timers_.front().due;
    for (const Timer& t : timers_) due = std::min(due, t.due);
    const auto until = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()).count();
    const int wait = static_cast<int>(std::max<long>(until, 0));
    timeout = timeout < 0 ? wait : std::min(timeout, wait);
  }
  pollfd connection{ConnectionNumber(display()), POLLIN, 0};
  poll(&connection, 1, timeout);
}

void X11Platform::Turn(int max_wait_ms) {
  WaitForWork(max_wait_ms);
  DeliverPosted();
  Display* d = display();
  // The events here now; those that come meanwhile wait for the next turn.
  // Handling one may take others from the queue (moves are merged).
  for (int waiting = XPending(d);
       waiting > 0 && XEventsQueued(d, QueuedAlready) > 0 && !(quit_ && posted_.empty());
       --waiting) {
    XEvent event{};
    XNextEvent(d, &event);
    Dispatch(event);
  }
  if (check_app_focus_) CheckAppFocus();
  FireTimers();
  ForEachWindow([](X11Window& w) { w.PaintPending(); });
  XFlush(d);
}

int X11Platform::RunMessageLoop() {
  while (!(quit_ && posted_.empty())) Turn(-1);
  quit_ = false;
  return exit_code_;
}

void X11Platform::PostQuit(int exit_code) {
  quit_ = true;
  exit_code_ = exit_code;
}

void X11Platform::Dispatch(XEvent& event) {
  bool wm_changed = false;
  if (wm_.Handle(event, wm_changed)) {
    if (wm_changed) ForEachWindow([](X11Window& w) { w.OnWindowManagerChanged(); });
    return;
  }
  if (event.xany.window == x_.root() && OnRootChild(event)) return;
  bool scale_changed = false;
  if (screen_.Handle(event, scale_changed)) {
    if (scale_changed) OnScaleChanged();
    return;
  }
  if (clipboard_.Handle(event) || tooltips_.Handle(event)) return;
  if (const std::optional<Time> time = InputTimeOf(event)) input_time_ = *time;
  if (modal_ != nullptr && modal_->Handle(event)) return;
  if (event.type == MappingNotify) {
    XRefreshKeyboardMapping(&event.xmapping);
    return;
  }
  X11Window* window = Find(event.xany.window);
  if (window == nullptr || BlockedByModal(event)) return;
  switch (event.type) {
    case Expose:
      window->OnExpose(event.xexpose);
      break;
    case ConfigureNotify:
      window->OnConfigure(event.xconfigure);
      break;
    case ReparentNotify:
      window->OnReparent(event.xreparent);
      break;
    case MapNotify:
      window->OnMapped(true);
      break;
    case UnmapNotify:
      window->OnMapped(false);
      // NOTE: the server ends a grab whose window becomes unviewable.
      if (capture_ == window) LoseCapture();
      if (title_move_.window == window) EndTitleMove();
      tooltips_.Forget(*window);
      break;
    case ButtonPress:
    case ButtonRelease:
      OnButton(*window, event.xbutton);
      break;
    case MotionNotify: {
      // Only the latest of the real moves queued in a row for the window
      // matters. The move that a capture sends its owner stands apart: it
      // tells of the pointer at another moment than the real moves around
      // it, and OnMotion decides on it alone, so a run of moves ends there.
      XEvent next{};
      while (!event.xmotion.send_event && XEventsQueued(display(), QueuedAlready) > 0) {
        XPeekEvent(display(), &next);
        if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window ||
            next.xmotion.send_event) {
          break;
        }
        XNextEvent(display(), &event);
      }
      OnMotion(*window, event.xmotion);
      break;
    }
    case EnterNotify:
    case LeaveNotify:
      OnCrossing(*window, event.xcrossing);
      break;
    case FocusIn:
    case FocusOut:
      OnFocus(*window, event.xfocus);
      break;
    case ClientMessage:
      OnClientMessage(*window, event.xclient);
      break;
    default:
      break;
  }
}

bool X11Platform::BlockedByModal(const XEvent& event) {
  if (modal_ == nullptr) return false;
  switch (event.type) {
    case ButtonPress:
      modal_->Raise();
      return true;
    case ButtonRelease:
    case MotionNotify:
    case KeyPress:
    case KeyRelease:
    case EnterNotify:
    case LeaveNotify:
      return true;
    case ClientMessage:
      // No closing a window that the box blocks.
      return event.xclient.message_type == x_.atoms().wm_protocols &&
             static_cast<Atom>(event.xclient.data.l[0]) == x_.atoms().wm_delete_window;
    default:
      return false;
  }
}

void X11Platform::OnButton(X11Window& window, const XButtonEvent& event) {
  const std::optional<MouseButton> button = ButtonOf(event.button);
  if (!button) return;
  const bool press = event.type == ButtonPress;
  Point client{event.x, event.y};
  // NOTE: a press that X took before a jump of the program's own (a click
  // right after a drag's release, which jumps back) is heard only after
  // the jump; its release, made without moving, comes where the jump put
  // the pointer. The person let go where they pressed.
  std::optional<Point>& before_jump = pressed_before_jump_[event.button];
  if (press) {
    before_jump.reset();
    if (event.serial < jump_.serial) before_jump = Point{event.x_root, event.y_root};
  } else if (before_jump) {
    if (event.x_root == jump_.to.x && event.y_root == jump_.to.y) {
      client = {before_jump->x - (event.x_root - event.x),
                before_jump->y - (event.y_root - event.y)};
    }
    before_jump.reset();
  }
  MouseEvent report;
  report.button = *button;
  report.client = client;
  const bool left_before = (event.state & Button1Mask) != 0;
  report.left_held = event.button == Button1 ? press : left_before;
  if (press) {
    tooltips_.Hide(true);
    // Other buttons while the title moves the window go nowhere. A move that
    // follows queued moves after the button went up has ended by now.
    if (title_move_.window != nullptr) {
      if (!title_move_.after_release) return;
      EndTitleMove();
    }
    if (event.button == Button1 && capture_ == nullptr &&
        window.listener().OnHitTest(client) == HitArea::kCaption) {
      StartTitleMove(window, event);
      return;
    }
    const Point at{event.x_root, event.y_root};
    const bool twice = last_press_.window == window.id() && last_press_.button == event.button &&
                       event.time - last_press_.time <= kDoubleClickMs &&
                       std::abs(at.x - last_press_.at.x) <= kDoubleClickReach &&
                       std::abs(at.y - last_press_.at.y) <= kDoubleClickReach;
    report.action = twice ? MouseAction::kDoubleClick : MouseAction::kDown;
    // A third press starts a new pair.
    last_press_ = {twice ? None : window.id(), event.button, event.time, at};
  } else {
    if (title_move_.window != nullptr) {
      if (event.button == static_cast<unsigned>(title_move_.button)) EndTitleMove();
      return;
    }
    report.action = MouseAction::kUp;
  }
  const base::RestoreOnExit restore_place(pointer_event_);
  pointer_event_ = {&window, screen_.ToDesktop({event.x_root - event.x, event.y_root - event.y})};
  window.listener().OnMouse(report);
}

void X11Platform::OnMotion(X11Window& window, const XMotionEvent& event) {
  // NOTE: the move that SetCapture sends comes after whatever X queued
  // before it: when the capture has ended by then, or a move made since has
  // come, it tells of a place the pointer has left, and heard it would set
  // the cursor and the sample for that place.
  if (event.send_event) {
    if (capture_ != &window || capture_moves_current_ == 0) return;
    --capture_moves_current_;
  } else if (capture_ == &window && event.serial >= grab_serial_) {
    capture_moves_current_ = 0;
  }
  if (title_move_.window != nullptr) {
    // A move with the left button down belongs to the title move; one
    // without it came after the release, which ended the move.
    if ((event.state & Button1Mask) != 0) {
      ContinueTitleMove(event);
      return;
    }
    EndTitleMove();
  }
  const Point client{event.x, event.y};
  const Rect bounds = window.Bounds();
  const bool inside = Rect{0, 0, bounds.Width(), bounds.Height()}.Contains(client);
  if (capture_ == nullptr && inside) {
    // As on Windows: moves over the caption are the system's, and the
    // pointer has left the client area for them.
    if (ChooseCursor(window, client) == HitArea::kCaption) {
      tooltips_.Hide(false);
      if (window.hovering) {
        window.hovering = false;
        window.listener().OnMouseLeave();
      }
      return;
    }
    if ((event.state & (Button1Mask | Button2Mask | Button3Mask)) == 0) {
      tooltips_.PointerAt(window, client);
    }
  }
  if (inside) window.hovering = true;
  MouseEvent report;
  report.action = MouseAction::kMove;
  report.client = client;
  report.left_held = (event.state & Button1Mask) != 0;
  const base::RestoreOnExit restore_move(move_at_);
  move_at_ = Point{event.x_root, event.y_root};
  const base::RestoreOnExit restore_place(pointer_event_);
  pointer_event_ = {&window, screen_.ToDesktop({event.x_root - event.x, event.y_root - event.y})};
  window.listener().OnMouse(report);
}

void X11Platform::OnCrossing(X11Window& window, const XCrossingEvent& event) {
  if (event.detail == NotifyInferior) return;
  // The grab ended without ReleaseCapture: another program or the server
  // ended it. Reports of earlier grabs do not count.
  if (capture_ == &window && event.mode == NotifyUngrab && event.serial >= grab_serial_) {
    LoseCapture();
  }
  if (event.type != LeaveNotify) return;
  tooltips_.Hide(false);
  // NOTE: a grab (the window manager's, for a move) reports a leave with
  // mode NotifyGrab although the pointer stays over the window.
  if (event.mode == NotifyGrab || !window.hovering) return;
  window.hovering = false;
  window.listener().OnMouseLeave();
}

void X11Platform::OnFocus(X11Window& window, const XFocusChangeEvent& event) {
  // NOTE: grabs (a title move, a menu of another program) move the focus
  // with modes NotifyGrab and NotifyUngrab and move it back; those are no
  // activation. The details below tell of windows around the focus.
  if (event.mode != NotifyNormal && event.mode != NotifyWhileGrabbed) return;
  if (event.detail == NotifyPointer || event.detail == NotifyInferior ||
      event.detail == NotifyPointerRoot || event.detail == NotifyDetailNone) {
    return;
  }
  if (event.type == FocusIn) {
    if (focused_ == &window) return;
    if (!app_active_) SetAppActive(true);
    focused_ = &window;
    window.listener().OnActivate(true);
  } else {
    if (focused_ != &window) return;
    focused_ = nullptr;
    window.listener().OnActivate(false);
    // Whether the program lost the focus or only passed it on (to a box of
    // its own) shows once the events that came with this one are handled.
    check_app_focus_ = true;
  }
}

void X11Platform::CheckAppFocus() {
  check_app_focus_ = false;
  if (focused_ != nullptr || !app_active_) return;
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display(), &focus, &revert);
  if (Find(focus) != nullptr || (modal_ != nullptr && modal_->id() == focus)) return;
  SetAppActive(false);
}

void X11Platform::SetAppActive(bool active) {
  app_active_ = active;
  ForEachWindow([active](X11Window& w) { w.listener().OnAppActivate(active); });
}

void X11Platform::OnClientMessage(X11Window& window, const XClientMessageEvent& event) {
  if (event.message_type != x_.atoms().wm_protocols) return;
  const auto protocol = static_cast<Atom>(event.data.l[0]);
  if (protocol == x_.atoms().wm_delete_window) {
    window.listener().OnCloseRequest();
  } else if (protocol == x_.atoms().net_wm_ping) {
    // The window manager asks whether the program still answers.
    XEvent pong{};
    pong.xclient = event;
    pong.xclient.window = x_.root();
    XSendEvent(display(), x_.root(), False, SubstructureNotifyMask | SubstructureRedirectMask,
               &pong);
  }
}

void X11Platform::OnScaleChanged() {
  const int dpi = screen_.Dpi();
  ForEachWindow([dpi](X11Window& w) {
    const int old = w.Dpi();
    if (old == dpi) return;
    const Rect bounds = w.Bounds();
    // As Windows does: the window says what size it wants at the new scale,
    // then hears of the change with that size at its present corner.
    Size size{bounds.Width() * dpi / old, bounds.Height() * dpi / old};
    w.listener().OnDpiScaledSize(dpi, size);
    w.SetDpi(dpi);
    w.listener().OnDpiChanged(dpi,
                              Rect::FromSize(bounds.left, bounds.top, size.width, size.height));
  });
}

}  // namespace platform::x11
