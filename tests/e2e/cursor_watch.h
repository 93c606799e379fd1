// A watch on the X cursor's changes (XFixes cursor notifications) on a connection of its own: it
// counts every change of the cursor shown, however brief, which polling the cursor image misses.
// A press on the program's swatch always changes it (the drag cursor, or the jump that takes the
// pointer elsewhere), so a change tells that the program has handled the press.
#pragma once

#include "e2e/x_desktop.h"

namespace e2e {

class CursorWatch {
 public:
  // The changes seen since the watch was made.
  int Changes() { return changes_.Count(); }

 private:
  XFixesCounter changes_{XFixesCounter::Event::kCursorShown};  // throws without a display
};

}  // namespace e2e
