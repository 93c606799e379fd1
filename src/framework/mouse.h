// The pointer and the mouse capture, as the program asks for them.
#pragma once

#include <optional>

#include "base/geometry.h"

namespace framework {

class Control;
class Form;

// Where the pointer is, in screen coordinates (negative on monitors left of
// or above the primary one); nothing when the system cannot say.
std::optional<base::Point> PointerPosition();
// Jumps the pointer; the system reports the jump as a move.
void MovePointer(base::Point to);

// Every later mouse event, wherever the pointer goes, reaches `form`
// until the capture is released or lost.
void CaptureMouse(Form& form);
// The same for a control of `form` that takes the capture through its window.
void CaptureMouseFor(Control& holder, Form& form);
// Releases the capture, whoever of the program holds it.
void ReleaseMouse();

// The one record of the mouse capture and of the left button: which control
// holds the capture through the framework, and which control saw the left
// press that is still held. The system tells the window when the capture
// leaves it, so the record never outlives the capture itself. The
// application object holds it.
class MouseCapture {
 public:
  // The control that holds the capture, null when none of the program does.
  Control* Holder() const { return holder_; }
  // The control that saw the left press still held, if any.
  Control* LeftPressOwner() const { return left_press_owner_; }

  // `control` now holds the capture.
  void Take(Control& control) { holder_ = &control; }
  // The holder lets go of the capture.
  void Release() { holder_ = nullptr; }
  // A mouse event reached `target`: a left press makes it the owner of the
  // left press; any event with the left button up shows that press over,
  // whoever saw its release.
  void Note(Control& target, bool left_press, bool left_held);
  // The system reports that the window of `owner` no longer holds the capture.
  void Lost(const Form& owner);
  // Forgets a control that goes away.
  void Forget(const Control& control);

 private:
  Control* holder_ = nullptr;
  Control* left_press_owner_ = nullptr;
};

}  // namespace framework
