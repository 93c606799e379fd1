/*
 * Replays XTest button presses, releases and pointer motions in the given order, then returns only
 * after the server has taken every one.
 */
#include "e2e/x_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace e2e {

void SendFakeInput(XDesktop& desktop, std::initializer_list<FakeInput> events) {
  Display* d = desktop.display();
  for (const FakeInput& e : events) {
    switch (e.kind) {
      case FakeInput::Kind::kPress:
      case FakeInput::Kind::kRelease:
        XTestFakeButtonEvent(d, static_cast<unsigned>(e.button), e.kind == FakeInput::Kind::kPress,
                             e.delay_ms);
        break;
      case FakeInput::Kind::kMotion:
        // Screen -1 makes XTest move the pointer on the current screen, to absolute root
        // coordinates.
        XTestFakeMotionEvent(d, -1, e.to.x, e.to.y, e.delay_ms);
        break;
    }
  }
  // The fake events wait in Xlib's queue until this call flushes them, and XSync also waits for
  // the server's reply.
  XSync(d, False);
}

}  // namespace e2e
