#include "framework/mouse.h"

#include "framework/application.h"
#include "framework/controls.h"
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

}  // namespace framework
