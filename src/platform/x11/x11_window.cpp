// Windows of the X11 backend: creation with what the window manager reads,
// the NativeWindow operations, and painting through the back buffer.
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/x11/x11_backend.h"
#include "tintova_icon_art.h"

namespace platform::x11 {
namespace {

constexpr long kWindowEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask |
                               PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                               FocusChangeMask | StructureNotifyMask;

// _MOTIF_WM_HINTS: its flags say that only the decorations are given, and
// those are none.
constexpr long kMotifDecorationsFlag = 2;

// _NET_WM_STATE client message actions.
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;
// The source of a request to the window manager: a normal application.
constexpr long kSourceApplication = 1;

// The icon at 16, 32 and 48 pixels, each a nearest-pixel enlargement of the
// one picture, as _NET_WM_ICON takes them: width, height, then the pixels.
std::vector<long> IconProperty() {
  std::vector<long> icon;
  for (const int factor : {1, 2, 3}) {
    const int side = kIconArtSize * factor;
    icon.push_back(side);
    icon.push_back(side);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        icon.push_back(static_cast<long>(kIconArt[(y / factor) * kIconArtSize + x / factor]));
      }
    }
  }
  return icon;
}

}  // namespace

X11Window::X11Window(X11Platform& platform, WindowListener& listener)
    : platform_(platform), listener_(listener), buffer_(platform.text(), 0, 0) {}

X11Window::~X11Window() { platform_.Unregister(*this); }

bool X11Window::Create(const WindowParams& params) {
  Connection& x = platform_.x();
  if (!x.TrueColorVisual()) {
    RecordFailure({0, "The X screen is not a true-colour screen."});
    return false;
  }
  bounds_ = params.bounds;
  if (bounds_.Width() < 1) bounds_.right = bounds_.left + 1;
  if (bounds_.Height() < 1) bounds_.bottom = bounds_.top + 1;
  dpi_ = platform_.Dpi();
  const Point at = platform_.screen().ToRoot(bounds_.TopLeft());
  XSetWindowAttributes attributes{};
  // No background: the back buffer covers every pixel, and clearing first
  // would flicker.
  attributes.background_pixmap = None;
  attributes.bit_gravity = NorthWestGravity;
  attributes.event_mask = kWindowEvents;
  ErrorTrap trap(x.display());
  window_ = UniqueWindow(
      x.display(),
      XCreateWindow(x.display(), x.root(), at.x, at.y, static_cast<unsigned>(bounds_.Width()),
                    static_cast<unsigned>(bounds_.Height()), 0, x.depth(), InputOutput, x.visual(),
                    CWBackPixmap | CWBitGravity | CWEventMask, &attributes));
  SetWindowManagerHints(params);
  if (trap.Failed()) {
    window_.Reset();
    return false;
  }
  buffer_.Resize(bounds_.Width(), bounds_.Height());
  Invalidate();
  platform_.Register(*this);
  return true;
}

void X11Window::SetWindowManagerHints(const WindowParams& params) {
  Connection& x = platform_.x();
  Display* d = x.display();
  const Atoms& a = x.atoms();
  x.SetProgramHints(id());
  // The program places and sizes the window itself.
  x.SetFixedPlaceAndSize(id(), {bounds_.Width(), bounds_.Height()});
  x.SetTitle(id(), params.title);

  Atom protocols[] = {a.wm_delete_window, a.net_wm_ping};
  XSetWMProtocols(d, id(), protocols, 2);
  x.SetCardinals(id(), a.net_wm_window_type, XA_ATOM,
                 {static_cast<long>(a.net_wm_window_type_normal)});
  // NOTE: _NET_WM_PID goes with WM_CLIENT_MACHINE, which says whose pid.
  char host[256] = {};
  gethostname(host, sizeof(host) - 1);
  x.SetText(id(), XA_WM_CLIENT_MACHINE, XA_STRING, host);
  x.SetCardinals(id(), a.net_wm_pid, XA_CARDINAL, {static_cast<long>(getpid())});
  x.SetCardinals(id(), a.net_wm_icon, XA_CARDINAL, IconProperty());
  if (params.borderless) {
    // NOTE: not override-redirect: the window keeps its task-list entry and
    // takes focus; the window manager only draws no frame.
    x.SetCardinals(id(), a.motif_wm_hints, a.motif_wm_hints, {kMotifDecorationsFlag, 0, 0, 0, 0});
  }
}

void X11Window::SetBounds(const Rect& r) {
  if (!window_ || r.Empty()) return;
  const bool resized = r.Width() != bounds_.Width() || r.Height() != bounds_.Height();
  bounds_ = r;
  if (resized) {
    // Before the request: the window manager holds the window to these.
    platform_.x().SetFixedPlaceAndSize(id(), {r.Width(), r.Height()});
    buffer_.Resize(r.Width(), r.Height());
    painted_ = false;
    Invalidate();
  }
  const Point at = platform_.screen().ToRoot(r.TopLeft());
  configure_serial_ = NextRequest(platform_.display());
  XMoveResizeWindow(platform_.display(), id(), at.x, at.y, static_cast<unsigned>(r.Width()),
                    static_cast<unsigned>(r.Height()));
  XFlush(platform_.display());
}

void X11Window::OnConfigure(const XConfigureEvent& event) {
  // Reports of a place asked for before the last one are out of date.
  if (event.serial < configure_serial_) return;
  // NOTE: the server's own report gives the place in the parent: on the
  // root only while no window manager framed the window. The window
  // manager reports each place it gives a framed window (ICCCM) with a
  // synthetic ConfigureNotify, on the root; the frame's own coming and
  // going tells nothing (it may stand anywhere at that moment).
  if (event.send_event || !framed_) {
    const Point at = platform_.screen().ToDesktop({event.x, event.y});
    bounds_ = Rect::FromSize(at.x, at.y, bounds_.Width(), bounds_.Height());
  }
  if (event.width != bounds_.Width() || event.height != bounds_.Height()) {
    bounds_.right = bounds_.left + event.width;
    bounds_.bottom = bounds_.top + event.height;
    buffer_.Resize(event.width, event.height);
    painted_ = false;
    Invalidate();
  }
}

void X11Window::OnReparent(const XReparentEvent& event) {
  framed_ = event.parent != platform_.x().root();
  if (framed_) return;
  // Back on the root (the window manager ended): the place is the event's.
  const Point at = platform_.screen().ToDesktop({event.x, event.y});
  bounds_ = Rect::FromSize(at.x, at.y, bounds_.Width(), bounds_.Height());
}

void X11Window::OnExpose(const XExposeEvent& event) {
  exposed_.Add(Rect::FromSize(event.x, event.y, event.width, event.height));
}

void X11Window::OnMapped(bool mapped) {
  mapped_ = mapped;
  // The server keeps nothing of an unmapped window's contents.
  if (!mapped) painted_ = false;
}

void X11Window::Show(bool visible) {
  if (!window_ || visible == visible_) return;
  visible_ = visible;
  if (visible) {
    XMapWindow(platform_.display(), id());
  } else {
    // Withdrawn, as ICCCM asks, so that the window manager forgets it too.
    XWithdrawWindow(platform_.display(), id(), platform_.x().screen());
  }
  XFlush(platform_.display());
}

void X11Window::Invalidate() {
  invalid_ = {};
  invalid_.Add({0, 0, bounds_.Width(), bounds_.Height()});
}

void X11Window::InvalidateRect(const Rect& r) {
  invalid_.Add(r.Intersect({0, 0, bounds_.Width(), bounds_.Height()}));
}

void X11Window::SetTitle(std::string_view title) {
  if (!window_) return;
  platform_.x().SetTitle(id(), title);
  XFlush(platform_.display());
}

bool X11Window::SetTopmost(bool topmost) {
  if (!window_) return false;
  topmost_ = topmost;
  ApplyTopmost();
  return true;
}

void X11Window::OnWindowManagerChanged() {
  if (topmost_ || keeps_above_) ApplyTopmost();
}

void X11Window::ApplyTopmost() {
  Connection& x = platform_.x();
  const Atom above = x.atoms().net_wm_state_above;
  const bool managed = platform_.wm().Supports(above);
  // NOTE: a window not yet mapped asks through its own _NET_WM_STATE; once
  // mapped, the window manager owns that property and takes requests. With
  // no window manager, the property tells the one that comes later.
  if (!visible_ || !platform_.wm().Running()) {
    std::vector<long> states;
    if (topmost_) states.push_back(static_cast<long>(above));
    x.SetCardinals(id(), x.atoms().net_wm_state, XA_ATOM, states);
  }
  if (visible_ && managed) {
    x.SendToWindowManager(id(), x.atoms().net_wm_state, topmost_ ? kStateAdd : kStateRemove,
                          static_cast<long>(above), 0, kSourceApplication);
  }
  // Without a window manager that keeps it on top, the window raises itself
  // whenever another comes over it.
  const bool keeps_above = topmost_ && !managed;
  if (keeps_above != keeps_above_) {
    keeps_above_ = keeps_above;
    platform_.KeepAboveChanged();
  }
  XFlush(x.display());
}

void X11Window::Minimize() {
  if (!window_) return;
  XIconifyWindow(platform_.display(), id(), platform_.x().screen());
  XFlush(platform_.display());
}

void X11Window::PostNotification(int code) { platform_.Post(*this, code); }

void X11Window::AddHint(const Rect& area, std::string_view text) {
  hints_.push_back({area, std::string(text)});
}

void X11Window::ClearHints() {
  platform_.ForgetHints(*this);
  hints_.clear();
}

void X11Window::DefineCursor(::Cursor cursor) {
  if (!window_ || cursor == defined_cursor_) return;
  defined_cursor_ = cursor;
  XDefineCursor(platform_.display(), id(), cursor);
}

void X11Window::PaintPending() {
  if (!mapped_) return;
  const Rect client{0, 0, bounds_.Width(), bounds_.Height()};
  if (!painted_) Invalidate();
  // Taken first: what the paint invalidates waits for the next turn.
  Damage show = std::exchange(invalid_, {});
  // One paint over the box around the areas (in memory that costs less than
  // a paint per area); only the areas go to the screen.
  const Rect paint = show.Bounds().Intersect(client);
  if (!paint.Empty()) {
    buffer_.SetPaintArea(paint);
    listener_.OnPaint(buffer_);
    buffer_.SetPaintArea(Surface::kEverywhere);
    painted_ = true;
  }
  for (const Rect& area : exposed_.Areas()) show.Add(area);
  exposed_ = {};
  for (const Rect& area : show.Areas()) {
    const Rect put = area.Intersect(client);
    if (!put.Empty()) platform_.PutPixels(id(), buffer_, put);
  }
}

}  // namespace platform::x11
