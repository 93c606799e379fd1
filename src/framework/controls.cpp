#include "framework/controls.h"

#include <algorithm>

#include "framework/application.h"
#include "framework/exceptions.h"
#include "framework/mouse.h"
#include "framework/runtime.h"

namespace framework {
namespace {

// No exception crosses the system's dispatch: it goes to the error box.
template <class F>
void Guarded(F&& body) {
  try {
    body();
  } catch (const std::exception& error) {
    if (TheApplication() != nullptr) TheApplication()->HandleException(error);
  }
}

}  // namespace

// ---- Control ---------------------------------------------------------------

Control::~Control() {
  if (Application* application = TheApplication()) application->Mouse().Forget(*this);
  for (Control* child : controls_) child->parent_ = nullptr;
  if (Form* host = Host(); host != nullptr && host->hover_ == this) host->hover_ = nullptr;
  if (parent_ != nullptr) std::erase(parent_->controls_, this);
}

void Control::SetParent(Control* parent) {
  if (parent_ != nullptr) std::erase(parent_->controls_, this);
  parent_ = parent;
  if (parent_ != nullptr) parent_->controls_.push_back(this);
}

Form* Control::Host() const {
  const Control* root = this;
  while (root->parent_ != nullptr) root = root->parent_;
  return root->IsForm() ? static_cast<Form*>(const_cast<Control*>(root)) : nullptr;
}

base::Rect Control::RectInHost() const {
  if (IsForm()) return ClientRect();
  base::Rect r = bounds_;
  for (const Control* c = parent_; c != nullptr && !c->IsForm(); c = c->parent_) {
    r = r.Offset(c->bounds_.left, c->bounds_.top);
  }
  return r;
}

void Control::PaintChildren(Canvas& canvas, const base::Rect& area) {
  for (Control* child : controls_) {
    if (!child->Visible()) continue;
    // Drawing outside the area would be clipped away: a drag repaints a few
    // controls' areas at every move.
    if (!child->RectInHost().Intersect(area).Empty()) child->Paint(canvas);
    child->PaintChildren(canvas, area);
  }
}

Control* Control::ControlAt(base::Point in_host) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    Control* child = *it;
    if (!child->Visible() || !child->RectInHost().Contains(in_host)) continue;
    Control* deeper = child->ControlAt(in_host);
    return deeper != nullptr ? deeper : child;
  }
  return nullptr;
}

void Control::TellChildrenWindowCreated() {
  for (Control* child : controls_) {
    child->WindowCreated();
    child->TellChildrenWindowCreated();
  }
}

void Control::RegisterChildHints(platform::NativeWindow& host) const {
  for (const Control* child : controls_) {
    if (child->EffectiveShowHint() && !child->hint.empty()) {
      host.AddHint(child->RectInHost(), child->hint);
    }
    child->RegisterChildHints(host);
  }
}

void Control::SetBounds(int left, int top, int width, int height) {
  design_ = base::Rect::FromSize(left, top, width, height);
  ApplyScale(CurrentScale());
}

Scale Control::CurrentScale() const {
  return parent_ != nullptr ? parent_->CurrentScale() : Scale();
}

base::Rect Control::DesignInForm() const {
  if (parent_ == nullptr) return {0, 0, design_.Width(), design_.Height()};
  const base::Point origin = parent_->DesignInForm().TopLeft();
  return design_.Offset(origin.x, origin.y);
}

base::Rect Control::ScaledPlace(const Scale& scale) const {
  // Where the parent lies in the form: in its host, unless it is the form.
  const base::Point parent =
      parent_ != nullptr && !parent_->IsForm() ? parent_->RectInHost().TopLeft() : base::Point{};
  return scale.Edges(DesignInForm()).Offset(-parent.x, -parent.y);
}

void Control::ApplyScale(const Scale& scale) {
  Place(ScaledPlace(scale));
  for (Control* child : controls_) child->ApplyScale(scale);
}

void Control::Place(const base::Rect& r) {
  if (r == bounds_) return;
  Invalidate();
  bounds_ = r;
  Invalidate();
}

base::Point Control::ClientToScreen(base::Point p) const {
  if (IsForm()) {
    const auto* self = static_cast<const Form*>(this);
    if (self->HasWindow()) return self->Window()->ClientToScreen(p);
  }
  if (parent_ == nullptr) return {p.x + bounds_.left, p.y + bounds_.top};
  return parent_->ClientToScreen({p.x + bounds_.left, p.y + bounds_.top});
}

void Control::SetCaption(std::string_view caption) {
  if (caption_ == caption) return;
  caption_.assign(caption.data(), caption.size());
  Changed();
}

void Control::SetBackground(Color color) {
  if (color_ == color) return;
  color_ = color;
  Changed();
}

const Font& Control::EffectiveFont() const {
  if (own_font_ || parent_ == nullptr) return font_;
  return parent_->EffectiveFont();
}

void Control::SetFont(const Font& font) {
  font_ = font;
  own_font_ = true;
  Changed();
}

void Control::SetFontColor(Color color) {
  if (!own_font_) {
    font_ = EffectiveFont();
    own_font_ = true;
  }
  if (font_.color == color) return;
  font_.color = color;
  Changed();
}

bool Control::EffectiveShowHint() const {
  if (!parent_show_hint || parent_ == nullptr) return show_hint;
  return parent_->EffectiveShowHint();
}

void Control::Invalidate() {
  if (Form* host = Host()) host->InvalidateRect(RectInHost());
}

bool Control::HasMouseCapture() const {
  return TheApplication() != nullptr && TheApplication()->Mouse().Holder() == this;
}

void Control::SetMouseCapture(bool capture) {
  if (capture == HasMouseCapture()) return;
  Form* window = Host();
  if (window == nullptr || !window->HasWindow()) return;
  if (capture) {
    CaptureMouseFor(*this, *window);
  } else {
    ReleaseMouse();
  }
}

void Control::HandleMouse(const platform::MouseEvent& event, base::Point local) {
  const MouseArgs args{event.button, local};
  const bool left = event.button == MouseButton::kLeft;
  const bool left_press = left && (event.action == platform::MouseAction::kDown ||
                                   event.action == platform::MouseAction::kDoubleClick);
  TheApplication()->Mouse().Note(*this, left_press, event.left_held);
  switch (event.action) {
    case platform::MouseAction::kMove:
      MouseMove(args);
      return;
    case platform::MouseAction::kDoubleClick:
    case platform::MouseAction::kDown:
      // A left press captures the mouse for the control until the release.
      if (left) SetMouseCapture(true);
      MouseDown(args);
      return;
    case platform::MouseAction::kUp:
      if (left) SetMouseCapture(false);
      MouseUp(args);
      return;
  }
}

void Control::CancelMode() {
  if (!HasMouseCapture()) return;
  const bool left_pending = TheApplication()->Mouse().LeftPressOwner() == this;
  SetMouseCapture(false);
  // The release that the capture would have brought never comes: make it.
  if (left_pending) {
    HandleMouse({platform::MouseAction::kUp, platform::MouseButton::kLeft, {-1, -1}, false},
                {-1, -1});
  }
}

// ---- Panel, PaintBox ------------------------------------------------------

void Panel::Paint(Canvas& canvas) {
  base::Rect r = PaintRect();
  canvas.FillRect(r, Background());
  if (bevel == BevelCut::kRaised) canvas.Frame3D(r, kButtonHighlight, kButtonShadow);
  if (bevel == BevelCut::kLowered) canvas.Frame3D(r, kButtonShadow, kButtonHighlight);
  if (bevel != BevelCut::kNone) r = r.Inflate(-canvas.scale().Line());
  canvas.TextRect(r, Caption(), EffectiveFont(), platform::HAlign::kCenter,
                  platform::VAlign::kCenter);
}

void PaintBox::WindowCreated() {
  if (buffer_ == nullptr)
    buffer_ = std::make_unique<PixelBuffer>(Width(), Height(), CurrentScale());
}

void PaintBox::ApplyScale(const Scale& scale) {
  Control::ApplyScale(scale);
  if (buffer_ == nullptr) return;
  if (buffer_->Width() == Width() && buffer_->Height() == Height() &&
      buffer_->canvas().scale() == scale) {
    return;
  }
  // Made before the old one goes: a refusal leaves the old one in place.
  auto buffer = std::make_unique<PixelBuffer>(Width(), Height(), scale);
  buffer_ = std::move(buffer);
}

void PaintBox::Paint(Canvas& canvas) {
  if (buffer_ == nullptr) return;
  const base::Rect all{0, 0, buffer_->Width(), buffer_->Height()};
  const base::Point at = PaintRect().TopLeft();
  canvas.Surface().StretchCopy(all.Offset(at.x, at.y), buffer_->Surface(), all);
}

// ---- Label, Bevel -----------------------------------------------------------

void Label::Paint(Canvas& canvas) {
  canvas.FillRect(PaintRect(), Background());
  canvas.TextRect(PaintRect(), Caption(), EffectiveFont(), alignment, vertical_alignment);
}

void Bevel::Paint(Canvas& canvas) {
  if (style == BevelCut::kRaised) {
    canvas.Frame3D(PaintRect(), kButtonHighlight, kButtonShadow);
  } else {
    canvas.Frame3D(PaintRect(), kButtonShadow, kButtonHighlight);
  }
}

// ---- FlatButton -------------------------------------------------------------

void FlatButton::Paint(Canvas& canvas) {
  const base::Rect r = PaintRect();
  const bool pushed = pressed_ && tracking_;
  const bool sunken = pushed || down_;
  if (sunken) {
    canvas.Frame3D(r, kButtonShadow, kButtonHighlight);
  } else if (!flat || mouse_in_) {
    canvas.Frame3D(r, kButtonHighlight, kButtonShadow);
  }
  // A toggle held down shows a checkered face while the pointer is elsewhere.
  const int line = canvas.scale().Line();
  if (down_ && !pushed && (!flat || !mouse_in_)) {
    canvas.Surface().FillChecker(r.Inflate(-line), ResolveColor(kButtonFace),
                                 ResolveColor(kButtonHighlight));
  }
  canvas.TextRect(sunken ? r.Offset(line, line) : r, Caption(), EffectiveFont(),
                  platform::HAlign::kCenter, platform::VAlign::kCenter);
}

void FlatButton::MouseEnter() {
  if (mouse_in_) return;
  mouse_in_ = true;
  if (flat) Changed();
}

void FlatButton::MouseLeave() {
  if (!mouse_in_) return;
  mouse_in_ = false;
  if (flat) Changed();
}

void FlatButton::MouseDown(const MouseArgs& args) {
  Control::MouseDown(args);
  if (args.button != MouseButton::kLeft) return;
  pressed_ = true;
  tracking_ = true;
  Changed();
}

void FlatButton::MouseMove(const MouseArgs& args) {
  Control::MouseMove(args);
  if (!pressed_) return;
  const bool over = ClientRect().Contains(args.at);
  if (over == tracking_) return;
  tracking_ = over;
  Changed();
}

void FlatButton::MouseUp(const MouseArgs& args) {
  Control::MouseUp(args);
  if (args.button != MouseButton::kLeft || !pressed_) return;
  pressed_ = false;
  tracking_ = false;
  const bool clicked = ClientRect().Contains(args.at);
  if (clicked && toggle) down_ = !down_;
  Changed();
  if (clicked) Click();
}

// ---- Form --------------------------------------------------------------------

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

// ---- Form: what the window reports --------------------------------------------

void Form::WmPaint(platform::Surface& surface) {
  areas_requested_.clear();
  Guarded([&] {
    Canvas canvas(&surface, CurrentScale());
    canvas.FillRect(ClientRect(), Background());
    PaintChildren(canvas, surface.PaintArea());
  });
}

void Form::WmMouse(const platform::MouseEvent& event) {
  Guarded([&] {
    // The control holding the capture through this window gets everything;
    // otherwise the control under the pointer, or the form.
    Control* const under = ControlAt(event.client);
    Control* target = CaptureHolderHere();
    if (target == nullptr) target = under;
    if (target == nullptr) target = this;
    if (event.action == platform::MouseAction::kMove) SetHover(under);
    base::Point local = event.client;
    if (target != this) {
      const base::Point at = target->RectInHost().TopLeft();
      local.x -= at.x;
      local.y -= at.y;
    }
    target->HandleMouse(event, local);
  });
}

void Form::WmMouseLeave() {
  Guarded([&] { SetHover(nullptr); });
}

void Form::SetHover(Control* control) {
  if (hover_ == control) return;
  Control* old = hover_;
  hover_ = control;
  if (old != nullptr) old->MouseLeave();
  if (control != nullptr) control->MouseEnter();
}

platform::HitArea Form::WmHitTest(base::Point client) {
  platform::HitArea area = platform::HitArea::kClient;
  Guarded([&] { area = HitTest(client); });
  return area;
}

bool Form::WmSetCursor(base::Point client) {
  bool handled = false;
  Guarded([&] {
    if (TheScreen() == nullptr) return;
    ScreenCursor cursor = TheScreen()->Cursor();
    // Over a control, its cursor shows, or that of the nearest one around it
    // that has one, or the form's.
    const Control* over = ControlAt(client);
    for (const Control* c = over != nullptr ? over : this; cursor == kDefaultCursor;
         c = c->Parent()) {
      cursor = c->Cursor();
      if (c == this) break;
    }
    if (cursor == kDefaultCursor) return;
    Os().ShowCursor(TheScreen()->Cursors(cursor));
    handled = true;
  });
  return handled;
}

void Form::WmCancelMode() {
  Guarded([&] {
    if (Control* holder = CaptureHolderHere()) holder->CancelMode();
  });
}

void Form::WmCaptureLost() {
  if (TheApplication() != nullptr) TheApplication()->Mouse().Lost(*this);
  Guarded([&] { CaptureLost(); });
}

Control* Form::CaptureHolderHere() const {
  if (TheApplication() == nullptr) return nullptr;
  Control* holder = TheApplication()->Mouse().Holder();
  if (holder == nullptr) return nullptr;
  return holder->Host() == this ? holder : nullptr;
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
