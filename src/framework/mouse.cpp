#include "framework/mouse.h"

#include "framework/controls.h"
#include "framework/runtime.h"

namespace framework {
Control* MouseCapture::holder_ = nullptr;
Control* MouseCapture::left_press_owner_ = nullptr;

base::Point PointerPosition() { return Os().CursorPos(); }

void MovePointer(base::Point to) { Os().SetCursorPos(to); }

void CaptureMouse(WindowedControl& window) { CaptureMouseFor(window, window); }

void CaptureMouseFor(Control& holder, WindowedControl& window) {
  if (!window.HasWindow()) return;
  Os().SetCapture(*window.Window());
  // The system may refuse; then nothing is recorded. Whatever the framework
  // recorded before lost the capture with this call.
  if (Os().CaptureOwner() == window.Window()) MouseCapture::Take(holder);
}

void ReleaseMouse() {
  MouseCapture::Release();
  Os().ReleaseCapture();
}

void MouseCapture::Note(Control& target, bool left_press, bool left_held) {
  if (left_press) {
    left_press_owner_ = &target;
  } else if (!left_held) {
    left_press_owner_ = nullptr;
  }
}

void MouseCapture::Lost(const WindowedControl& owner) {
  if (holder_ != nullptr && holder_->DrawnOn() == &owner) holder_ = nullptr;
}

void MouseCapture::Forget(const Control& control) {
  if (holder_ == &control) holder_ = nullptr;
  if (left_press_owner_ == &control) left_press_owner_ = nullptr;
}

}  // namespace framework
