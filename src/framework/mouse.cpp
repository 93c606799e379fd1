// The pointer, the mouse capture and its record, and the mouse's way from
// the window through the form to its controls.
#include "framework/mouse.h"

#include "framework/application.h"
#include "framework/form.h"
#include "framework/guarded.h"
#include "framework/runtime.h"

namespace framework {

std::optional<base::Point> PointerPosition() { return Os().PointerPosition(); }

void MovePointer(base::Point to) { Os().MovePointer(to); }

void CaptureMouse(Form& form) { CaptureMouseFor(form, form); }

void CaptureMouseFor(Control& holder, Form& form) {
  if (!form.HasWindow()) return;
  Os().SetCapture(*form.Window());
  // The system may refuse; then nothing is recorded. Whatever the framework
  // recorded before lost the capture with this call.
  if (Os().CaptureOwner() == form.Window()) TheApplication()->Mouse().Take(holder);
}

void ReleaseMouse() {
  TheApplication()->Mouse().Release();
  Os().ReleaseCapture();
}

void MouseCapture::Note(Control& target, bool left_press, bool left_held) {
  if (left_press) {
    left_press_owner_ = &target;
  } else if (!left_held) {
    left_press_owner_ = nullptr;
  }
}

void MouseCapture::Lost(const Form& owner) {
  if (holder_ != nullptr && holder_->Host() == &owner) holder_ = nullptr;
}

void MouseCapture::Forget(const Control& control) {
  if (holder_ == &control) holder_ = nullptr;
  if (left_press_owner_ == &control) left_press_owner_ = nullptr;
}

// ---- A control takes the mouse ------------------------------------------------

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

// ---- The form hands the mouse to its controls --------------------------------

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

}  // namespace framework
