#include "framework/controls.h"

#include <algorithm>

#include "framework/application.h"
#include "framework/runtime.h"

namespace framework {
namespace {

// No exception crosses the system's dispatch: it goes to the error box.
template <class F>
void Guarded(F&& body) {
  try {
    body();
  } catch (const std::exception& error) {
    if (Application != nullptr) Application->HandleException(error);
  }
}

TMouseButton ButtonOf(platform::MouseButton button) {
  switch (button) {
    case platform::MouseButton::kRight:
      return TMouseButton::mbRight;
    case platform::MouseButton::kMiddle:
      return TMouseButton::mbMiddle;
    case platform::MouseButton::kLeft:
      break;
  }
  return TMouseButton::mbLeft;
}

TShiftState ShiftOf(unsigned keys) {
  TShiftState shift = 0;
  if (keys & platform::keys::kShift) shift |= ssShift;
  if (keys & platform::keys::kControl) shift |= ssCtrl;
  if (keys & platform::keys::kLeft) shift |= ssLeft;
  if (keys & platform::keys::kRight) shift |= ssRight;
  if (keys & platform::keys::kMiddle) shift |= ssMiddle;
  return shift;
}

// Advances at every mouse message of the program that shows all earlier
// left presses to be over: a new left press, or any message with the left
// button up. A control's left press from before has then been released,
// if not to this program, and cancel mode must not release it again.
unsigned g_left_epoch = 0;

platform::HAlign HAlignOf(TAlignment alignment) {
  switch (alignment) {
    case TAlignment::taCenter:
      return platform::HAlign::kCenter;
    case TAlignment::taRightJustify:
      return platform::HAlign::kRight;
    case TAlignment::taLeftJustify:
      break;
  }
  return platform::HAlign::kLeft;
}

void DrawCaption(TCanvas& canvas, const base::Rect& box, const std::string& text, const TFont& font,
                 platform::HAlign h, platform::VAlign v) {
  if (text.empty()) return;
  canvas.Surface().DrawText(box, text, font.Spec(), ColorToRGB(font.Color), h, v);
}

}  // namespace

// ---- TControl ---------------------------------------------------------------

TControl::~TControl() {
  if (parent_ == nullptr) return;
  std::erase(parent_->controls_, this);
  if (parent_->hover_ == this) parent_->hover_ = nullptr;
  if (parent_->capture_control_ == this) parent_->capture_control_ = nullptr;
}

void TControl::SetParent(TWinControl* parent) {
  if (parent_ != nullptr) std::erase(parent_->controls_, this);
  parent_ = parent;
  if (parent_ != nullptr) parent_->controls_.push_back(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (!Windowed()) Invalidate();
  bounds_ = base::Rect::FromSize(left, top, width, height);
  if (!Windowed()) Invalidate();
}

base::Point TControl::ClientToScreen(base::Point p) const {
  if (Windowed()) {
    const auto* self = static_cast<const TWinControl*>(this);
    if (self->HandleAllocated()) return self->Handle()->ClientToScreen(p);
  }
  if (parent_ == nullptr) return {p.x + bounds_.left, p.y + bounds_.top};
  return parent_->ClientToScreen({p.x + bounds_.left, p.y + bounds_.top});
}

void TControl::SetCaption(std::string_view caption) {
  if (caption_ == caption) return;
  caption_.assign(caption.data(), caption.size());
  Changed();
}

void TControl::SetColor(TColor color) {
  if (color_ == color) return;
  color_ = color;
  Changed();
}

const TFont& TControl::Font() const {
  if (own_font_ || parent_ == nullptr) return font_;
  return parent_->Font();
}

void TControl::SetFont(const TFont& font) {
  font_ = font;
  own_font_ = true;
  Changed();
}

void TControl::SetFontColor(TColor color) {
  if (!own_font_) {
    font_ = Font();
    own_font_ = true;
  }
  if (font_.Color == color) return;
  font_.Color = color;
  Changed();
}

bool TControl::EffectiveShowHint() const {
  if (!ParentShowHint || parent_ == nullptr) return ShowHint;
  return parent_->EffectiveShowHint();
}

void TControl::Invalidate() {
  if (parent_ != nullptr) parent_->InvalidateRect(bounds_);
}

bool TControl::MouseCapture() const {
  if (Windowed()) {
    const auto* self = static_cast<const TWinControl*>(this);
    return self->HandleAllocated() && Os().CaptureOwner() == self->Handle() &&
           self->capture_control_ == nullptr;
  }
  return parent_ != nullptr && parent_->capture_control_ == this && parent_->HandleAllocated() &&
         Os().CaptureOwner() == parent_->Handle();
}

void TControl::SetMouseCapture(bool capture) {
  if (capture == MouseCapture()) return;
  if (Windowed()) {
    auto* self = static_cast<TWinControl*>(this);
    if (!self->HandleAllocated()) return;
    if (capture) {
      Os().SetCapture(*self->Handle());
    } else {
      Os().ReleaseCapture();
    }
    return;
  }
  if (parent_ == nullptr || !parent_->HandleAllocated()) return;
  if (capture) {
    parent_->capture_control_ = this;
    Os().SetCapture(*parent_->Handle());
  } else {
    parent_->capture_control_ = nullptr;
    Os().ReleaseCapture();
  }
}

void TControl::HandleMouse(const platform::MouseEvent& event, base::Point local) {
  TShiftState shift = ShiftOf(event.keys);
  const TMouseButton button = ButtonOf(event.button);
  const bool left_press = button == TMouseButton::mbLeft &&
                          event.action != platform::MouseAction::kMove &&
                          event.action != platform::MouseAction::kUp;
  if (left_press || (event.keys & platform::keys::kLeft) == 0) ++g_left_epoch;
  switch (event.action) {
    case platform::MouseAction::kMove:
      MouseMove(shift, local.x, local.y);
      return;
    case platform::MouseAction::kDoubleClick:
      shift |= ssDouble;
      [[fallthrough]];
    case platform::MouseAction::kDown:
      // A left press captures the mouse for the control until the release.
      if (button == TMouseButton::mbLeft) {
        left_button_down_ = true;
        left_press_epoch_ = g_left_epoch;
        SetMouseCapture(true);
      }
      MouseDown(button, shift, local.x, local.y);
      return;
    case platform::MouseAction::kUp:
      if (button == TMouseButton::mbLeft) {
        left_button_down_ = false;
        SetMouseCapture(false);
      }
      MouseUp(button, shift, local.x, local.y);
      return;
  }
}

void TControl::CancelMode() {
  if (left_press_epoch_ != g_left_epoch) left_button_down_ = false;
  if (!MouseCapture()) {
    left_button_down_ = false;
    return;
  }
  SetMouseCapture(false);
  if (left_button_down_) {
    HandleMouse({platform::MouseAction::kUp, platform::MouseButton::kLeft, {-1, -1}, 0}, {-1, -1});
  }
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) { OnMouseMove(this, shift, x, y); }

// ---- TWinControl ------------------------------------------------------------

TWinControl::~TWinControl() {
  for (TControl* child : controls_) child->parent_ = nullptr;
}

void TWinControl::CreateParams(platform::WindowParams& params) {
  params.parent = Parent() != nullptr ? Parent()->Handle() : nullptr;
  params.bounds = BoundsRect();
  params.style =
      platform::style::kChild | platform::style::kClipSiblings | platform::style::kClipChildren;
  if (Visible()) params.style |= platform::style::kVisible;
  params.text = Caption();
}

void TWinControl::CreateHandle() {
  if (window_ == nullptr) {
    platform::WindowParams params;
    CreateParams(params);
    window_ = Os().CreateWindow(params, listener_);
    HandleWindowCreated();
    RegisterHints();
  }
  for (TControl* child : controls_) {
    if (child->Windowed()) static_cast<TWinControl*>(child)->CreateHandle();
  }
}

void TWinControl::RegisterHints() {
  if (Application == nullptr || !Application->ShowHint) return;
  if (EffectiveShowHint() && !Hint.empty()) window_->AddHint(ClientRect(), Hint);
  for (TControl* child : controls_) {
    if (!child->Windowed() && child->EffectiveShowHint() && !child->Hint.empty()) {
      window_->AddHint(child->BoundsRect(), child->Hint);
    }
  }
}

TControl* TWinControl::ControlAtPos(base::Point client) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* child = *it;
    if (!child->Windowed() && child->Visible() && child->BoundsRect().Contains(client)) {
      return child;
    }
  }
  return nullptr;
}

void TWinControl::Invalidate() {
  // One request until the repaint: a fast drag asks at every move.
  if (window_ == nullptr || repaint_requested_) return;
  repaint_requested_ = true;
  window_->Invalidate();
}

void TWinControl::InvalidateRect(const base::Rect& r) {
  if (window_ != nullptr) window_->InvalidateRect(r);
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
  if (window_ != nullptr) window_->SetBounds(BoundsRect());
}

int TWinControl::NCHitTest(base::Point /*screen*/, int default_code) { return default_code; }

void TWinControl::WmPaint(platform::Surface& surface) {
  repaint_requested_ = false;
  Guarded([&] {
    TCanvas canvas(&surface);
    PaintWindow(canvas);
    for (TControl* child : controls_) {
      if (!child->Windowed() && child->Visible()) child->Paint(canvas);
    }
  });
}

void TWinControl::WmMouse(const platform::MouseEvent& event) {
  Guarded([&] {
    TControl* target = this;
    if (Os().CaptureOwner() == window_.get()) {
      if (capture_control_ != nullptr) target = capture_control_;
    } else {
      capture_control_ = nullptr;
      if (TControl* child = ControlAtPos(event.client)) target = child;
    }
    if (event.action == platform::MouseAction::kMove) SetHover(ControlAtPos(event.client));
    base::Point local = event.client;
    if (target != this) {
      local.x -= target->Left();
      local.y -= target->Top();
    }
    target->HandleMouse(event, local);
  });
}

void TWinControl::WmMouseLeave() {
  Guarded([&] { SetHover(nullptr); });
}

void TWinControl::SetHover(TControl* control) {
  if (hover_ == control) return;
  TControl* old = hover_;
  hover_ = control;
  if (old != nullptr) old->MouseLeave();
  if (control != nullptr) control->MouseEnter();
}

int TWinControl::WmHitTest(base::Point screen, int default_code) {
  int code = default_code;
  Guarded([&] { code = NCHitTest(screen, default_code); });
  return code;
}

bool TWinControl::WmSetCursor(int hit_code) {
  bool handled = false;
  Guarded([&] {
    if (hit_code != platform::hit::kClient || Screen == nullptr) return;
    TCursor cursor = Screen->Cursor();
    // Over a non-windowed child, that child's cursor shows.
    if (cursor == crDefault && !controls_.empty()) {
      const base::Point origin = window_->ClientToScreen({0, 0});
      const base::Point pointer = Os().CursorPos();
      if (TControl* child = ControlAtPos({pointer.x - origin.x, pointer.y - origin.y})) {
        cursor = child->Cursor();
      }
    }
    if (cursor == crDefault) cursor = Cursor();
    if (cursor == crDefault) return;
    Os().ShowCursor(Screen->Cursors(cursor));
    handled = true;
  });
  return handled;
}

void TWinControl::WmCancelMode() {
  Guarded([&] {
    if (capture_control_ != nullptr) {
      capture_control_->CancelMode();
    } else {
      CancelMode();
    }
  });
}

// ---- TPanel, TPaintBox32 ------------------------------------------------------

void TPanel::PaintWindow(TCanvas& canvas) {
  base::Rect r = ClientRect();
  canvas.FillRect(r, Color());
  if (BevelOuter == TBevelCut::bvRaised) canvas.Frame3D(r, clBtnHighlight, clBtnShadow);
  if (BevelOuter == TBevelCut::bvLowered) canvas.Frame3D(r, clBtnShadow, clBtnHighlight);
  if (BevelOuter != TBevelCut::bvNone) r = r.Inflate(-1);
  DrawCaption(canvas, r, Caption(), Font(), platform::HAlign::kCenter, platform::VAlign::kCenter);
}

void TPaintBox32::HandleWindowCreated() {
  if (buffer_ == nullptr) buffer_ = std::make_unique<TBitmap32>(Width(), Height());
}

void TPaintBox32::PaintWindow(TCanvas& canvas) {
  const base::Rect all{0, 0, buffer_->Width(), buffer_->Height()};
  canvas.Surface().StretchCopy(all, buffer_->Surface(), all);
}

// ---- TLabel, TBevel -----------------------------------------------------------

void TLabel::Paint(TCanvas& canvas) {
  canvas.FillRect(PaintRect(), Color());
  DrawCaption(canvas, PaintRect(), Caption(), Font(), HAlignOf(Alignment),
              Layout == TTextLayout::tlCenter ? platform::VAlign::kCenter : platform::VAlign::kTop);
}

void TBevel::Paint(TCanvas& canvas) {
  if (Style == TBevelStyle::bsRaised) {
    canvas.Frame3D(PaintRect(), clBtnHighlight, clBtnShadow);
  } else {
    canvas.Frame3D(PaintRect(), clBtnShadow, clBtnHighlight);
  }
}

// ---- TSpeedButton -------------------------------------------------------------

void TSpeedButton::SetDown(bool down) {
  if (GroupIndex == 0) down = false;
  if (down_ == down) return;
  if (down_ && !AllowAllUp) return;
  down_ = down;
  Changed();
}

void TSpeedButton::Paint(TCanvas& canvas) {
  const base::Rect r = PaintRect();
  const bool pushed = pressed_ && tracking_;
  const bool sunken = pushed || down_;
  if (sunken) {
    canvas.Frame3D(r, clBtnShadow, clBtnHighlight);
  } else if (!Flat || mouse_in_) {
    canvas.Frame3D(r, clBtnHighlight, clBtnShadow);
  }
  // A toggle held down shows a checkered face while the pointer is elsewhere.
  if (down_ && !pushed && (!Flat || !mouse_in_)) {
    canvas.Surface().FillChecker(r.Inflate(-1), ColorToRGB(clBtnFace), ColorToRGB(clBtnHighlight));
  }
  DrawCaption(canvas, sunken ? r.Offset(1, 1) : r, Caption(), Font(), platform::HAlign::kCenter,
              platform::VAlign::kCenter);
}

void TSpeedButton::MouseEnter() {
  if (mouse_in_) return;
  mouse_in_ = true;
  if (Flat) Changed();
}

void TSpeedButton::MouseLeave() {
  if (!mouse_in_) return;
  mouse_in_ = false;
  if (Flat) Changed();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft) return;
  pressed_ = true;
  tracking_ = true;
  Changed();
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
  TControl::MouseMove(shift, x, y);
  if (!pressed_) return;
  const bool over = ClientRect().Contains({x, y});
  if (over == tracking_) return;
  tracking_ = over;
  Changed();
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TControl::MouseUp(button, shift, x, y);
  if (button != TMouseButton::mbLeft || !pressed_) return;
  pressed_ = false;
  tracking_ = false;
  const bool clicked = ClientRect().Contains({x, y});
  if (clicked && GroupIndex != 0) SetDown(!down_);
  Changed();
  if (clicked) Click();
}

// ---- TForm --------------------------------------------------------------------

TForm::TForm(std::string name) : TWinControl(std::move(name)) {}

TForm::~TForm() {
  // Children go first, the last created first, each with its window.
  while (!owned_.empty()) owned_.pop_back();
}

void TForm::CreateParams(platform::WindowParams& params) {
  params.parent = nullptr;
  params.owner = nullptr;
  params.bounds = BoundsRect();
  params.style = platform::style::kClipSiblings | platform::style::kClipChildren;
  if (BorderStyle == TFormBorderStyle::bsNone) {
    params.style |= platform::style::kPopup;
  } else {
    params.style |=
        platform::style::kCaption | platform::style::kSysMenu | platform::style::kMinimizeBox;
  }
  params.text = Caption();
  // The first form carries the application's task-list entry and icon.
  params.is_application_window = Application != nullptr && Application->MainForm() == nullptr;
}

void TForm::RunCreateEvent() {
  Guarded([&] { OnCreate(this); });
}

void TForm::PaintWindow(TCanvas& canvas) { canvas.FillRect(ClientRect(), Color()); }

void TForm::Show() {
  if (!HandleAllocated()) CreateHandle();
  if (Handle()->IsVisible()) return;
  Guarded([&] { OnShow(this); });
  Handle()->Show(true);
}

void TForm::Close() {
  TCloseAction action = TCloseAction::caHide;
  OnClose(this, action);
  if (action == TCloseAction::caNone) return;
  if (Application != nullptr && Application->MainForm() == this) {
    Application->Terminate();
  } else if (HandleAllocated()) {
    Handle()->Show(false);
  }
}

void TForm::WmClose() {
  Guarded([&] { Close(); });
}

void TForm::WmActivate(bool active) {
  Guarded([&] {
    if (!active || Screen == nullptr || Screen->ActiveForm() == this) return;
    TForm* previous = Screen->ActiveForm();
    Screen->SetActiveForm(this);
    if (previous != nullptr) previous->OnDeactivate(previous);
    OnActivate(this);
  });
}

void TForm::WmActivateApp(bool active) {
  // The application's events follow the activation message, not inside it.
  if (Application != nullptr && Application->MainForm() == this && HandleAllocated()) {
    Handle()->PostNotification(active ? kNotifyAppActivate : kNotifyAppDeactivate);
  }
}

void TForm::WmNotification(int code) {
  Guarded([&] {
    if (Application == nullptr) return;
    if (code == kNotifyAppActivate) Application->OnActivate(Application);
    if (code == kNotifyAppDeactivate) Application->OnDeactivate(Application);
  });
}

}  // namespace framework
