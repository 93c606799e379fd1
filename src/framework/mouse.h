// The pointer and the mouse capture, as the program asks for them.
#pragma once

#include "base/geometry.h"

namespace framework {

class Control;
class WindowedControl;

// Where the pointer is, in screen coordinates (negative on monitors left of
// or above the primary one).
base::Point PointerPosition();
// Jumps the pointer; the system reports the jump as a move.
void MovePointer(base::Point to);

// Every later mouse event, wherever the pointer goes, reaches `window`
// until the capture is released or lost.
void CaptureMouse(WindowedControl& window);
// The same for a control that takes the capture through `window` (its own,
// or its host's when it has none).
void CaptureMouseFor(Control& holder, WindowedControl& window);
// Releases the capture, whoever of the program holds it.
void ReleaseMouse();

// The one record of the mouse capture and of the left button: which control
// holds the capture through the framework, and which control saw the left
// press that is still held. The system tells each window when the capture
// leaves it, so the record never outlives the capture itself.
class MouseCapture {
 public:
  // The control that holds the capture, null when none of the program does.
  static Control* Holder() { return holder_; }
  // The control that saw the left press still held, if any.
  static Control* LeftPressOwner() { return left_press_owner_; }

  // `control` now holds the capture.
  static void Take(Control& control) { holder_ = &control; }
  // The holder lets go of the capture.
  static void Release() { holder_ = nullptr; }
  // A mouse event reached `target`: a left press makes it the owner of the
  // left press; any event with the left button up shows that press over,
  // whoever saw its release.
  static void Note(Control& target, bool left_press, bool left_held);
  // The system reports that the window of `owner` no longer holds the capture.
  static void Lost(const WindowedControl& owner);
  // Forgets a control that goes away.
  static void Forget(const Control& control);

 private:
  static Control* holder_;
  static Control* left_press_owner_;
};

}  // namespace framework
