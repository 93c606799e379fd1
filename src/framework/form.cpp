// The form: its window, its place and scale, its repaints, and the window's
// reports other than the mouse's (mouse.cpp).
#include "framework/form.h"

#include <algorithm>

#include "framework/application.h"
#include "framework/exceptions.h"
#include "framework/guarded.h"
#include "framework/runtime.h"

namespace framework {

Form::Form(std::string name)
    : Control(std::move(name)),
      listener_(*this),
      primary_scale_(Os().PrimaryMonitor().dpi),
      scale_(primary_scale_) {}

Form::~Form() {
  // Children go first, the last created first, then the window.
  while (!owned_.empty()) owned_.pop_back();
}

void Form::MakeWindow() {
  if (window_ != nullptr) return;
  FitOnMonitor();
  window_ =
      Os().CreateWindow({BoundsRect(), Caption(), border_style == BorderStyle::kNone}, listener_);
  if (window_ == nullptr) RaiseRefusedResource("Could not create a window.");
  // Before the window's own step, which may lay it out at another scale and
  // hand the hints anew.
  RegisterHints();
  WindowCreated();
  TellChildrenWindowCreated();
}

void Form::RegisterHints() {
  if (window_ == nullptr || TheApplication() == nullptr || !TheApplication()->show_hint) return;
  if (EffectiveShowHint() && !hint.empty()) window_->AddHint(ClientRect(), hint);
  RegisterChildHints(*window_);
}

bool Form::RepaintRequested(const base::Rect& r) const {
  return std::any_of(areas_requested_.begin(), areas_requested_.end(),
                     [&](const base::Rect& requested) { return requested.Intersect(r) == r; });
}

void Form::Invalidate() {
  // One request until the repaint: a fast drag asks at every move.
  constexpr base::Rect kWholeWindow = platform::Surface::kEverywhere;
  if (window_ == nullptr || RepaintRequested(kWholeWindow)) return;
  areas_requested_.assign(1, kWholeWindow);
  window_->Invalidate();
}

void Form::InvalidateRect(const base::Rect& r) {
  // The controls drawn on the window ask at every move of a fast drag too.
  if (window_ == nullptr || RepaintRequested(r)) return;
  areas_requested_.push_back(r);
  window_->InvalidateRect(r);
}

void Form::Place(const base::Rect& r) {
  Control::bounds_ = r;
  if (window_ != nullptr && window_->Bounds() != r) window_->SetBounds(r);
}

void Form::ApplyScale(const Scale& scale) {
  Control::ApplyScale(scale);
  // The hint areas moved with the children.
  if (window_ != nullptr) {
    window_->ClearHints();
    RegisterHints();
  }
}

void Form::SetBounds(int left, int top, int width, int height) {
  start_ = primary_scale_.Of(base::Point{left, top});
  Control::SetBounds(left, top, width, height);
}

base::Rect Form::ScaledPlace(const Scale& scale) const {
  // The window keeps its place on the screen; its size follows the scale.
  const base::Point at = HasWindow() ? Window()->Bounds().TopLeft() : start_;
  return base::Rect::FromSize(at.x, at.y, scale.Of(DesignBounds().Width()),
                              scale.Of(DesignBounds().Height()));
}

void Form::FitOnMonitor() {
  const platform::MonitorInfo monitor = Os().MonitorNearest(BoundsRect());
  if (monitor.dpi != scale_.Dpi()) {
    scale_ = Scale(monitor.dpi);
    ApplyScale(scale_);
  }
  const base::Rect r = BoundsRect();
  const base::Rect& work = monitor.work_area;
  // Wholly inside the work area; one larger than it keeps its top-left corner there.
  const base::Point at{std::max(work.left, std::min(r.left, work.right - r.Width())),
                       std::max(work.top, std::min(r.top, work.bottom - r.Height()))};
  if (at == r.TopLeft()) return;
  start_ = at;
  ApplyScale(scale_);
}

void Form::WindowCreated() {
  // The system knows best which screen the window stands on.
  const int dpi = Window()->Dpi();
  if (dpi != scale_.Dpi()) {
    scale_ = Scale(dpi);
    ApplyScale(scale_);
  }
}

void Form::ChangeScale(const Scale& scale) {
  scale_ = scale;
  ApplyScale(scale_);
  // Fonts of the old sizes are of no more use.
  Os().ReleaseFonts();
  Window()->Invalidate();
  on_scale_changed();
}

void Form::RunCreateEvent() {
  // Not guarded: a form that cannot finish its creation does not exist, and
  // its creator hears why.
  on_create();
}

void Form::Show() {
  MakeWindow();
  if (Window()->IsVisible()) return;
  Guarded([&] { on_show(); });
  Window()->Show(true);
}

void Form::Close() {
  on_close();
  if (TheApplication() != nullptr) TheApplication()->Terminate();
}

// ---- What the window reports --------------------------------------------------

void Form::WmPaint(platform::Surface& surface) {
  areas_requested_.clear();
  Guarded([&] {
    Canvas canvas(&surface, CurrentScale());
    canvas.FillRect(ClientRect(), Background());
    PaintChildren(canvas, surface.PaintArea());
  });
}

void Form::WmClose() {
  Guarded([&] { Close(); });
}

void Form::WmActivate(bool active) {
  Guarded([&] {
    // The form stays the application's active form once it is: the program
    // has no other to take that over.
    if (!active || active_) return;
    active_ = true;
    on_activate();
  });
}

void Form::WmActivateApp(bool active) {
  // The application's events follow the activation message, not inside it.
  if (HasWindow()) Window()->PostNotification(active ? kNotifyAppActivate : kNotifyAppDeactivate);
}

void Form::WmNotification(int code) {
  Guarded([&] {
    if (TheApplication() == nullptr) return;
    if (code == kNotifyAppActivate) TheApplication()->on_activate();
    if (code == kNotifyAppDeactivate) TheApplication()->on_deactivate();
  });
}

bool Form::WmDpiScaledSize(int dpi, base::Size& size) {
  const Scale scale(dpi);
  size = {scale.Of(DesignBounds().Width()), scale.Of(DesignBounds().Height())};
  return true;
}

void Form::WmDpiChanged(int dpi, const base::Rect& suggested) {
  Guarded([&] {
    // The system's place, with the size that the layout has at the new scale
    // (the system asked for it first, where it can).
    Window()->SetBounds(suggested);
    ChangeScale(Scale(dpi));
  });
}

}  // namespace framework
