// Pointer input through XTest with explicit delays between the events, for input faster than a
// test can poll: the X server takes each event `delay_ms` after the one before it, and the whole
// run goes to the server in one flush.
#pragma once

#include <initializer_list>

#include "e2e/x_desktop.h"

namespace e2e {

struct FakeInput {
  enum class Kind { kPress, kRelease, kMotion };
  Kind kind;
  int button = 1;  // for presses and releases
  Point to;        // for motions
  unsigned delay_ms = 0;

  static FakeInput Press(int button, unsigned delay_ms = 0) {
    return {Kind::kPress, button, {}, delay_ms};
  }
  static FakeInput Release(int button, unsigned delay_ms = 0) {
    return {Kind::kRelease, button, {}, delay_ms};
  }
  static FakeInput Motion(Point to, unsigned delay_ms = 0) {
    return {Kind::kMotion, 0, to, delay_ms};
  }
};

// Sends the events, then waits until the server has taken them all (XSync).
void SendFakeInput(XDesktop& desktop, std::initializer_list<FakeInput> events);

}  // namespace e2e
