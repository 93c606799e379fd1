#include "platform/x11/x11_window_manager.h"

#include <algorithm>

#include "platform/x11/x11_backend.h"

namespace platform::x11 {
namespace {

// Whether a request of a ForeignWindowRequests failed.
bool g_foreign_request_failed = false;

int NoteForeignError(Display* /*display*/, XErrorEvent* /*event*/) {
  g_foreign_request_failed = true;
  return 0;
}

}  // namespace

ForeignWindowRequests::ForeignWindowRequests(Display* display) : display_(display) {
  // Errors of earlier requests go to the handler they were made under.
  XSync(display_, False);
  g_foreign_request_failed = false;
  previous_handler_ = XSetErrorHandler(&NoteForeignError);
}

ForeignWindowRequests::~ForeignWindowRequests() {
  XSync(display_, False);
  XSetErrorHandler(previous_handler_);
}

bool ForeignWindowRequests::Failed() {
  XSync(display_, False);
  return g_foreign_request_failed;
}

bool WindowManager::Running() {
  if (!read_) Read();
  return check_ != None;
}

bool WindowManager::Supports(Atom hint) {
  if (!read_) Read();
  return std::find(supported_.begin(), supported_.end(), static_cast<long>(hint)) !=
         supported_.end();
}

bool WindowManager::Handle(const XEvent& event, bool& changed) {
  const Atoms& a = x_.atoms();
  const bool root_changed = event.type == PropertyNotify && event.xproperty.window == x_.root() &&
                            (event.xproperty.atom == a.net_supporting_wm_check ||
                             event.xproperty.atom == a.net_supported);
  // The supporting window reports its own end, and the root, where its
  // children are watched, reports it too.
  const bool check_gone =
      event.type == DestroyNotify && check_ != None && event.xdestroywindow.window == check_;
  if (!root_changed && !check_gone) return false;
  if (check_gone) check_ = None;
  changed = Read() || changed;
  return true;
}

bool WindowManager::Read() {
  const Window old_check = check_;
  const std::vector<long> old_supported = supported_;
  const bool first = !read_;
  read_ = true;
  check_ = None;
  supported_.clear();

  const Atoms& a = x_.atoms();
  const std::vector<long> named = x_.ReadCardinals(x_.root(), a.net_supporting_wm_check, XA_WINDOW);
  if (!named.empty() && named[0] != 0) {
    const auto window = static_cast<Window>(named[0]);
    ForeignWindowRequests requests(x_.display());
    // NOTE: watched before it is read: a window that goes after this
    // reports its end; one gone before makes the read fail.
    XSelectInput(x_.display(), window, StructureNotifyMask);
    const std::vector<long> itself = x_.ReadCardinals(window, a.net_supporting_wm_check, XA_WINDOW);
    if (!requests.Failed() && !itself.empty() && static_cast<Window>(itself[0]) == window) {
      check_ = window;
      supported_ = x_.ReadCardinals(x_.root(), a.net_supported, XA_ATOM);
    }
  }
  return first || check_ != old_check || supported_ != old_supported;
}

void X11Platform::KeepAboveChanged() {
  const bool any = std::any_of(windows_.begin(), windows_.end(),
                               [](const X11Window* w) { return w->KeepsAboveItself(); });
  if (any != watching_stacking_) {
    watching_stacking_ = any;
    // The root's other events (its properties, for the scale and the window
    // manager) stay selected.
    XWindowAttributes attributes{};
    XGetWindowAttributes(display(), x_.root(), &attributes);
    const long mask = any ? attributes.your_event_mask | SubstructureNotifyMask
                          : attributes.your_event_mask & ~SubstructureNotifyMask;
    XSelectInput(display(), x_.root(), mask);
  }
  if (any) RaiseKeptAbove();
}

bool X11Platform::OnRootChild(const XEvent& event) {
  Window child = None;
  switch (event.type) {
    case MapNotify:
      child = event.xmap.window;
      break;
    case ConfigureNotify:
      child = event.xconfigure.window;
      break;
    case CirculateNotify:
      child = event.xcirculate.window;
      break;
    case CreateNotify:
    case DestroyNotify:
    case UnmapNotify:
    case ReparentNotify:
    case GravityNotify:
      return true;
    default:
      return false;
  }
  if (watching_stacking_ && Find(child) == nullptr) RaiseKeptAbove();
  return true;
}

void X11Platform::RaiseKeptAbove() {
  ForEachWindow([this](X11Window& w) {
    if (w.KeepsAboveItself() && w.IsMapped() && CoveredByAnother(w)) {
      XRaiseWindow(display(), w.id());
    }
  });
  XFlush(display());
}

bool X11Platform::CoveredByAnother(const X11Window& window) {
  Display* d = display();
  ForeignWindowRequests requests(d);
  // The child of the root that holds the window: its frame, if it has one.
  Window top = window.id();
  for (;;) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, top, &root, &parent, &children, &count)) return false;
    const XMemory<Window> owned(children);
    if (parent == root || parent == None) break;
    top = parent;
  }
  XWindowAttributes own{};
  if (!XGetWindowAttributes(d, top, &own)) return false;
  const Rect area = Rect::FromSize(own.x, own.y, own.width, own.height);

  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, x_.root(), &root, &parent, &children, &count)) return false;
  const XMemory<Window> owned(children);
  // Bottom to top: what lies after the window's own stands above it.
  const Window* const end = children + count;
  const Window* const at = std::find(static_cast<const Window*>(children), end, top);
  for (const Window* above = at == end ? end : at + 1; above != end; ++above) {
    if (Find(*above) != nullptr || (modal_ != nullptr && modal_->id() == *above)) continue;
    XWindowAttributes other{};
    if (!XGetWindowAttributes(d, *above, &other)) continue;
    // NOTE: override-redirect windows (menus, tips) stand above even the
    // topmost band, as they do on Windows.
    if (other.map_state != IsViewable || other.override_redirect) continue;
    const Rect covers = Rect::FromSize(other.x, other.y, other.width + 2 * other.border_width,
                                       other.height + 2 * other.border_width);
    if (!covers.Intersect(area).Empty()) return true;
  }
  return false;
}

}  // namespace platform::x11
