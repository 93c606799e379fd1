// Another X client beside the program and the test's own connection, to tell whether the program
// has left the pointer held: it tries to grab the pointer as any program may, and it shows a
// window of its own that records the button presses reaching it. While some client holds the
// pointer grabbed, the grab fails and the presses go to that client instead.
#pragma once

#include "e2e/x_desktop.h"

namespace e2e {

class OtherClient {
 public:
  // Opens its own connection to $DISPLAY and shows an override-redirect window at `bounds`
  // filled with `colour`; throws when the display cannot be opened or the window does not map.
  OtherClient(const Rect& bounds, Pixel colour);
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;
  ~OtherClient();

  // Grabs the pointer for its window and lets it go at once; whether the grab succeeded.
  bool CanGrabPointer();
  // The button presses that have reached its window so far.
  int Presses();

 private:
  void ReadEvents();

  DisplayHandle display_;
  XWindowId window_ = 0;
  int presses_ = 0;
};

// Asks the window manager to minimise a window as a task bar or a key binding of the window
// manager does (WM_CHANGE_STATE to IconicState, ICCCM 4.1.4); no pointer input is needed.
void RequestIconify(XDesktop& desktop, XWindowId window);

}  // namespace e2e
