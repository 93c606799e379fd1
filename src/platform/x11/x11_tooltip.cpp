#include "platform/x11/x11_tooltip.h"

#include <algorithm>

#include "base/scale.h"
#include "platform/linux/linux_tooltip.h"
#include "platform/x11/x11_backend.h"

namespace platform::x11 {
namespace {

// Windows' default timing: the pointer rests this long before a tip shows,
// a tip shows this soon after another, and goes by itself after this.
constexpr int kInitialDelayMs = 500;
constexpr int kReshowDelayMs = 100;
constexpr int kAutoPopMs = 5000;

// How far below the pointer's hotspot the tip stands (clear of the arrow),
// in layout units at 96 DPI.
constexpr int kBelowPointer = 20;

}  // namespace

Tooltips::Tooltips(X11Platform& platform) : platform_(platform), picture_(platform.text(), 0, 0) {}

Tooltips::~Tooltips() { StopTimer(); }

void Tooltips::PointerAt(X11Window& window, Point client) {
  const std::vector<X11Window::Hint>& hints = window.hints();
  int hint = -1;
  for (std::size_t i = 0; i < hints.size() && hint < 0; ++i) {
    if (hints[i].area.Contains(client)) hint = static_cast<int>(i);
  }
  pointer_ = client;
  if (&window == window_ && hint == hint_) {
    // While a tip shows, moves over its area keep it; before, the pointer
    // must rest.
    if (!shown_ && timer_ != 0) StartTimer(kInitialDelayMs, true);
    return;
  }
  const bool was_shown = shown_;
  if (shown_) XUnmapWindow(platform_.display(), tip_.Get());
  shown_ = false;
  StopTimer();
  window_ = &window;
  hint_ = hint;
  if (hint != suppressed_) suppressed_ = -1;
  if (hint < 0 || hint == suppressed_) return;
  StartTimer(was_shown ? kReshowDelayMs : kInitialDelayMs, true);
}

void Tooltips::Hide(bool until_next_hint) {
  StopTimer();
  if (shown_) XUnmapWindow(platform_.display(), tip_.Get());
  shown_ = false;
  if (until_next_hint) {
    suppressed_ = hint_;
  } else {
    window_ = nullptr;
    hint_ = -1;
    suppressed_ = -1;
  }
}

void Tooltips::Forget(const X11Window& window) {
  if (window_ == &window) Hide(false);
}

bool Tooltips::Handle(const XEvent& event) {
  if (!tip_ || event.xany.window != tip_.Get()) return false;
  if (event.type == Expose) {
    const XExposeEvent& e = event.xexpose;
    platform_.PutPixels(tip_.Get(), picture_, Rect::FromSize(e.x, e.y, e.width, e.height));
  }
  return true;
}

void Tooltips::StopTimer() {
  if (timer_ != 0) platform_.StopTimer(timer_);
  timer_ = 0;
}

void Tooltips::StartTimer(int milliseconds, bool show) {
  StopTimer();
  timer_ = platform_.StartTimer(milliseconds, [this, show] {
    timer_ = 0;
    if (show) {
      Show();
    } else {
      Hide(true);
    }
  });
}

void Tooltips::Show() {
  if (window_ == nullptr || hint_ < 0 || hint_ >= static_cast<int>(window_->hints().size())) {
    return;
  }
  const std::string& text = window_->hints()[static_cast<std::size_t>(hint_)].text;
  if (text.empty()) return;
  const base::Scale scale(window_->Dpi());
  const Size size = linux_desktop::DrawTooltip(picture_, platform_.text(), text, window_->Dpi());
  const int line = scale.Line();

  // Below the pointer, kept on its monitor.
  const Point pointer = window_->ClientToScreen(pointer_);
  const Rect monitor =
      platform_.screen().Nearest(Rect::FromSize(pointer.x, pointer.y, 1, 1)).bounds;
  Point at{pointer.x, pointer.y + scale.Of(kBelowPointer)};
  if (at.x + size.width > monitor.right) at.x = std::max(monitor.left, monitor.right - size.width);
  if (at.y + size.height > monitor.bottom) at.y = pointer.y - size.height - line;

  Display* d = platform_.display();
  Connection& x = platform_.x();
  if (!tip_) {
    XSetWindowAttributes attributes{};
    // NOTE: override-redirect: the window manager neither frames nor
    // focuses it, and it shows above the windows it manages.
    attributes.override_redirect = True;
    attributes.save_under = True;
    attributes.background_pixmap = None;
    attributes.event_mask = ExposureMask;
    tip_ = UniqueWindow(
        d,
        XCreateWindow(d, x.root(), 0, 0, 1, 1, 0, x.depth(), InputOutput, x.visual(),
                      CWOverrideRedirect | CWSaveUnder | CWBackPixmap | CWEventMask, &attributes));
    x.SetCardinals(tip_.Get(), x.atoms().net_wm_window_type, XA_ATOM,
                   {static_cast<long>(x.atoms().net_wm_window_type_tooltip)});
  }
  const Point root = platform_.screen().ToRoot(at);
  XMoveResizeWindow(d, tip_.Get(), root.x, root.y, static_cast<unsigned>(size.width),
                    static_cast<unsigned>(size.height));
  XMapRaised(d, tip_.Get());
  shown_ = true;
  StartTimer(kAutoPopMs, false);
}

}  // namespace platform::x11
